#pragma once
// The fixture of the conversion-run window tests: all windows created over a
// temporary program folder, generated clips in the file list, a text and a
// picture layer, recorders for boxes, desktop requests and sounds.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "app/FileListView.h"
#include "compose/Session.h"
#include "app/LogWindow.h"
#include "app/MainForm.h"
#include "app/OutputForm.h"
#include "platform/ui/ProgramTitle.h"
#include "app/TrayIcon.h"
#include "app/Windows.h"
#include "layers/Layers.h"
#include "platform/media/SoundPlayer.h"
#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace run_test {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrames = 25;
constexpr int kMarkSide = 40;
const QRect kMarkArea(160, 24, kMarkSide, kMarkSide);  // X 50 %, Y 10 %

const char* const kMp4 = "MP4  (*.mp4) Optimized for portable device";
const char* const kAvi = "AVI  (*.avi) Audio Video Interleaved";

struct Rgb {
  int r, g, b;
};
inline Rgb At(const QByteArray& frame, int x, int y) {
  const auto* p = reinterpret_cast<const unsigned char*>(frame.constData()) + (y * kWidth + x) * 3;
  return {p[0], p[1], p[2]};
}
inline int Count(const QByteArray& frame, const QRect& area, bool (*test)(Rgb)) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += test(At(frame, x, y));
  return n;
}
inline bool IsRed(Rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; }
inline bool IsGreen(Rgb c) { return c.g > 150 && c.r < 90 && c.b < 90; }

class RunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(encoder_test::LoadLibraries());
    ASSERT_TRUE(QDir(root_.path()).mkpath("out"));
    ASSERT_TRUE(QDir(root_.path()).mkpath("src"));
    out_ = root_.filePath("out") + "/";
    folder_.writeSetup(QStringLiteral("[Setup]\nOutputDIR=%1\nSound=1\nSoundFile=%2Complete.wav\n")
                           .arg(out_, folder_.path())
                           .toUtf8());
    ASSERT_TRUE(windows_.Create(folder_.path()));

    clips::ClipRecipe recipe;
    recipe.Width = kWidth;
    recipe.Height = kHeight;
    recipe.FrameCount = FrameCount();
    for (const char* name : {"one.mkv", "two.mkv", "three.mkv"}) {
      const QString path = encoder_test::WriteSource(root_.filePath("src"), name, recipe);
      ASSERT_FALSE(path.isEmpty());
      sources_ << path;
    }
    AddToList(sources_);

    QImage square(kMarkSide, kMarkSide, QImage::Format_ARGB32);
    square.fill(QColor(0, 255, 0));
    const QString png = root_.filePath("mark.png");
    ASSERT_TRUE(square.save(png));
    auto* picture = new TImageLayer({}, {}, png);
    picture->State.Opacity = 255;
    picture->State.WidthPercent = 100;
    picture->State.HeightPercent = 100;
    picture->State.X = 50;
    picture->State.Y = 10;
    Session().LayerList.Insert(0, picture);

    auto* text = new TTextLayer(QStringList{"HIM"});
    TMyTEXT_LAYER& s = text->State;
    s.X = 5;
    s.Y = 60;
    s.Opacity = 255;
    s.Color = 0x0000FF;  // red in the low byte
    s.FontName = "Arial";
    s.FontSize = 56;
    s.Bold = true;
    s.AlignLeft = true;
    s.ScaleX = 100;
    s.ScaleY = 100;
    s.SelectedKey = -1;
    Session().LayerList.Insert(0, text);
    Session().EffectParams.Lightness = 5;
  }
  void TearDown() override {
    Session().EffectParams.Lightness = 0;
    Session().AfterDoneAction.SetIndex(2);
  }

  // Adds files as dropping them on the main window does.
  void AddToList(const QStringList& paths) {
    const size_t expected = Session().FileList.size() + size_t(paths.size());
    Form1->WMDropFiles(paths);
    // The batch ends after its last entry is listed; a drop before that is refused.
    ASSERT_TRUE(app_test::waitFor([&] { return Session().FileList.size() == expected && !Form1->FileListView->Adding(); },
                                  30000))
        << Session().FileList.size();
  }

  // A copy of the first clip added to the list, which the encoder's frame
  // hook removes at the first frame: it opens when its task is added, then
  // is gone when its turn comes, so its conversion fails.
  void AddFileGoneAtItsTurn() {
    const QString doomed = root_.filePath("src/doomed.mkv");
    ASSERT_TRUE(QFile::copy(sources_[0], doomed));
    AddToList({doomed});
    Form1->FFEncoder.OnVideoInputHook = [doomed, removed = false](const media::THookInfo& info) mutable {
      if (!removed) removed = QFile::remove(doomed);
      Form1->FFEncoderVideoInputHook(info);
    };
  }

  // RUN on the main window, then the dialog's run button once it is up; true
  // when the dialog closed by itself within the time.
  bool RunWith(const char* format, const QString& videoEncoder = {}) {
    return RunDialog([&] {
      OutPut_form->ComboBox_format->setCurrentText(QLatin1String(format));
      OutPut_form->ComboBox_formatChange();
      if (!videoEncoder.isEmpty()) OutPut_form->Video_Encoder->setCurrentText(videoEncoder);
      OutPut_form->run_buttonClick();
    });
  }

  // RUN on the main window; `inDialog` runs once the dialog is up. True when
  // the dialog closed within the time.
  bool RunDialog(const std::function<void()>& inDialog) {
    bool timedOut = false;
    QTimer::singleShot(0, OutPut_form, inDialog);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      timedOut = true;
      Session().StopRequested = true;
      OutPut_form->close();
    });
    watchdog.start(180000);
    Form1->RUN_ButtonClick();
    return !timedOut;
  }

  std::vector<QByteArray> Frames(const QString& path) {
    return encoder_test::DecodeFrames(path, kWidth, kHeight, kFrames + 5);
  }

  void ExpectWatermarked(const QString& path, const char* codec) {
    SCOPED_TRACE(path.toStdString());
    const encoder_test::FileProbe probe = encoder_test::Probe(path);
    ASSERT_TRUE(probe.ok);
    ASSERT_NE(probe.first("video"), nullptr);
    EXPECT_EQ(probe.first("video")->codecName, codec);
    EXPECT_EQ(probe.first("video")->width, kWidth);
    EXPECT_NE(probe.first("audio"), nullptr);
    const std::vector<QByteArray> frames = Frames(path);
    ASSERT_GE(frames.size(), 10u);
    for (const QByteArray& f : {frames.front(), frames[frames.size() / 2], frames.back()}) {
      const QRect inside = kMarkArea.adjusted(4, 4, -4, -4);
      EXPECT_EQ(Count(f, inside, IsGreen), inside.width() * inside.height()) << "picture where placed";
      EXPECT_GT(Count(f, QRect(0, 130, 200, kHeight - 130), IsRed), 200) << "text where placed";
      EXPECT_EQ(Count(f, QRect(0, 0, kWidth, 100), IsRed), 0) << "text only there";
    }
  }

  // Frames of each generated clip at 25 per second.
  virtual int FrameCount() const { return kFrames; }

  QTemporaryDir root_;
  QString out_;
  QStringList sources_;
  app_test::ProgramFolder folder_;
  os::DesktopRecorder desktop_;
  os::MessageBoxRecorder boxes_;
  media::SoundRecorder sound_;
  ProgramWindows windows_;
};

}  // namespace run_test
