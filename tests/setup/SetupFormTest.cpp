// The wizard's pages and buttons driven as a user would.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"
#include "platform/ui/Theme.h"
#include "setup/InstallFolders.h"
#include "setup/SetupForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/setup/support/Screens.h"
#include "tests/setup/support/TempHome.h"

namespace {

using setup::SetupForm;
using setup::SetupPage;

const setup::SetupSettings kSettings{QStringLiteral("https://home.test/"), QStringLiteral("Publisher")};
// Compared in full, with the carriage returns that break its lines, so a change of wording or of a
// break fails the test.
constexpr const char* kExitQuestion =
    "Exit Setup is not complete,If you exit now, the program will not be installed.\r"
    "You may run setup again another time to complete the installation.\rExit Setup?";

// The form is declared after the home, the payload and the recorders, so it is destroyed before
// the things it works with.
class SetupFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setPalette(ui::theme::Palette());
    // The last argument is the pause per installed file; 0 lets the install run at full speed.
    form = std::make_unique<SetupForm>(payload.archive(), home.env, kSettings, 0);
    // Quitting is counted instead of carried out, so the tests can also see that it happens just
    // once.
    form->OnQuit = [this] { ++quits; };
    ASSERT_TRUE(app_test::showAndWaitExposed(*form));
  }
  void next() { QTest::mouseClick(form->NextButton, Qt::LeftButton); }
  // Accepts the licence on the way, as Next stays disabled without it. A failed ASSERT in here
  // returns from this helper but does not stop the calling test.
  void toReadyPage() {
    next();
    form->AcceptRadio->setChecked(true);
    next();
    next();
    next();
    next();
    ASSERT_EQ(form->Page(), SetupPage::Ready);
  }
  bool waitInstalled() {
    // Also stops on a quit, because an install that was cancelled while running ends without
    // moving on to another page.
    return app_test::waitFor([&] { return form->Page() != SetupPage::Installing || quits > 0; }, 20000);
  }

  setup_test::TempHome home;
  setup_test::TestPayload payload{setup_test::SmallProduct()};
  os::MessageBoxRecorder boxes;
  os::DesktopRecorder desktop;
  std::unique_ptr<SetupForm> form;
  int quits = 0;
};

TEST_F(SetupFormTest, NonAdministratorWalksThroughEveryPageAndInstallsIntoDocuments) {
  // Made before the menu page is reached, to give its list exactly one row.
  QDir().mkpath(home.env.applications + "/Tools");
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Setup-Quindle Watermark Velmor"));
  EXPECT_EQ(form->size(), QSize(496, 362));
  EXPECT_FALSE(form->BackButton->isVisible());
  setup_test::SaveScreen(*form, "setup-0-welcome");

  next();
  ASSERT_EQ(form->Page(), SetupPage::Licence);
  // Declining is preselected, so the user has to make a choice before Next is enabled.
  EXPECT_TRUE(form->DeclineRadio->isChecked());
  EXPECT_FALSE(form->NextButton->isEnabled());
  EXPECT_EQ(form->LicenceMemo->toPlainText(), QStringLiteral("licence text"));
  form->AcceptRadio->setChecked(true);
  EXPECT_TRUE(form->NextButton->isEnabled());
  setup_test::SaveScreen(*form, "setup-1-licence");

  next();
  ASSERT_EQ(form->Page(), SetupPage::Destination);
  // A user who is no administrator is offered the documents folder and not the programs folder.
  EXPECT_EQ(form->Edit1->text(), setup::DocumentsDestination(home.env));
  EXPECT_TRUE(form->FreeSpaceLabel->text().startsWith(QStringLiteral("Space available: ")));
  form->Edit1->setText(QStringLiteral("relative"));
  // The label follows the edit field on each change: a relative path has no free space to show,
  // and the text goes away at once.
  EXPECT_EQ(form->FreeSpaceLabel->text(), QString());
  // Puts the default back, as the summary and the install below rely on it.
  form->Edit1->setText(setup::DocumentsDestination(home.env));
  setup_test::SaveScreen(*form, "setup-2-destination");

  next();
  ASSERT_EQ(form->Page(), SetupPage::MenuFolder);
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("Quindle Watermark Velmor"));
  ASSERT_EQ(form->ListBox3->count(), 1);
  // Choosing a row rewrites the name as that folder plus the product name; the typed name is not
  // kept beside it.
  form->ListBox3->setCurrentRow(0);
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("Tools/Quindle Watermark Velmor"));
  // Without shortcuts, the name and the list have no use and are locked. Clearing the box unlocks
  // them, and the name chosen before is still used on the summary page.
  form->NoShortcutsCheck->setChecked(true);
  EXPECT_FALSE(form->Edit2->isEnabled());
  EXPECT_FALSE(form->ListBox3->isEnabled());
  form->NoShortcutsCheck->setChecked(false);
  EXPECT_TRUE(form->Edit2->isEnabled());
  setup_test::SaveScreen(*form, "setup-3-menu");

  next();
  ASSERT_EQ(form->Page(), SetupPage::Tasks);
  EXPECT_TRUE(form->DesktopIconCheck->isChecked());
  setup_test::SaveScreen(*form, "setup-4-tasks");
  next();
  ASSERT_EQ(form->Page(), SetupPage::Ready);
  EXPECT_EQ(form->NextButton->text(), QStringLiteral("Install"));
  // Just the end of the summary line is compared, so its leading label may change freely.
  EXPECT_TRUE(form->SummaryDestination->text().endsWith(setup::DocumentsDestination(home.env)));
  EXPECT_TRUE(form->SummaryMenuFolder->text().endsWith(QStringLiteral("Tools/Quindle Watermark Velmor")));
  EXPECT_TRUE(form->SummaryDesktopIcon->isVisible());
  setup_test::SaveScreen(*form, "setup-5-ready");

  next();
  ASSERT_TRUE(waitInstalled());
  ASSERT_EQ(form->Page(), SetupPage::Completing);
  const QString folder = setup::DocumentsDestination(home.env) + "/Quindle Watermark Velmor/";
  EXPECT_EQ(form->InstallFolder(), folder);
  EXPECT_TRUE(QFileInfo::exists(folder + "Uninstall.txt"));
  // Shows that the folder picked from the list, and not the default name, was used for the
  // shortcuts.
  EXPECT_TRUE(QFileInfo::exists(home.env.applications + "/Tools/Quindle Watermark Velmor/Uninstall.desktop"));
  // The bar advances one step per payload file, so at the end it stands at their number.
  EXPECT_EQ(form->ProgressBar1->value(), int(setup_test::SmallProduct().size()));
  // With the install done there is nothing left to cancel.
  EXPECT_FALSE(form->CancelButton->isVisible());
  EXPECT_EQ(form->NextButton->text(), QStringLiteral("Finish"));
  EXPECT_TRUE(boxes.Shown.empty());
  setup_test::SaveScreen(*form, "setup-7-completing");

  next();
  EXPECT_EQ(quits, 1);
  EXPECT_FALSE(form->isVisible());
  // Fatal, because the lines below index the first request. Finish asks for one start, with the
  // install folder as working folder, and the recorder keeps it for inspection.
  ASSERT_EQ(desktop.Requests.size(), 1u);
  EXPECT_EQ(desktop.Requests[0].kind, os::DesktopRequestKind::StartProgram);
  EXPECT_EQ(desktop.Requests[0].target, folder + "Vestrel");
  EXPECT_EQ(desktop.Requests[0].workingFolder, folder);
}

TEST_F(SetupFormTest, AdministratorKeepsTheProgramsFolderAndFinishWithoutLaunchStartsNothing) {
  // The fixture has already built a form for an ordinary user. It has to go, and the flag must be
  // set before the new one is built, for the administrator's default destination to appear.
  form.reset();
  home.env.administrator = true;
  form = std::make_unique<SetupForm>(payload.archive(), home.env, kSettings, 0);
  form->OnQuit = [this] { ++quits; };
  ASSERT_TRUE(app_test::showAndWaitExposed(*form));
  toReadyPage();
  EXPECT_TRUE(form->SummaryDestination->text().endsWith(setup::InitialDestination(home.env)));
  next();
  ASSERT_TRUE(waitInstalled());
  ASSERT_EQ(form->Page(), SetupPage::Completing);
  EXPECT_TRUE(QFileInfo::exists(setup::InstallFolderFor(setup::InitialDestination(home.env)) + "Vestrel"));
  // Clearing the box must suppress the start request, while Finish still quits once.
  form->LaunchCheck->setChecked(false);
  next();
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(desktop.Requests.empty());
}

TEST_F(SetupFormTest, CancelAsksAndNoStaysOnThePage) {
  next();
  // The recorder gives this answer in place of a user, so the click below returns without a real
  // dialog.
  boxes.Answers = {os::MessageAnswer::No};
  QTest::mouseClick(form->CancelButton, Qt::LeftButton);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  // The caption is "Tip" here but "Tips" while an install is running, which the next test checks.
  EXPECT_EQ(boxes.Shown[0].caption, QStringLiteral("Tip"));
  EXPECT_EQ(boxes.Shown[0].text, QString::fromLatin1(kExitQuestion));
  EXPECT_EQ(boxes.Shown[0].buttons, os::MessageButtons::YesNo);
  EXPECT_EQ(form->Page(), SetupPage::Licence);
  EXPECT_EQ(quits, 0);

  boxes.Answers = {os::MessageAnswer::Yes};
  // Closing the window takes the same route as Cancel: a second question is shown, and Yes quits.
  form->close();
  EXPECT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(quits, 1);
}

TEST_F(SetupFormTest, YesWhileInstallingLetsTheInstallFinishThenEndsWithoutTheLastPage) {
  // Replaces the fixture's form, which was built without a pause and would be done too soon.
  form.reset();
  // A pause per file long enough that Cancel lands while files are written.
  form = std::make_unique<SetupForm>(payload.archive(), home.env, kSettings, 30);
  form->OnQuit = [this] { ++quits; };
  ASSERT_TRUE(app_test::showAndWaitExposed(*form));
  toReadyPage();
  next();
  ASSERT_EQ(form->Page(), SetupPage::Installing);
  setup_test::SaveScreen(*form, "setup-6-installing");
  EXPECT_FALSE(form->NextButton->isVisible());
  boxes.Answers = {os::MessageAnswer::Yes};
  QTest::mouseClick(form->CancelButton, Qt::LeftButton);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].caption, QStringLiteral("Tips"));
  // Yes does not break off the install: the quit comes when the work has ended, so it has to be
  // waited for.
  ASSERT_TRUE(app_test::waitFor([&] { return quits > 0; }, 20000));
  // The wizard must not pass through its last page, which also means that no launch is offered.
  EXPECT_NE(form->Page(), SetupPage::Completing);
  const QString folder = setup::DocumentsDestination(home.env) + "/Quindle Watermark Velmor/";
  // The log and a payload file are there, so the answer left a complete install behind and not a
  // partial one that could not be removed.
  EXPECT_TRUE(QFileInfo::exists(folder + "Uninstall.txt"));
  EXPECT_TRUE(QFileInfo::exists(folder + "Example/Protection/01.png"));
  EXPECT_TRUE(desktop.Requests.empty());
}

TEST_F(SetupFormTest, FolderThatCannotBeMadeReturnsToTheDestinationPageWithDocuments) {
  ASSERT_TRUE(setup_test::WriteAll(home.path("plain-file"), "x"));
  next();
  form->AcceptRadio->setChecked(true);
  next();
  // A folder below a plain file cannot be made. The page accepts the text all the same; the
  // failure shows when the install begins.
  form->Edit1->setText(home.path("plain-file/below"));
  next();
  next();
  next();
  // The fourth click from the destination page is Install. The box is already there when it
  // returns, so no wait is needed, unlike for a failure while files are written.
  next();
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].caption, QStringLiteral("Setup"));
  EXPECT_TRUE(boxes.Shown[0].text.startsWith(QStringLiteral("Create folder failed ! \rPlease check")));
  EXPECT_EQ(form->Page(), SetupPage::Destination);
  // The unusable path is replaced by the documents destination, so the user can go on without
  // typing a new one.
  EXPECT_EQ(form->Edit1->text(), setup::DocumentsDestination(home.env));
}

TEST_F(SetupFormTest, FailedInstallShowsTheInstallErrorAndReturnsToTheDestinationPage) {
  // A folder with the name of a payload file lets the install begin and then makes it fail, unlike
  // the previous test, where it could not begin.
  ASSERT_TRUE(QDir().mkpath(setup::InstallFolderFor(setup::DocumentsDestination(home.env)) + "Vestrun"));
  toReadyPage();
  next();
  // Waits for the form to leave the Installing page, since this failure arises during the work and
  // not within the click.
  ASSERT_TRUE(waitInstalled());
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].caption, QStringLiteral("Setup"));
  EXPECT_TRUE(boxes.Shown[0].text.startsWith(QStringLiteral("An installation error has occurred.")));
  EXPECT_EQ(form->Page(), SetupPage::Destination);
  // The failed attempt must take back its own files, so the program is not left behind without its
  // uninstaller.
  EXPECT_FALSE(QFileInfo::exists(setup::InstallFolderFor(setup::DocumentsDestination(home.env)) + "Vestrel"));
}

}  // namespace
