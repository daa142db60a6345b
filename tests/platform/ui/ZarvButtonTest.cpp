/*
 * Checks a picture button whose strip holds four frames: normal, hover, pressed and disabled.
 * Events are sent straight to the button, and the frame it drew last is compared by colour. Fades
 * are not waited for: the tests call the tick method themselves and note the alpha before each
 * tick, so the results do not depend on timing. A last test checks the blending of two images by
 * itself.
 */
#include "platform/ui/ZarvButton.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/EventWait.h"

namespace {

// Four flat frames 100 x 30 whose colours tell them apart.
const QColor kFrameColours[4] = {QColor(0, 40, 200), QColor(250, 140, 10), QColor(60, 60, 60), QColor(90, 90, 90)};

// The frames lie side by side, so frame k covers the columns from k * 100 to k * 100 + 99.
QImage fourFrames() {
  QImage strip(400, 30, QImage::Format_RGB888);
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 100; ++x) strip.setPixelColor(k * 100 + x, y, kFrameColours[k]);
  return strip;
}

// The middle of a 100 x 30 frame. The frames are flat, so one pixel tells which of them, or which
// blend, was drawn.
QColor shownColour(const TZarvButton& b) { return b.LastDrawn().pixelColor(50, 15); }

class ZarvButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    button.SetPicture(fourFrames());
    button.show();
    // windowHandle() is null until the widget has a native window, hence the check before
    // isExposed().
    testing_wait::RunEventsUntil([this] { return button.windowHandle() && button.windowHandle()->isExposed(); }, 5000,
                                 20);
    ASSERT_TRUE(button.windowHandle()->isExposed());
    // The platform may have moved its pointer in already; start at rest.
    button.FadeTimer.stop();
    // Stopping the timer alone would leave the direction and the alpha of a half-done fade, and
    // the next enter would not start from 0.
    button.FadingIn = button.FadingOut = false;
    button.FadeAlpha = 0;
  }
  void enter() {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&button, &e);
  }
  void leave() {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &e);
  }
  void mouse(QEvent::Type type, QPoint at = {5, 5}) {
    // The buttons argument gives the state after the event: the left button is held after a press
    // and no longer held after a release.
    QMouseEvent e(type, at, button.mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &e);
  }
  // Drives the fade to its end; returns the alpha each tick blended with.
  std::vector<int> runFade() {
    std::vector<int> alphas;
    // The limit of 100 ends the loop if a fade never stops its timer; the longest one expected
    // takes 26 ticks.
    while (button.FadeTimer.isActive() && alphas.size() < 100) {
      // Noted before the tick, because a tick blends with the current alpha and then moves it on.
      alphas.push_back(button.FadeAlpha);
      button.AnimationTick();
    }
    return alphas;
  }
  // Both ends are included if the steps meet them: steps(255, 5, -10) gives 255, 245 and so on
  // down to 5. The step must not be 0, which could loop without end.
  static std::vector<int> steps(int from, int to, int step) {
    std::vector<int> v;
    for (int a = from; step > 0 ? a <= to : a >= to; a += step) v.push_back(a);
    return v;
  }

  TZarvButton button;
};

TEST_F(ZarvButtonTest, PictureSizesTheButtonToOneFrameAndTurnsTheFadeOn) {
  TZarvButton fresh;
  EXPECT_EQ(fresh.size(), QSize(105, 105));
  EXPECT_FALSE(fresh.Ani());
  // The strip is 400 wide, and a quarter of it is one frame.
  EXPECT_EQ(button.size(), QSize(100, 30));
  EXPECT_TRUE(button.Ani());
  button.repaint();
  EXPECT_EQ(shownColour(button), kFrameColours[0]);
}

TEST_F(ZarvButtonTest, WithoutFadeEachMouseStepShowsItsFrame) {
  button.SetAni(false);
  enter();
  EXPECT_EQ(shownColour(button), kFrameColours[1]);
  mouse(QEvent::MouseButtonPress);
  EXPECT_EQ(shownColour(button), kFrameColours[2]);
  mouse(QEvent::MouseButtonRelease);
  EXPECT_EQ(shownColour(button), kFrameColours[1]);
  leave();
  EXPECT_EQ(shownColour(button), kFrameColours[0]);
}

TEST_F(ZarvButtonTest, FadeInBlendsFromZeroInStepsOfTenAndEndsOnHover) {
  enter();
  EXPECT_TRUE(button.FadingIn);
  EXPECT_EQ(button.FadeTimer.interval(), 10);
  EXPECT_EQ(runFade(), steps(0, 250, 10));  // 26 ticks
  // The step after 250 would reach 260; the value is held at 255, and the hover frame itself is
  // shown.
  EXPECT_EQ(button.FadeAlpha, 255);
  EXPECT_FALSE(button.FadingIn);
  EXPECT_EQ(shownColour(button), kFrameColours[1]);

  leave();
  EXPECT_EQ(runFade(), steps(255, 5, -10));
  EXPECT_EQ(button.FadeAlpha, 0);
  EXPECT_EQ(shownColour(button), kFrameColours[0]);
}

TEST_F(ZarvButtonTest, FadeStepShowsTheBlendOfNormalTowardsHover) {
  enter();
  // The ticks blend at 0, 10, 20 and so on, so the thirteenth blends at 120.
  for (int i = 0; i < 13; ++i) button.AnimationTick();  // the last one blends at 120
  const QColor n = kFrameColours[0], h = kFrameColours[1];
  // Rounds down for negative differences too. Red goes from 0 to 117, green from 40 to 86, and
  // blue from 200 to 110, since 120 * -190 / 256 is -89.06 and its floor is -90.
  auto blend = [](int d, int s) { return d + static_cast<int>(std::floor(120 * (s - d) / 256.0)); };
  EXPECT_EQ(shownColour(button), QColor(blend(n.red(), h.red()), blend(n.green(), h.green()),
                                        blend(n.blue(), h.blue())));
}

TEST_F(ZarvButtonTest, LeavingDuringFadeInTurnsBackFromTheValueReached) {
  enter();
  for (int i = 0; i < 5; ++i) button.AnimationTick();
  ASSERT_EQ(button.FadeAlpha, 50);
  leave();
  EXPECT_TRUE(button.FadingOut);
  EXPECT_FALSE(button.FadingIn);
  // The way back starts at the 50 reached, not at 255, so the picture does not jump.
  EXPECT_EQ(runFade(), steps(50, 0, -10));
  EXPECT_EQ(shownColour(button), kFrameColours[0]);
}

TEST_F(ZarvButtonTest, ClickShowsPressedThenHoverAndLeaveFadesOutFrom255) {
  int clicks = 0;
  QObject::connect(&button, &TZarvButton::OnClick, [&](TZarvButton* sender) {
    EXPECT_EQ(sender, &button);
    ++clicks;
  });
  enter();
  button.AnimationTick();
  mouse(QEvent::MouseButtonPress);
  EXPECT_FALSE(button.FadeTimer.isActive());
  // A press breaks off the fade and sets the alpha to its full value, which is why leaving later
  // fades out from 255 although only one tick had run.
  EXPECT_EQ(button.FadeAlpha, 255);
  EXPECT_EQ(shownColour(button), kFrameColours[2]);
  mouse(QEvent::MouseButtonRelease);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(shownColour(button), kFrameColours[1]);
  leave();
  EXPECT_EQ(runFade().front(), 255);
}

TEST_F(ZarvButtonTest, ReleaseOutsideTheButtonIsNoClick) {
  int clicks = 0;
  QObject::connect(&button, &TZarvButton::OnClick, [&] { ++clicks; });
  mouse(QEvent::MouseButtonPress);
  // x = 150 lies beyond the button's width of 100.
  mouse(QEvent::MouseButtonRelease, {150, 5});
  EXPECT_EQ(clicks, 0);
}

TEST_F(ZarvButtonTest, DisabledButtonShowsItsFrameIgnoresTheMouseButStillReportsIt) {
  int enters = 0, leaves = 0;
  QObject::connect(&button, &TZarvButton::OnMouseEnter, [&] { ++enters; });
  QObject::connect(&button, &TZarvButton::OnMouseLeave, [&] { ++leaves; });
  button.setEnabled(false);
  button.repaint();
  EXPECT_EQ(shownColour(button), kFrameColours[3]);
  enter();
  // The disabled button starts no fade, yet the signals counted below must still be sent.
  EXPECT_FALSE(button.FadeTimer.isActive());
  EXPECT_EQ(shownColour(button), kFrameColours[3]);
  leave();
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(leaves, 1);

  button.setEnabled(true);
  button.SetAni(false);
  enter();
  leave();
  // Without the fade each crossing is reported too, and just once.
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(leaves, 2);
}

TEST_F(ZarvButtonTest, RepaintShowsTheNormalFrameWhateverTheFadeState) {
  enter();
  runFade();
  // A full repaint draws the first frame even though the fade has ended on hover.
  button.repaint();
  EXPECT_EQ(shownColour(button), kFrameColours[0]);
}

// The byte d of the target moves towards s of the source by alpha / 256 of the difference, and
// result is what the target must then hold.
struct BlendCase {
  int alpha, d, s, result;
};

TEST(ZarvButtonBlendTest, BlendMovesEachByteTowardsTheSourceRoundingDown) {
  // Alpha 255 is not quite full: from 0 to 255 it gives 254. Rounding down shows with small steps:
  // at alpha 10, 100 towards 101 stays 100, but 100 towards 99 drops to 99.
  const BlendCase cases[] = {
      {255, 200, 0, 0}, {128, 0, 255, 127}, {0, 77, 200, 77}, {255, 0, 255, 254},
      {10, 100, 101, 100}, {10, 100, 99, 99}, {250, 255, 0, 5},
  };
  for (const BlendCase& c : cases) {
    // Three RGB888 pixels take 9 bytes, and QImage pads each line to 12. A blend that ignored the
    // padding would go wrong in the second row.
    QImage src(3, 2, QImage::Format_RGB888), dst(3, 2, QImage::Format_RGB888);
    src.fill(QColor(c.s, c.s, c.s));
    dst.fill(QColor(c.d, c.d, c.d));
    TZarvButton::BlendFrames(src, dst, c.alpha);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(dst.pixelColor(x, y), QColor(c.result, c.result, c.result))
            << "alpha " << c.alpha << " d " << c.d << " s " << c.s;
  }
}

}  // namespace
