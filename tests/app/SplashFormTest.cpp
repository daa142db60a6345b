/*
 * Steps the splash window through its life by calling its timer handlers directly, so the checks
 * do not wait for real time. Timer1 raises the alpha to 255, Timer2 holds the full picture, and
 * its tick turns Timer1 to fading out until the window closes. A click shortens this: the press
 * jumps to full alpha and the release starts the fade-out.
 */
#include "app/SplashForm.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <vector>

#include "tests/app/AppTestSupport.h"

namespace {

std::vector<int> steps(int from, int to, int step) {
  std::vector<int> v;
  for (int a = from; step > 0 ? a <= to : a >= to; a += step) v.push_back(a);
  return v;
}

// Ticks the fade timer by hand while it runs; returns the alpha after each tick.
std::vector<int> tickFade(TLOGO_FLASH& s) {
  std::vector<int> alphas;
  // Closing the window also ends the loop, and the limit of 100 keeps a fade that never finishes
  // from hanging the test.
  while (s.Timer1.isActive() && s.isVisible() && alphas.size() < 100) {
    s.Timer1Timer();
    alphas.push_back(s.Alpha());
  }
  return alphas;
}

void click(TLOGO_FLASH& s, QEvent::Type type) {
  QMouseEvent e(type, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(s.Image1, &e);
}

TEST(SplashFormTest, FadesInHoldsFadesOutAndCloses) {
  TLOGO_FLASH splash;
  EXPECT_EQ(splash.size(), QSize(420, 160));
  ASSERT_TRUE(app_test::showAndWaitExposed(splash));
  EXPECT_NE(QApplication::overrideCursor(), nullptr);

  std::vector<int> fadeIn = steps(0, 255, 15);
  fadeIn.push_back(255);  // the tick after full alpha starts the hold
  EXPECT_EQ(tickFade(splash), fadeIn);
  EXPECT_TRUE(splash.Timer2.isActive());
  EXPECT_EQ(splash.Timer2.interval(), 2000);

  splash.Timer2Timer();
  EXPECT_TRUE(splash.FadingOut());
  // The first tick still shows 255, then the alpha falls by 10 to 5, and the window closes instead
  // of going below zero.
  EXPECT_EQ(tickFade(splash), steps(255, 5, -10));
  EXPECT_FALSE(splash.isVisible());
  EXPECT_EQ(splash.result(), QDialog::Accepted);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(SplashFormTest, ClickDuringFadeInShowsItFullyAndStartsTheFadeOut) {
  TLOGO_FLASH splash;
  ASSERT_TRUE(app_test::showAndWaitExposed(splash));
  for (int i = 0; i < 3; ++i) splash.Timer1Timer();
  click(splash, QEvent::MouseButtonPress);
  EXPECT_EQ(splash.Alpha(), 255);
  EXPECT_TRUE(splash.Timer2.isActive());
  click(splash, QEvent::MouseButtonRelease);
  EXPECT_TRUE(splash.FadingOut());
  EXPECT_TRUE(splash.Timer1.isActive());

  // Two ticks of the fade-out give 255 and then 245, and the press that follows must not bring the
  // alpha back to 255.
  splash.Timer1Timer();
  splash.Timer1Timer();
  click(splash, QEvent::MouseButtonPress);  // fading out: nothing changes
  EXPECT_TRUE(splash.FadingOut());
  EXPECT_EQ(splash.Alpha(), 245);
  splash.close();
}

}  // namespace
