// The main window's preview area: the seek and volume arithmetic, snapshot
// names, and playing a generated clip with its buttons, hook and snapshots.

#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "compose/Session.h"
#include "app/MainForm.h"
#include "app/PreviewPlayer.h"
#include "app/Windows.h"
#include "platform/ui/ZarvButton.h"
#include "layers/KeyframeRule.h"
#include "editors/EffectForm.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Settings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/media/support/ClipGenerator.h"

namespace {

using namespace preview;

// The bar starts at x = 445 and is 370 steps long. The duration is divided into steps and rounded
// first, then multiplied by the steps travelled, so the last position of a 10 s clip is 369 *
// 27027 = 9972663, not the exact share of the duration.
TEST(PreviewArithmeticTest, SeekKnobMapsSteppedPositions) {
  struct Case {
    int Left;
    int64_t Duration;
    int64_t Target;
  };
  const Case cases[] = {
      {445, 10000000, 0},
      {814, 10000000, 369 * 27027},  // round(10 s / 370)
      {500, 370000000, 55000000},    // 370 s: one second a pixel
      {814, 0, 0},                   // no duration: never divides
      {600, -5, 0},
      {446, 555, 2},                 // round(1.5) = 2, halves to even
      {446, 925, 2},                 // round(2.5) = 2
  };
  for (const Case& c : cases) EXPECT_EQ(SeekKnobTarget(c.Left, c.Duration), c.Target) << c.Left << " " << c.Duration;
}

// The way back from time to knob: 5 s of 10 s is half of 370 steps, so 445 + 185 = 630. Times past
// the end stop at 814, and a negative time or a duration of zero or less gives the left end.
TEST(PreviewArithmeticTest, PositionPlacesTheKnobWithinItsBar) {
  struct Case {
    int64_t Pts, Duration;
    int Left;
  };
  const Case cases[] = {{0, 10000000, 445},         {5000000, 10000000, 630}, {9999999, 10000000, 814},
                        {10000000, 10000000, 814},  {20000000, 10000000, 814}, {-100000, 10000000, 445},
                        {5000000, 0, 445},          {5000000, -1, 445}};
  for (const Case& c : cases) EXPECT_EQ(SeekKnobLeft(c.Pts, c.Duration), c.Left) << c.Pts << " " << c.Duration;
}

// The two limits are themselves outside the allowed range, and a move that reaches or passes one
// is refused as a whole instead of being cut short. From 445, a move of 369 lands on 814, but one
// of 370 would reach 815 and leaves the knob at 445.
TEST(PreviewArithmeticTest, KnobsStayInsideTheirBars) {
  EXPECT_EQ(MovedKnob(445, -1, 444, 815), 445);
  EXPECT_EQ(MovedKnob(445, 369, 444, 815), 814);
  EXPECT_EQ(MovedKnob(445, 370, 444, 815), 445);
  EXPECT_EQ(MovedKnob(800, 14, 444, 815), 814);
  EXPECT_EQ(MovedKnob(812, -40, 771, 812), 772);
  EXPECT_EQ(MovedKnob(772, -1, 771, 812), 772);
  // Six volume steps a pixel from x = 772: 811 gives 39 * 6 = 234 and 812 gives the full 240.
  EXPECT_EQ(VolumeForKnob(772), 0);
  EXPECT_EQ(VolumeForKnob(811), 234);
  EXPECT_EQ(VolumeForKnob(812), 240);
}

TEST(PreviewArithmeticTest, SnapshotsAreNamedAfterTheFileAndTheTime) {
  // A fixed time with one-digit month, day, minute and second values, so the names show the
  // padding with zeros. Only the last extension is taken off, which is why "my.clip.mp4" keeps
  // "my.clip".
  const QDateTime when(QDate(2011, 3, 5), QTime(14, 7, 9));
  struct Case {
    const char* DisplayPath;
    bool Jpeg;
    const char* Name;
  };
  const Case cases[] = {
      {"/Videos/clip.avi", true, "/snaps/clip(2011-03-05 14.07.09).JPG"},
      {"/Videos/clip.avi", false, "/snaps/clip(2011-03-05 14.07.09).BMP"},
      {"/Videos/my.clip.mp4", true, "/snaps/my.clip(2011-03-05 14.07.09).JPG"},
      {"/Videos/noext", true, "/snaps/noext(2011-03-05 14.07.09).JPG"},
      {"clip.avi", false, "/snaps/clip(2011-03-05 14.07.09).BMP"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SnapshotFileName(QStringLiteral("/snaps/"), QString::fromUtf8(c.DisplayPath), when, c.Jpeg),
              QString::fromUtf8(c.Name));
}

// Notes the order layers are drawn in and what they are handed.
struct DrawLog {
  // Held by Draw and by the tests while they read Order, since a frame may be drawn while a test
  // is looking.
  std::mutex Lock;
  std::vector<int> Order;
  bool AllOutput = true;
  bool SawEffectsBefore = false;
};

class RecordingLayer : public TLayer {
 public:
  // Keeps a reference to the log, so the log must live for as long as frames may still be drawn.
  RecordingLayer(int id, DrawLog& log) : id_(id), log_(log) {}
  // Adds one entry for each call, so a frame with two visible layers adds two ids in a row.
  void Draw(TFrameBitmap& Bitmap, bool IsOutput, int64_t) override {
    std::lock_guard<std::mutex> hold(log_.Lock);
    log_.Order.push_back(id_);
    if (!IsOutput) log_.AllOutput = false;
    // Paint the left column white: with the mirror on, it must end on the right.
    for (int y = 0; y < Bitmap.height(); ++y) Bitmap.setPixel(0, y, 0xffffffff);
  }

 private:
  int id_;
  DrawLog& log_;
};

class PreviewPlayerTest : public ::testing::Test {
 protected:
  // Leaves a form with one generated clip listed and selected, which is the file the play button
  // then opens.
  void SetUp() override {
    // SDL's dummy driver lets the clip play on a machine without a sound device. It has to be set
    // before the player opens the audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    clips::ClipRecipe r;
    r.FrameCount = 50;
    r.Gop = 10;
    clip_ = work_.filePath(QStringLiteral("clip.mp4"));
    // WriteClip returns an error text, empty on success. ASSERT ends the set-up here, since
    // nothing below makes sense without the clip.
    ASSERT_EQ(clips::WriteClip(clip_.toStdString(), r), "");
    form_ = std::make_unique<TForm1>(folder_.path());
    ASSERT_TRUE(form_->FormCreate());
    TList_item item;
    item.FullPath = clip_;
    item.DisplayPath = clip_;
    item.VideoWidth = r.Width;
    item.VideoHeight = r.Height;
    item.Duration = 2000000;
    Session().FileList.push_back(item);
    Session().SelectedFileIndex = 0;
  }
  void TearDown() override {
    // The form goes first, while the session values it works with are still in place; only then
    // are those values reset for the next test.
    form_.reset();
    effect_form = nullptr;
    Session().EffectParams.Mirror = 0;
    Session().MouseDragging = false;
    Session().ResumeAfterSeek = false;
  }
  // Waits until the player holds a picture and returns false if none comes in time, so callers
  // wrap it in ASSERT_TRUE.
  bool WaitShown() {
    return app_test::waitFor([&] { return !form_->FFPlayer.CurrentFrame().isNull(); });
  }

  app_test::ProgramFolder folder_;
  QTemporaryDir work_;
  QString clip_;
  std::unique_ptr<TForm1> form_;
};

TEST_F(PreviewPlayerTest, PlayPauseResumeAndStopDriveTheButtons) {
  TForm1& f = *form_;
  EXPECT_FALSE(f.Display->isVisible());
  EXPECT_EQ(f.JD_WIDTH->width(), 0);
  f.Play_ButtonClick();
  // The buttons follow the player's events and not the click itself, so each change of state in
  // this test is waited for.
  ASSERT_TRUE(app_test::waitFor([&] { return f.snap_button->isEnabled(); }));
  // isHidden reads the widget's own flag, whereas isVisible would also need each parent window to
  // be on screen.
  EXPECT_FALSE(f.Pause_Button->isHidden());
  EXPECT_TRUE(f.Play_Button->isHidden());
  EXPECT_TRUE(f.Stop_Button->isEnabled());
  EXPECT_FALSE(f.Display->isHidden());
  EXPECT_NEAR(double(Session().PreviewDuration), 2e6, 1e5);
  EXPECT_EQ(f.FFPlayer.AudioVolume(), 240);
  // Forty pixels of 370 are a little over 0.2 s of this 2 s clip, enough to show that the knob
  // moves with the playing.
  ASSERT_TRUE(app_test::waitFor([&] { return f.JD_Button->x() > 445 + 40; }));
  // The coloured bar begins one pixel right of the knob's left end, so its width is the knob's x
  // less 446.
  EXPECT_EQ(f.JD_WIDTH->width(), f.JD_Button->x() - 446);

  f.Pause_ButtonClick();
  ASSERT_TRUE(app_test::waitFor([&] { return !f.Play_Button->isHidden(); }));
  EXPECT_TRUE(f.Pause_Button->isHidden());
  EXPECT_TRUE(f.FFPlayer.Paused());
  f.Play_ButtonClick();  // the same file: resumed where it was
  ASSERT_TRUE(app_test::waitFor([&] { return f.Play_Button->isHidden(); }));
  EXPECT_FALSE(f.FFPlayer.Paused());
  EXPECT_EQ(f.FFPlayer.FileName(), clip_);

  f.Stop_ButtonClick();
  ASSERT_TRUE(app_test::waitFor([&] { return !f.Stop_Button->isEnabled(); }));
  EXPECT_TRUE(f.Display->isHidden());
  EXPECT_FALSE(f.Play_Button->isHidden());
  EXPECT_TRUE(f.Play_Button->isEnabled());
  EXPECT_FALSE(f.snap_button->isEnabled());
  EXPECT_EQ(f.JD_Button->x(), 445);
  EXPECT_EQ(f.JD_WIDTH->width(), 0);

  // Runs only when the variable names a folder: it then saves a picture of the form with the clip
  // paused on a frame.
  if (const char* dir = std::getenv("VESTREL_SCREENSHOT_DIR")) {
    f.Play_ButtonClick();
    ASSERT_TRUE(WaitShown());
    f.Pause_ButtonClick();
    app_test::waitFor([&] { return !f.Play_Button->isHidden(); });
    f.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("preview-area.png")));
  }
}

TEST_F(PreviewPlayerTest, TheHookDrawsVisibleLayersFromTheLastThenTheEffects) {
  Teffect_form effects(Session().EffectEngine, Session().EffectParams, &form_->FFDecoder, [this] { form_->StopPreviewPlayer(); },
                       folder_.path());
  effect_form = &effects;
  Session().EffectParams.Mirror = 1;
  DrawLog log;
  Session().LayerList.PushBack(new RecordingLayer(0, log));
  Session().LayerList.PushBack(new RecordingLayer(1, log));
  // Applies to the layer just added, id 1, which must therefore never appear in the log.
  Session().LayerList.back()->Visible = false;
  Session().LayerList.PushBack(new RecordingLayer(2, log));
  form_->Play_ButtonClick();
  ASSERT_TRUE(WaitShown());
  // Stopped before the log is read, so no further frame can add to it during the checks.
  form_->StopPreviewPlayer();
  std::lock_guard<std::mutex> hold(log.Lock);
  ASSERT_GE(log.Order.size(), 2u);
  // Each frame must have drawn layer 2 and then layer 0, so the entries are read in pairs. The
  // bound i + 1 leaves out a single entry at the end.
  for (size_t i = 0; i + 1 < log.Order.size(); i += 2) {
    EXPECT_EQ(log.Order[i], 2);
    EXPECT_EQ(log.Order[i + 1], 0);
  }
  EXPECT_TRUE(log.AllOutput);
  // The effect form is a local of this test and is gone before TearDown runs, so the global
  // pointer is cleared here.
  effect_form = nullptr;
}

TEST_F(PreviewPlayerTest, StopWhilePlayingEndsTheHookBeforeReturningAndTheButtonsFollowTheStopEvent) {
  TForm1& f = *form_;
  DrawLog log;
  Session().LayerList.PushBack(new RecordingLayer(0, log));
  f.Play_ButtonClick();
  ASSERT_TRUE(WaitShown());
  QObject context;
  bool otherRan = false;
  // A timer of 0 ms fires as soon as the event loop turns. If the stop handled events while it
  // waited, the flag would already be set when it returns.
  QTimer::singleShot(0, &context, [&] { otherRan = true; });
  f.StopPreviewPlayer();
  EXPECT_FALSE(otherRan) << "an event was handled inside the stop";
  size_t drawn = 0;
  {
    // The lock is held only for the count. Kept over the wait below, it would block a late draw
    // instead of letting it show up in the log.
    std::lock_guard<std::mutex> hold(log.Lock);
    drawn = log.Order.size();
  }
  // Guards the last check, which would also hold if the hook had never run at all.
  EXPECT_GT(drawn, 0u);
  EXPECT_TRUE(f.FFPlayer.FileName().isEmpty());
  // Also gives a late draw time to happen before the count is compared again.
  ASSERT_TRUE(app_test::waitFor([&] { return !f.Stop_Button->isEnabled(); }));
  EXPECT_FALSE(f.Play_Button->isHidden());
  EXPECT_TRUE(f.Pause_Button->isHidden());
  std::lock_guard<std::mutex> hold(log.Lock);
  EXPECT_EQ(log.Order.size(), drawn) << "the hook ran after the stop";
}

TEST_F(PreviewPlayerTest, TheShownPictureCarriesLayersAndEffects) {
  Teffect_form effects(Session().EffectEngine, Session().EffectParams, &form_->FFDecoder, [this] { form_->StopPreviewPlayer(); },
                       folder_.path());
  effect_form = &effects;
  Session().EffectParams.Mirror = 1;
  DrawLog log;
  Session().LayerList.PushBack(new RecordingLayer(0, log));
  form_->Play_ButtonClick();
  ASSERT_TRUE(WaitShown());
  form_->Pause_ButtonClick();
  // Taken before the stop, because afterwards the player need not have a picture any more.
  const QImage shown = form_->FFPlayer.CurrentFrame();
  form_->StopPreviewPlayer();
  ASSERT_FALSE(shown.isNull());
  for (int y : {0, shown.height() / 2, shown.height() - 1}) {
    EXPECT_EQ(shown.pixel(shown.width() - 1, y), 0xffffffffu) << y;  // the layer's column, mirrored
    // Shows the order of the steps: had the mirror run before the layer, the white column would
    // still be on the left.
    EXPECT_NE(shown.pixel(0, y), 0xffffffffu) << y;
  }
  effect_form = nullptr;
}

TEST_F(PreviewPlayerTest, SnapshotsAreWrittenInTheCheckedFormat) {
  // Records message boxes, so the test can count them and read their text.
  os::MessageBoxRecorder boxes;
  QTemporaryDir snaps;
  os::SettingsFile(folder_.path()).WriteText(os::SettingKey::SnapDIR, snaps.path());
  TForm1& f = *form_;
  // Without a picture the click is ignored: no file is written and no message appears.
  f.snap_buttonClick();  // nothing shown yet
  EXPECT_TRUE(QDir(snaps.path()).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(boxes.Shown.empty());

  f.Play_ButtonClick();
  ASSERT_TRUE(WaitShown());
  f.Pause_ButtonClick();
  for (auto [pick, ext, format] : {std::tuple{&TForm1::Jpeg1Click, ".JPG", "jpeg"},
                                   std::tuple{&TForm1::Bmp1Click, ".BMP", "bmp"}}) {
    (f.*pick)();
    // The folder is listed before and after, as the name holds the current time and cannot be
    // known beforehand. What remains after removing the old names is the new snapshot.
    const QStringList before = QDir(snaps.path()).entryList(QDir::Files);
    f.snap_buttonClick();
    QStringList after = QDir(snaps.path()).entryList(QDir::Files);
    for (const QString& name : before) after.removeAll(name);
    ASSERT_EQ(after.size(), 1) << ext;
    EXPECT_TRUE(after[0].startsWith(QStringLiteral("clip("))) << after[0].toStdString();
    EXPECT_TRUE(after[0].endsWith(QLatin1String(ext))) << after[0].toStdString();
    // The extension alone does not prove the format, so the file is opened and its format and size
    // are read back.
    QImageReader reader(QDir(snaps.path()).filePath(after[0]));
    EXPECT_EQ(reader.format(), QByteArray(format));
    EXPECT_EQ(reader.size(), QSize(320, 240));
  }
  // The choice is stored in the settings; BMP was the last one picked in the loop.
  EXPECT_EQ(os::SettingsFile(folder_.path()).ReadText(os::SettingKey::Snap), QStringLiteral("BMP"));
  EXPECT_TRUE(boxes.Shown.empty());

  // Points to a folder that does not exist, so the saving fails and exactly one message must
  // appear.
  os::SettingsFile(folder_.path()).WriteText(os::SettingKey::SnapDIR, snaps.filePath(QStringLiteral("missing/")));
  f.snap_buttonClick();
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].text, QStringLiteral("Error, picture has not been saved."));
  EXPECT_EQ(boxes.Shown[0].caption, QStringLiteral("Tips"));

  Session().SelectedFileIndex = -1;  // nothing selected: nothing written, nothing said
  const int files = QDir(snaps.path()).entryList(QDir::Files).size();
  // Back to a folder that can be written, so the missing selection is the only reason left for no
  // file to appear.
  os::SettingsFile(folder_.path()).WriteText(os::SettingKey::SnapDIR, snaps.path());
  f.snap_buttonClick();
  EXPECT_EQ(QDir(snaps.path()).entryList(QDir::Files).size(), files);
  EXPECT_EQ(boxes.Shown.size(), 1u);
}

TEST_F(PreviewPlayerTest, SeekDragPausesAPlayingFileAndResumesOnRelease) {
  TForm1& f = *form_;
  f.Play_ButtonClick();
  ASSERT_TRUE(WaitShown());
  const QPoint start(1000, 500);
  f.JD_ButtonMouseDown(start);  // from here on the position events leave the knob alone
  // Read after the button is pressed, as the knob moves with the playing until then.
  const int from = f.JD_Button->x();
  // Only the horizontal distance from the press counts: the move brings the knob to x = 500, and
  // the 7 pixels downwards change nothing.
  f.JD_ButtonMouseMove(start + QPoint(500 - from, 7));
  EXPECT_TRUE(f.FFPlayer.Paused());
  EXPECT_TRUE(Session().ResumeAfterSeek);
  EXPECT_EQ(f.JD_Button->x(), 500);
  EXPECT_EQ(f.JD_WIDTH->width(), 500 - 446);
  // The knob is 500 - 445 = 55 steps from the left end, each a rounded 370th of the duration, as
  // in the arithmetic tests.
  EXPECT_EQ(Session().SeekTarget, 55 * layers::RoundHalfEven(double(Session().PreviewDuration) / 370));
  f.JD_ButtonMouseUp();
  EXPECT_FALSE(Session().MouseDragging);
  EXPECT_FALSE(Session().ResumeAfterSeek);
  EXPECT_FALSE(f.FFPlayer.Paused());

  // The second drag starts from a paused clip, so releasing the knob must leave it paused; only a
  // drag that paused the clip itself resumes it.
  f.Pause_ButtonClick();
  f.JD_ButtonMouseDown(start);
  const int paused = f.JD_Button->x();
  f.JD_ButtonMouseMove(start + QPoint(-1000, 0));  // beyond the left end: the knob stays
  EXPECT_EQ(f.JD_Button->x(), paused);
  f.JD_ButtonMouseUp();
  EXPECT_TRUE(f.FFPlayer.Paused());
  f.StopPreviewPlayer();
}

TEST_F(PreviewPlayerTest, VolumeAndMuteFollowTheList) {
  TForm1& f = *form_;
  const QPoint start(900, 300);
  f.AUDIO_JDMouseDown(start);
  // The knob starts at the right end, 812, so 40 pixels to the left reach 772, which is volume 0.
  f.AUDIO_JDMouseMove(start - QPoint(40, 0));
  EXPECT_EQ(f.AUDIO_JD->x(), 772);
  EXPECT_EQ(f.FFPlayer.AudioVolume(), 0);
  f.AUDIO_JDMouseUp();
  EXPECT_EQ(f.AUDIO_JD->x(), 772);  // a listed file keeps the volume
  // Muting hides the volume knob, and the mute button that takes its place brings it back.
  f.SOUND_buttonClick();
  EXPECT_TRUE(f.FFPlayer.Mute());
  EXPECT_TRUE(f.AUDIO_JD->isHidden());
  f.Mute_buttonClick();
  EXPECT_FALSE(f.FFPlayer.Mute());
  EXPECT_FALSE(f.AUDIO_JD->isHidden());

  // With no file listed the sound button does not mute, and a drag of the volume does not last.
  Session().FileList.clear();
  Session().SelectedFileIndex = -1;
  f.SOUND_buttonClick();
  EXPECT_FALSE(f.FFPlayer.Mute());
  f.AUDIO_JDMouseDown(start);
  f.AUDIO_JDMouseMove(start + QPoint(20, 0));
  // The knob went from 772 towards 792; on release it returns to 812, with a bar of 812 - 772 = 40
  // pixels and the full volume of 240.
  f.AUDIO_JDMouseUp();
  EXPECT_EQ(f.AUDIO_JD->x(), 812);
  EXPECT_EQ(f.AUDIO_WIDTH->width(), 40);
  EXPECT_EQ(f.FFPlayer.AudioVolume(), 240);
}

}  // namespace
