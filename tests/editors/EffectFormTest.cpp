// The effects dialog over a generated clip: activation, the value slider,
// the switches, resets, Cancel, the seek knob and its own playback.

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdlib>

#include "compose/Session.h"
#include "app/MainForm.h"
#include "app/Windows.h"
#include "platform/ui/ZarvButton.h"
#include "editors/EffectForm.h"
#include "editors/EffectSliders.h"
#include "platform/media/AVLib.h"
#include "platform/os/MessageBox.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/media/support/ClipGenerator.h"

namespace {

// Each test gets its own main form and dialog, but the effect values live in Session(), which is
// shared, and TearDown does not clear them. A test that changes a value therefore has to put it
// back before it ends.
class EffectFormTest : public ::testing::Test {
 protected:
  // The order matters: the clip must exist before Select names it, and Form1 must be set before
  // the dialog is built, because the constructor call takes the address of Form1->FFDecoder. The
  // 25 pictures fill the 1000000 microseconds given to Select, so they lie 40000 apart and the
  // last one starts at 960000.
  void SetUp() override {
    clips::ClipRecipe r;
    r.FrameCount = 25;
    r.Gop = 5;
    r.WithAudio = false;
    clip_ = work_.filePath(QStringLiteral("clip.mp4"));
    ASSERT_EQ(clips::WriteClip(clip_.toStdString(), r), "");
    form_ = std::make_unique<TForm1>(folder_.path());
    ASSERT_TRUE(form_->FormCreate());
    Form1 = form_.get();
    Select(clip_, 1000000);
    dialog_ = std::make_unique<Teffect_form>(Session().EffectEngine, Session().EffectParams, &Form1->FFDecoder,
                                             [] { Form1->StopPreviewPlayer(); }, folder_.path());
  }
  // The dialog holds a pointer to the main form's decoder and a callback that uses Form1, so it is
  // destroyed first, while both are still valid.
  void TearDown() override {
    dialog_.reset();
    Form1 = nullptr;
    form_.reset();
    Session().MouseDragging = false;
    Session().ResumeAfterSeek = false;
  }
  // Leaves one selected entry in the shared list. The duration is taken as given and not read from
  // the file, which lets a test claim more time than the clip holds.
  void Select(const QString& path, int64_t duration) {
    Session().FileList.clear();
    TList_item item;
    item.FullPath = path;
    item.DisplayPath = path;
    item.Duration = duration;
    item.VideoWidth = 320;
    item.VideoHeight = 240;
    Session().FileList.push_back(item);
    Session().SelectedFileIndex = 0;
  }
  // The preview picture has to be there as soon as show() returns; nothing here waits for events.
  void Show() {
    dialog_->show();
    ASSERT_FALSE(dialog_->EffectPreviewFrame.isNull());
  }

  // Declared before the form and the dialog, which are both given its path, so it is destroyed
  // after them.
  app_test::ProgramFolder folder_;
  QTemporaryDir work_;
  QString clip_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<Teffect_form> dialog_;
};

TEST_F(EffectFormTest, ActivationShowsTheFirstPictureInBothPreviews) {
  os::MessageBoxRecorder boxes;
  Show();
  Teffect_form& d = *dialog_;
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(d.Image32->Picture().size(), QSize(320, 240));
  EXPECT_EQ(d.Image->Picture(), d.Image32->Picture());  // no effect yet
  // 38 is the seek knob's left end, the place of time 0.
  EXPECT_EQ(d.JD_Button->x(), 38);
  EXPECT_EQ(d.JD_WIDTH->width(), 0);
  EXPECT_EQ(d.SelectedEffect, 0);
  // The button of the chosen effect is the disabled one; choosing another effect enables it again.
  EXPECT_FALSE(d.ZarvButton[0]->isEnabled());
  EXPECT_TRUE(d.ZarvButton[1]->isEnabled());
  // Effect 0 runs from -255 to 255, so its zero lies in the middle of the track, at 316, and not
  // at the left end, 108.
  EXPECT_EQ(d.EJD_BUTTON->x(), 316);
  EXPECT_FALSE(d.Play_Button->isHidden());
  EXPECT_TRUE(d.Pause_Button->isHidden());
  EXPECT_EQ(Session().PreviewDuration, 1000000);
  // With the variable set, the test also turns the mirror on, moves old film to 4 and saves a
  // picture of the dialog to that folder. Without it, nothing is written.
  if (const char* dir = std::getenv("VESTREL_SCREENSHOT_DIR")) {
    d.Image_sp1Click();
    d.ChooseEffect(8);
    d.MoveValueKnob(SliderKnob(8, 4));
    d.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("effect-form.png")));
  }
}

TEST_F(EffectFormTest, TheValueKnobSetsTheChosenEffect) {
  Show();
  Teffect_form& d = *dialog_;
  d.ChooseEffect(8);
  d.MoveValueKnob(SliderKnob(8, 3));
  EXPECT_EQ(Session().EffectParams.OldFilm.load(), 3);
  EXPECT_EQ(d.Label1->text(), QStringLiteral("3"));
  // Old film at 3 draws three lines, and each must start inside the 320-pixel picture.
  EXPECT_EQ(d.Effects.Lines().size(), 3u);
  for (const TOLDLine& line : d.Effects.Lines()) EXPECT_LT(line.X, 320);
  // Image shows the picture with the effects applied, Image32 the one without, so they differ once
  // an effect is on.
  EXPECT_NE(d.Image->Picture(), d.Image32->Picture());

  // The knob stands on whole pixels, so 255 is placed at 523 but 523 reads back as 254. Moving the
  // knob to where it already stands therefore changes the stored value by one.
  Session().EffectParams.Noise = 255;
  d.ChooseEffect(7);
  EXPECT_EQ(d.EJD_BUTTON->x(), 523);
  d.MoveValueKnob(d.EJD_BUTTON->x());
  EXPECT_EQ(Session().EffectParams.Noise.load(), 254);
  EXPECT_FALSE(d.ZarvButton[7]->isEnabled());
  EXPECT_TRUE(d.ZarvButton[8]->isEnabled());

  // A drag moves the knob by the cursor's change and never past its ends.
  d.ChooseEffect(0);
  // The knob starts at 316, the zero of effect 0. A cursor change of 40 takes it to 356; a change
  // of 1000 would take it to 1316, past the right end, and such a move is ignored, not cut to the
  // end.
  d.KnobMouseDown({500, 500});
  d.EJD_BUTTONMouseMove({540, 500});
  EXPECT_EQ(d.EJD_BUTTON->x(), 356);
  d.EJD_BUTTONMouseMove({1500, 500});
  EXPECT_EQ(d.EJD_BUTTON->x(), 356);
  d.KnobMouseUp();
  EXPECT_EQ(Session().EffectParams.Lightness.load(), SliderValue(0, 356));
  // Clears the shared values so that the next test starts without effects.
  d.RESETALL_BUTTONClick();
}

TEST_F(EffectFormTest, TheMirrorSwitchShowsInThePreviewAndCancelRestoresIt) {
  Show();
  Teffect_form& d = *dialog_;
  // The switch is a pair of controls of which one is visible: Image_sp1 while the mirror is off,
  // Image_sp2 while it is on. The tests check both, since a missed update would show two or none.
  d.Image_sp1Click();
  EXPECT_EQ(Session().EffectParams.Mirror.load(), 1);
  EXPECT_TRUE(d.Image_sp1->isHidden());
  EXPECT_FALSE(d.Image_sp2->isHidden());
  EXPECT_EQ(d.Image->Picture(), d.Image32->Picture().mirrored(true, false));
  // Cancel has to restore the value, the visible half of the switch and the hidden state of the
  // dialog together.
  d.CANCEL_BUTTONClick();
  EXPECT_EQ(Session().EffectParams.Mirror.load(), 0);
  EXPECT_FALSE(d.Image_sp1->isHidden());
  EXPECT_TRUE(d.Image_sp2->isHidden());
  EXPECT_FALSE(d.isVisible());
}

// The lines are kept apart from the value. OK stores 5, the second Show starts from that 5, and
// moving the knob to 0 empties the lines. Cancel then brings back the 5 but must not bring back
// lines.
TEST_F(EffectFormTest, OldFilmMovedToZeroThenCancelledKeepsNoLines) {
  Session().EffectParams.OldFilm = 0;
  Show();
  Teffect_form& d = *dialog_;
  d.ChooseEffect(8);
  d.MoveValueKnob(SliderKnob(8, 5));
  d.OK_BUTTONClick();
  EXPECT_EQ(Session().EffectParams.OldFilm.load(), 5);
  Show();
  d.ChooseEffect(8);
  // 108 is the left end, which is zero for an effect that has no negative values.
  d.MoveValueKnob(108);
  EXPECT_TRUE(d.Effects.Lines().empty());
  d.CANCEL_BUTTONClick();
  EXPECT_EQ(Session().EffectParams.OldFilm.load(), 5);
  EXPECT_TRUE(d.Effects.Lines().empty());
  Session().EffectParams.OldFilm = 0;
}

TEST_F(EffectFormTest, ResetAndResetAllClearValues) {
  Show();
  Teffect_form& d = *dialog_;
  // Written straight to the shared values, so choosing an effect has to read them from there and
  // not from a copy made at Show.
  Session().EffectParams.Contrast = 80;
  Session().EffectParams.Blur = 4;
  Session().EffectParams.Flip = 1;
  d.ChooseEffect(1);
  // Reset clears the chosen effect alone: contrast goes to 0 while blur keeps its 4.
  d.RESET_BUTTONClick();
  EXPECT_EQ(Session().EffectParams.Contrast.load(), 0);
  EXPECT_EQ(Session().EffectParams.Blur.load(), 4);
  EXPECT_EQ(d.EJD_BUTTON->x(), 316);
  d.ChooseEffect(4);
  d.RESETALL_BUTTONClick();
  EXPECT_EQ(Session().EffectParams.Blur.load(), 0);
  EXPECT_EQ(Session().EffectParams.Flip.load(), 0);
  // Blur has no negative half, so its zero is at the left end, whereas contrast above went back to
  // 316.
  EXPECT_EQ(d.EJD_BUTTON->x(), 108);
  EXPECT_EQ(d.Label1->text(), QStringLiteral("0"));
  EXPECT_FALSE(d.Image_cz1->isHidden());
  EXPECT_TRUE(d.Image_cz2->isHidden());
}

TEST_F(EffectFormTest, SeekingPastTheLastPictureLandsOnTheLastOne) {
  Select(clip_, 1500000);  // longer than the clip: the right end has no picture
  Show();
  Teffect_form& d = *dialog_;
  // 607 is the right end and stands for 1500000, half a second after the clip's end. The knob
  // stays where it was put while the decoder falls back to the last picture, at 960000; the range
  // also admits the one before it, at 920000.
  d.MoveSeekKnob(607);
  EXPECT_EQ(d.JD_Button->x(), 607);
  EXPECT_GE(Form1->FFDecoder.LastPictureTime(), 900000);
  EXPECT_LE(Form1->FFDecoder.LastPictureTime(), 960000);
  d.MoveSeekKnob(38);
  EXPECT_EQ(Form1->FFDecoder.LastPictureTime(), 0);
}

TEST_F(EffectFormTest, PlaybackLoopsAndMovesTheSeekKnob) {
  Show();
  Teffect_form& d = *dialog_;
  d.Play_ButtonClick();
  EXPECT_TRUE(d.PLAY_Timer.isActive());
  EXPECT_FALSE(d.Pause_Button->isHidden());
  int furthest = 0, returns = 0, previous = d.JD_Button->x();
  for (int tick = 0; tick < 60; ++tick) {
    // The ticks are called by hand, so the count does not depend on real time or on the timer
    // firing.
    d.PLAY_TimerTimer();
    furthest = std::max(furthest, d.JD_Button->x());
    // During playback the knob moves right, so a step to the left means that the clip started
    // again.
    if (d.JD_Button->x() < previous) ++returns;
    previous = d.JD_Button->x();
  }
  EXPECT_GT(furthest, 500);
  EXPECT_EQ(returns, 2);  // 25 pictures, 60 ticks: round twice
  d.Stop_ButtonClick();
  EXPECT_FALSE(d.PLAY_Timer.isActive());
  EXPECT_EQ(d.JD_Button->x(), 38);
}

TEST_F(EffectFormTest, AFileThatCannotBeOpenedClosesTheDialog) {
  os::MessageBoxRecorder boxes;
  Select(work_.filePath(QStringLiteral("missing.mp4")), 1000000);
  dialog_->show();
  // The message is waited for because it need not have appeared when show() returns.
  ASSERT_TRUE(app_test::waitFor([&] { return !boxes.Shown.empty(); }));
  EXPECT_EQ(boxes.Shown[0].text, QStringLiteral("Open File Error!"));
  EXPECT_FALSE(dialog_->isVisible());
}

TEST_F(EffectFormTest, AClipOfTwoPicturesClosesTheDialogWithoutAMessage) {
  os::MessageBoxRecorder boxes;
  clips::ClipRecipe r;
  r.FrameCount = 2;
  r.WithAudio = false;
  const QString shortClip = work_.filePath(QStringLiteral("two.mp4"));
  ASSERT_EQ(clips::WriteClip(shortClip.toStdString(), r), "");
  // Two pictures of 40000 each. This file opens, unlike the missing one, so the dialog closes for
  // its length and shows no error.
  Select(shortClip, 80000);
  dialog_->show();
  ASSERT_TRUE(app_test::waitFor([&] { return !dialog_->isVisible(); }));
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_FALSE(dialog_->Timer2.isActive());
}

// Uses no fixture: the dialog gets no decoder, an empty callback and an empty program folder. The
// constructor reports the missing file at once; the second message comes later, while waitFor
// runs, although the dialog was not shown.
TEST(EffectFormClipTest, AMissingClipIsReportedAtCreation) {
  // No main form is created here, so the test loads the media library itself.
  ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir()));
  os::MessageBoxRecorder boxes;
  QTemporaryDir empty;
  Teffect_form d(Session().EffectEngine, Session().EffectParams, nullptr, {}, empty.path() + QLatin1Char('/'));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].caption, QStringLiteral("Tips"));
  EXPECT_EQ(boxes.Shown[0].text, QStringLiteral("Can not find required files, please reinstall!"));
  EXPECT_FALSE(d.Effects.ClipOpen());
  ASSERT_TRUE(app_test::waitFor([&] { return boxes.Shown.size() == 2; }));
  EXPECT_EQ(boxes.Shown[1].text, QStringLiteral("Open File Error!"));
}

}  // namespace
