// A whole run through the real windows: generated clips in the list, a text
// and a picture layer, the output dialog's RUN, the encoder's events, and the
// after-done action seen by the desktop recorder.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/LogWindow.h"
#include "app/MainForm.h"
#include "app/OutputForm.h"
#include "app/ProgramTitle.h"
#include "app/TrayIcon.h"
#include "app/Windows.h"
#include "layers/Layers.h"
#include "platform/media/SoundPlayer.h"
#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ListFill.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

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
Rgb At(const QByteArray& frame, int x, int y) {
  const auto* p = reinterpret_cast<const unsigned char*>(frame.constData()) + (y * kWidth + x) * 3;
  return {p[0], p[1], p[2]};
}
int Count(const QByteArray& frame, const QRect& area, bool (*test)(Rgb)) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += test(At(frame, x, y));
  return n;
}
bool IsRed(Rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; }
bool IsGreen(Rgb c) { return c.g > 150 && c.r < 90 && c.b < 90; }

class ConversionRun : public ::testing::Test {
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
    recipe.FrameCount = kFrames;
    for (const char* name : {"one.mkv", "two.mkv", "three.mkv"}) {
      const QString path = encoder_test::WriteSource(root_.filePath("src"), name, recipe);
      ASSERT_FALSE(path.isEmpty());
      sources_ << path;
    }
    for (const QString& path : sources_) {
      TList_item item;
      ASSERT_TRUE(app_test::ProbeListItem(path, item)) << path.toStdString();
      FileList.push_back(item);
    }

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
    LayerList.insert(LayerList.begin(), picture);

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
    LayerList.insert(LayerList.begin(), text);
    EffectParams.Lightness = 5;
  }
  void TearDown() override {
    EffectParams.Lightness = 0;
    AfterDoneAction = 2;
  }

  // RUN on the main window, then the dialog's run button once it is up; true
  // when the dialog closed by itself within the time.
  bool RunWith(const char* format, const QString& videoEncoder = {}) {
    bool timedOut = false;
    QTimer::singleShot(0, OutPut_form, [&] {
      OutPut_form->ComboBox_format->setCurrentText(QLatin1String(format));
      OutPut_form->ComboBox_formatChange();
      if (!videoEncoder.isEmpty()) OutPut_form->Video_Encoder->setCurrentText(videoEncoder);
      OutPut_form->run_buttonClick();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      timedOut = true;
      StopRequested = true;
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

  QTemporaryDir root_;
  QString out_;
  QStringList sources_;
  app_test::ProgramFolder folder_;
  os::DesktopRecorder desktop_;
  os::MessageBoxRecorder boxes_;
  media::SoundRecorder sound_;
  ProgramWindows windows_;
};

TEST_F(ConversionRun, ListConvertsToMp4ThenAviWithTheLayersAndTheChosenAfterDoneAction) {
  AfterDoneAction = 2;  // Open Destination Folder
  ASSERT_TRUE(RunWith(kMp4, "H264"));
  EXPECT_TRUE(boxes_.Shown.empty()) << "layers set: no question; no failure: no box";
  EXPECT_EQ(FailureCount, 0);
  for (const char* name : {"one", "two", "three"}) ExpectWatermarked(out_ + name + "_(new).mp4", "h264");
  EXPECT_EQ(LastOutputFile, out_ + "three_(new).mp4");
  ASSERT_EQ(desktop_.Requests.size(), 1u);
  EXPECT_EQ(desktop_.Requests[0].kind, os::DesktopRequestKind::ShowFile);
  EXPECT_EQ(desktop_.Requests[0].target, out_ + "three_(new).mp4");
  EXPECT_EQ(sound_.Played.size(), 3u) << "one chime per finished file";
  EXPECT_FALSE(OutPut_form->isVisible());
  EXPECT_EQ(Form1->FFEncoder.TaskCount(), 0);
  EXPECT_EQ(OutPut_form->Main_Gauge->Progress(), 100);
  EXPECT_EQ(Form1->TrayIcon1->ImageIndex(), 10);

  AfterDoneAction = 5;  // Shut Down
  ASSERT_TRUE(RunWith(kAvi));
  for (const char* name : {"one", "two", "three"}) ExpectWatermarked(out_ + name + "_(new).avi", "mpeg4");
  ASSERT_EQ(desktop_.Requests.size(), 2u);
  EXPECT_EQ(desktop_.Requests[1].kind, os::DesktopRequestKind::ShutDown);

  AfterDoneAction = 0;
  ASSERT_TRUE(RunWith(kAvi));
  EXPECT_TRUE(QFile::exists(out_ + "one_(new_1).avi")) << "an existing output is never overwritten";
  ASSERT_EQ(boxes_.Shown.size(), 1u);
  EXPECT_EQ(boxes_.Shown[0].text, QStringLiteral("Watermarking process has finished!"));
  EXPECT_EQ(desktop_.Requests.size(), 2u);
}

TEST_F(ConversionRun, OneFailingFileIsCountedAndTheOthersConvert) {
  // Opens when the task is added, then is gone when its turn comes.
  const QString doomed = root_.filePath("src/doomed.mkv");
  ASSERT_TRUE(QFile::copy(sources_[0], doomed));
  TList_item item;
  ASSERT_TRUE(app_test::ProbeListItem(doomed, item));
  FileList.insert(FileList.begin() + 1, item);
  Form1->FFEncoder.OnVideoInputHook = [&, removed = false](const media::THookInfo& info) mutable {
    if (!removed) removed = QFile::remove(doomed);
    Form1->FFEncoderVideoInputHook(info);
  };
  Form_log->Memo1->setPlainText("[error] from the libraries");

  AfterDoneAction = 2;
  ASSERT_TRUE(RunWith(kAvi));
  EXPECT_EQ(FailureCount, 1);
  ASSERT_EQ(boxes_.Shown.size(), 1u);
  EXPECT_EQ(boxes_.Shown[0].caption, QLatin1String(kApplicationTitle));
  EXPECT_EQ(boxes_.Shown[0].icon, os::MessageIcon::Warning);
  EXPECT_TRUE(desktop_.Requests.empty()) << "no after-done action after a failure";
  for (const char* name : {"one", "two", "three"}) ExpectWatermarked(out_ + name + "_(new).avi", "mpeg4");
  EXPECT_FALSE(QFile::exists(out_ + "doomed_(new).avi") && encoder_test::Probe(out_ + "doomed_(new).avi").ok);
  const QStringList log = Form_log->Memo1->toPlainText().split('\n');
  ASSERT_GE(log.size(), 2);
  EXPECT_EQ(log[0], QString());
  EXPECT_EQ(log[1], QStringLiteral("Please note: there is 1 file conversion failed."));
  EXPECT_TRUE(Form_log->isVisible());
}

}  // namespace
