// A whole run through the real windows: generated clips in the list, a text
// and a picture layer, the output dialog's RUN, the encoder's events, and the
// after-done action seen by the desktop recorder.

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QScreen>

#include "tests/app/RunFixture.h"

namespace {

using ConversionRun = run_test::RunFixture;
using run_test::kAvi;
using run_test::kMp4;

TEST_F(ConversionRun, ListConvertsToMp4ThenAviWithTheLayersAndTheChosenAfterDoneAction) {
  Session().AfterDoneAction.SetIndex(2);  // Open Destination Folder
  ASSERT_TRUE(RunWith(kMp4, "H264"));
  EXPECT_TRUE(boxes_.Shown.empty()) << "layers set: no question; no failure: no box";
  EXPECT_EQ(Session().FailureCount, 0);
  for (const char* name : {"one", "two", "three"}) ExpectWatermarked(out_ + name + "_(new).mp4", "h264");
  EXPECT_EQ(Session().LastOutputFile, out_ + "three_(new).mp4");
  ASSERT_EQ(desktop_.Requests.size(), 1u);
  EXPECT_EQ(desktop_.Requests[0].kind, os::DesktopRequestKind::ShowFile);
  EXPECT_EQ(desktop_.Requests[0].target, out_ + "three_(new).mp4");
  EXPECT_EQ(sound_.Played.size(), 3u) << "one chime per finished file";
  EXPECT_FALSE(OutPut_form->isVisible());
  EXPECT_EQ(Form1->FFEncoder.TaskCount(), 0);
  EXPECT_EQ(OutPut_form->Main_Gauge->Progress(), 100);
  EXPECT_EQ(Form1->TrayIcon1->ImageIndex(), 10);

  Session().AfterDoneAction.SetIndex(5);  // Shut Down
  ASSERT_TRUE(RunWith(kAvi));
  for (const char* name : {"one", "two", "three"}) ExpectWatermarked(out_ + name + "_(new).avi", "mpeg4");
  ASSERT_EQ(desktop_.Requests.size(), 2u);
  EXPECT_EQ(desktop_.Requests[1].kind, os::DesktopRequestKind::ShutDown);

  Session().AfterDoneAction.SetIndex(0);
  ASSERT_TRUE(RunWith(kAvi));
  EXPECT_TRUE(QFile::exists(out_ + "one_(new_1).avi")) << "an existing output is never overwritten";
  ASSERT_EQ(boxes_.Shown.size(), 1u);
  EXPECT_EQ(boxes_.Shown[0].text, QStringLiteral("Watermarking process has finished!"));
  EXPECT_EQ(desktop_.Requests.size(), 2u);

  Session().AfterDoneAction.SetIndex(3);  // Exit and Open Destination Folder
  // The last output is gone when the run ends: the folder opens instead.
  Form1->FFEncoder.OnTerminate = [](const media::TTerminateInfo& info) {
    Form1->FFEncoderTerminate(info);
    if (info.TaskIndex == 2) QFile::remove(Session().LastOutputFile);
  };
  ASSERT_TRUE(RunWith(kAvi));
  ASSERT_EQ(desktop_.Requests.size(), 3u);
  EXPECT_EQ(desktop_.Requests[2].kind, os::DesktopRequestKind::OpenFolder);
  EXPECT_EQ(desktop_.Requests[2].target, out_);
  EXPECT_TRUE(Form1->Timer_close.isActive()) << "the program closes a second later";
  Form1->Timer_close.stop();
}

TEST_F(ConversionRun, OneFailingFileIsCountedAndTheOthersConvert) {
  ASSERT_NO_FATAL_FAILURE(AddFileGoneAtItsTurn());
  Form_log->Memo1->setPlainText("[error] from the libraries");

  Session().AfterDoneAction.SetIndex(2);
  ASSERT_TRUE(RunWith(kAvi));
  EXPECT_EQ(Session().FailureCount, 1);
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
  const QRect screen = Form_log->screen()->geometry();
  // Placed before it is shown, so by its size without the frame's margins.
  EXPECT_LE((Form_log->frameGeometry().center() - screen.center()).manhattanLength(), 8)
      << "the log window opens centred";
}

// Notes, when a box comes up, whether the program's windows are minimised.
class MinimisedAtBox : public os::MessageBoxHandler {
 public:
  MinimisedAtBox() : previous_(os::SetMessageBoxHandler(this)) {}
  ~MinimisedAtBox() override { os::SetMessageBoxHandler(previous_); }
  os::MessageAnswer Show(QWidget*, const os::MessageRequest& request) override {
    seen.push_back({Form1->isMinimized(), OutPut_form->isMinimized()});
    return os::FirstButton(request.buttons);
  }
  struct Windows {
    bool main, dialog;
  };
  std::vector<Windows> seen;

 private:
  os::MessageBoxHandler* previous_;
};

TEST_F(ConversionRun, AFailedFileBringsBackTheMinimisedProgramBeforeItsBox) {
  ASSERT_NO_FATAL_FAILURE(AddFileGoneAtItsTurn());
  // Minimised as a user does it, not sent to the tray, once the first file is done.
  Form1->FFEncoder.OnTerminate = [](const media::TTerminateInfo& info) {
    if (info.TaskIndex == 0 && info.Finished) {
      Form1->showMinimized();
      OutPut_form->showMinimized();
    }
    Form1->FFEncoderTerminate(info);
  };
  ASSERT_TRUE(app_test::showAndWaitExposed(*Form1));
  MinimisedAtBox boxes;
  ASSERT_TRUE(RunWith(kAvi));
  EXPECT_EQ(Session().FailureCount, 1);
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_FALSE(boxes.seen[0].main);
  EXPECT_FALSE(boxes.seen[0].dialog);
  EXPECT_FALSE(Form1->TrayIcon1->InTray());
  Form1->hide();
}

// The destination folder that the desktop cannot open is told in a real box;
// the run ends cleanly behind it while the user reads it.
TEST_F(ConversionRun, ADestinationTheDesktopRefusesIsToldInABoxOverTheEndingRun) {
  desktop_.Accept = false;
  Session().AfterDoneAction.SetIndex(2);  // Open Destination Folder
  Form1->FFEncoder.OnTerminate = [](const media::TTerminateInfo& info) {
    Form1->FFEncoderTerminate(info);
    if (info.TaskIndex == 2) QFile::remove(Session().LastOutputFile);  // the folder, not the file
  };
  os::MessageBoxHandler* recorder = os::SetMessageBoxHandler(nullptr);  // real boxes
  QStringList shown;
  QDeadlineTimer readFor;
  QTimer user;
  user.setInterval(10);
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    if (shown.isEmpty() || shown.back() != box->text()) {
      shown << box->text();
      readFor.setRemainingTime(300);
    }
    if (readFor.hasExpired()) box->button(QMessageBox::Ok)->click();
  });
  user.start();
  const bool ended = RunWith(kAvi);
  os::SetMessageBoxHandler(recorder);
  ASSERT_TRUE(ended);
  ASSERT_EQ(desktop_.Requests.size(), 1u);
  EXPECT_EQ(desktop_.Requests[0].kind, os::DesktopRequestKind::OpenFolder);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0], QStringLiteral("Can not open the folder:\n") + out_);
  EXPECT_FALSE(OutPut_form->isVisible());
  EXPECT_FALSE(Form1->FFEncoder.Working());
  EXPECT_EQ(Form1->FFEncoder.TaskCount(), 0);
}

}  // namespace
