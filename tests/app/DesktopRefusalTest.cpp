// What the desktop cannot open (a web page, the output or snapshot folder,
// the last written file, the About box's addresses) is told in a box that
// names it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

#include "app/AboutForm.h"
#include "compose/Session.h"
#include "app/MainForm.h"
#include "app/OutputForm.h"
#include "app/Windows.h"
#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Real program windows over a temporary folder, with recorders in place of the desktop and the
// message boxes. Members are destroyed in reverse order, so the windows go first, while the
// recorders and the folder still exist.
class DesktopRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(windows_.Create(folder_.path()));
    ASSERT_TRUE(QDir().mkpath(folder_.path() + QStringLiteral("videos")));
    written_ = folder_.path() + QStringLiteral("videos/clip_(new).avi");
    QFile file(written_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written after the windows were created, so the addresses the cases expect have to be read
    // from the file later than that.
    folder_.writeSetup(
        "[Setup]\r\nProductPage=https://pages.example/product\r\nSupportPage=https://pages.example/help\r\n"
        "LatestPage=https://pages.example/latest\r\nOutputDIR=/srv/videos/\r\nSnapDIR=/srv/pictures/\r\n");
    Session().LastOutputFile.clear();
    // From here on the recorder notes each request and answers that it failed; a test that wants
    // success sets this back to true.
    desktop_.Accept = false;
  }
  // The session outlives the fixture, so what a test changed in it is reset here for the next one.
  void TearDown() override {
    Session().LastOutputFile.clear();
    Session().AfterDoneAction.SetIndex(2);
    Session().StopRequested = false;
  }

  app_test::ProgramFolder folder_;
  QString written_;
  os::DesktopRecorder desktop_;
  os::MessageBoxRecorder boxes_;
  ProgramWindows windows_;
};

// The run's end with "Open Destination Folder" chosen.
void EndARun() {
  Session().AfterDoneAction.SetIndex(2);
  Session().StopRequested = false;
  // Calls the end-of-run handler directly with default info, so no file is encoded.
  Form1->FFEncoderTerminate(media::TTerminateInfo{});
  // Keeps a timer left running by the handler from firing during a later case.
  OutPut_form->Timer2.stop();
}

TEST_F(DesktopRefusal, EachRequestTheDesktopRefusesIsToldWithItsAddressOrPath) {
  // Known texts for the two About cases at the end of the table, which look for them in the box.
  ABOUT_Form->Label4->setText(QStringLiteral("https://home.example/"));
  ABOUT_Form->Label5->setText(QStringLiteral("help@home.example"));
  // `lastOutput` picks whether the session knows a last written file; the same action then names
  // that file instead of the folder. `named` is only a part of the expected text, because the
  // written file lies in a temporary folder whose path differs from run to run.
  const struct {
    const char* name;
    std::function<void()> act;
    bool lastOutput;
    const char* named;
  } cases[] = {
      {"help content", [] { Form1->HelpContent1->trigger(); }, false, "https://pages.example/product"},
      {"support", [] { Form1->Support1->trigger(); }, false, "https://pages.example/help"},
      {"product info", [] { Form1->ProductPage1->trigger(); }, false, "https://pages.example/product"},
      {"latest version", [] { Form1->ZarvButton3Click(); }, false, "https://pages.example/latest"},
      {"find target, no run yet", [] { Form1->ZarvButton2Click(); }, false, "/srv/videos/"},
      {"find target after a run", [] { Form1->ZarvButton2Click(); }, true, "videos/clip_(new).avi"},
      {"snapshot folder", [] { Form1->Openoutputfolder1->trigger(); }, false, "/srv/pictures/"},
      {"destination after a run", EndARun, false, "/srv/videos/"},
      {"destination file after a run", EndARun, true, "videos/clip_(new).avi"},
      {"About home page", [] { ABOUT_Form->Label4Click(); }, false, "https://home.example/"},
      {"About mail", [] { ABOUT_Form->Label5Click(); }, false, "help@home.example"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both recorders are emptied for each case, so the counts of one below belong to this action
    // alone.
    boxes_.Shown.clear();
    desktop_.Requests.clear();
    Session().LastOutputFile = c.lastOutput ? written_ : QString();
    c.act();
    // Fatal checks, since element 0 is read next.
    ASSERT_EQ(desktop_.Requests.size(), 1u);
    ASSERT_EQ(boxes_.Shown.size(), 1u);
    const os::MessageRequest& box = boxes_.Shown[0];
    EXPECT_EQ(box.caption, QStringLiteral("Tips"));
    EXPECT_EQ(box.buttons, os::MessageButtons::Ok);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Can not "))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QLatin1String(c.named))) << box.text.toStdString();
  }
}

// The recorder isn't emptied between the actions, so the five of them must add up to five
// requests.
TEST_F(DesktopRefusal, WhatTheDesktopOpensNeedsNoBox) {
  desktop_.Accept = true;
  Form1->HelpContent1->trigger();
  Form1->ZarvButton2Click();
  Form1->Openoutputfolder1->trigger();
  EndARun();
  ABOUT_Form->Label5Click();
  EXPECT_EQ(desktop_.Requests.size(), 5u);
  EXPECT_TRUE(boxes_.Shown.empty());
}

}  // namespace
