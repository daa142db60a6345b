// The wizard's pages and buttons driven as a user would.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"
#include "platform/ui/Theme.h"
#include "platform/ui/WindowPlacement.h"
#include "setup/InstallFolders.h"
#include "setup/SetupForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/setup/support/Screens.h"
#include "tests/setup/support/TempHome.h"

namespace {

using setup::SetupForm;
using setup::SetupPage;

// These settings are built before main creates the QApplication. That works because SmallIcons
// only fills byte arrays and makes no pixmap or widget.
const setup::SetupSettings kSettings{QStringLiteral("https://home.test/"), QStringLiteral("Publisher"),
                                      setup_test::SmallIcons()};
// The cancel test compares this text whole, so the bare \r line breaks and the spacing must match
// the form's question to the character.
constexpr const char* kExitQuestion =
    "Exit Setup is not complete,If you exit now, the program will not be installed.\r"
    "You may run setup again another time to complete the installation.\rExit Setup?";

// Each test starts with a wizard already on screen at its first page, built for a user who is not
// an administrator. A test that needs another user, payload or pause builds its own form in place
// of that one.
class SetupFormTest : public ::testing::Test {
 protected:
  // The program's dark palette goes on first, so the white page checked later must come from the
  // form itself. The window has to be exposed before the tests send it mouse clicks.
  void SetUp() override {
    QApplication::setPalette(ui::theme::Palette());
    form = std::make_unique<SetupForm>(payload.archive(), home.env, kSettings, 0);
    // Quitting only raises a counter, so the test goes on and can check that it happened exactly
    // once.
    form->OnQuit = [this] { ++quits; };
    ASSERT_TRUE(app_test::showAndWaitExposed(*form));
  }
  // A real click is sent, so a disabled Next button leaves the page unchanged, just as it would
  // for a user.
  void next() { QTest::mouseClick(form->NextButton, Qt::LeftButton); }
  // The five clicks pass Licence, Destination, MenuFolder and Tasks to reach Ready, with the
  // licence accepted on the way because Next is disabled until then. The ASSERT returns from this
  // helper only; a calling test runs on after a failure here.
  void toReadyPage() {
    next();
    form->AcceptRadio->setChecked(true);
    next();
    next();
    next();
    next();
    ASSERT_EQ(form->Page(), SetupPage::Ready);
  }
  // True once the page is no longer Installing, whether the install succeeded or failed, so
  // callers must still check which page came next. A quit also ends the wait, since an install
  // cancelled with Yes ends without the last page. False after 20 seconds.
  bool waitInstalled() {
    return app_test::waitFor([&] { return form->Page() != SetupPage::Installing || quits > 0; }, 20000);
  }

  // Members are destroyed in reverse order, so the form goes before the recorders, the payload and
  // the temporary home it was built from. Keep the form declared below them.
  setup_test::TempHome home;
  setup_test::TestPayload payload{setup_test::SmallProduct()};
  // Shown lists the message boxes the form raised, and Answers holds the replies they get, in
  // order.
  os::MessageBoxRecorder boxes;
  os::DesktopRecorder desktop;
  std::unique_ptr<SetupForm> form;
  int quits = 0;
};

TEST_F(SetupFormTest, NonAdministratorWalksThroughEveryPageAndInstallsIntoTheDataFolder) {
  // The folder is made after SetUp built the form, yet the menu page must list it, so the form has
  // to read the applications folder later than in its constructor.
  QDir().mkpath(home.env.applications + "/Tools");
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Setup-Quindle Watermark Velmor"));
  EXPECT_EQ(form->size(), QSize(496, 362));
  const QRect screen = form->screen()->geometry();
  EXPECT_EQ(form->frameGeometry().topLeft(),
            screen.topLeft() + ui::CentredTopLeft(screen.size(), form->frameGeometry().size()))
      << "opens centred";
  // White pages, as the program's dark palette would not give them.
  EXPECT_EQ(form->grab().toImage().pixelColor(form->width() - 4, form->height() / 2), QColor(Qt::white));
  EXPECT_FALSE(form->BackButton->isVisible());
  setup_test::SaveScreen(*form, "setup-0-welcome");

  next();
  ASSERT_EQ(form->Page(), SetupPage::Licence);
  EXPECT_TRUE(form->DeclineRadio->isChecked());
  EXPECT_FALSE(form->NextButton->isEnabled());
  EXPECT_EQ(form->LicenceMemo->toPlainText(), QStringLiteral("licence text"));
  form->AcceptRadio->setChecked(true);
  EXPECT_TRUE(form->NextButton->isEnabled());
  setup_test::SaveScreen(*form, "setup-1-licence");

  next();
  ASSERT_EQ(form->Page(), SetupPage::Destination);
  EXPECT_EQ(form->Edit1->text(), setup::UserDestination(home.env));
  EXPECT_TRUE(form->FreeSpaceLabel->text().startsWith(QStringLiteral("Space available: ")));
  // A relative path gives no free space figure, and the label must go blank instead of keeping the
  // last number.
  form->Edit1->setText(QStringLiteral("relative"));
  EXPECT_EQ(form->FreeSpaceLabel->text(), QString());
  // The default folder is put back because the rest of the test installs into whatever this box
  // holds.
  form->Edit1->setText(setup::UserDestination(home.env));
  setup_test::SaveScreen(*form, "setup-2-destination");

  next();
  ASSERT_EQ(form->Page(), SetupPage::MenuFolder);
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("Quindle Watermark Velmor"));
  ASSERT_EQ(form->ListBox3->count(), 1);
  // Picking a folder puts its name in front of the product's: "Tools" and "Quindle Watermark
  // Velmor" become "Tools/Quindle Watermark Velmor".
  form->ListBox3->setCurrentRow(0);
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("Tools/Quindle Watermark Velmor"));
  form->NoShortcutsCheck->setChecked(true);
  EXPECT_FALSE(form->Edit2->isEnabled());
  EXPECT_FALSE(form->ListBox3->isEnabled());
  // The box is cleared again because the test later expects a menu entry under Tools.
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
  // The folder really written: the data folder's product folder, once.
  const QString folder = home.env.home + "/.local/share/Quindle Watermark Velmor/";
  // The path is spelled out instead of being taken from InstallFolderFor, so a product name
  // appended twice would show up here.
  EXPECT_EQ(form->SummaryDestination->text(), folder);
  EXPECT_EQ(form->SummaryMenuFolder->text(), QStringLiteral("Tools/Quindle Watermark Velmor"));
  EXPECT_TRUE(form->SummaryDesktopIcon->isVisible());
  setup_test::SaveScreen(*form, "setup-5-ready");

  next();
  ASSERT_TRUE(waitInstalled());
  ASSERT_EQ(form->Page(), SetupPage::Completing);
  EXPECT_EQ(form->InstallFolder(), folder);
  // Uninstall.txt is not among the payload's files, so the install itself must have written it.
  EXPECT_TRUE(QFileInfo::exists(folder + "Uninstall.txt"));
  EXPECT_TRUE(QFileInfo::exists(home.env.applications + "/Tools/Quindle Watermark Velmor/Uninstall.desktop"));
  // The bar counts files, so with the small product it ends at 10.
  EXPECT_EQ(form->ProgressBar1->value(), int(setup_test::SmallProduct().size()));
  EXPECT_FALSE(form->CancelButton->isVisible());
  EXPECT_EQ(form->NextButton->text(), QStringLiteral("Finish"));
  EXPECT_TRUE(boxes.Shown.empty());
  setup_test::SaveScreen(*form, "setup-7-completing");

  next();
  EXPECT_EQ(quits, 1);
  EXPECT_FALSE(form->isVisible());
  // LaunchCheck was not touched, so this single request also shows that the box starts ticked.
  ASSERT_EQ(desktop.Requests.size(), 1u);
  EXPECT_EQ(desktop.Requests[0].kind, os::DesktopRequestKind::StartProgram);
  EXPECT_EQ(desktop.Requests[0].target, folder + "Vestrel");
  EXPECT_EQ(desktop.Requests[0].workingFolder, folder);
}

TEST_F(SetupFormTest, AdministratorKeepsTheProgramsFolderAndFinishWithoutLaunchStartsNothing) {
  // SetUp built its form for a plain user, so that form goes before the flag changes and a new one
  // is built from the changed environment.
  form.reset();
  home.env.administrator = true;
  form = std::make_unique<SetupForm>(payload.archive(), home.env, kSettings, 0);
  form->OnQuit = [this] { ++quits; };
  ASSERT_TRUE(app_test::showAndWaitExposed(*form));
  toReadyPage();
  // programFiles is the "opt" folder inside the temporary home, so the administrator's install
  // needs no special rights.
  EXPECT_EQ(form->SummaryDestination->text(), home.env.programFiles + "/Quindle Watermark Velmor/");
  next();
  ASSERT_TRUE(waitInstalled());
  ASSERT_EQ(form->Page(), SetupPage::Completing);
  EXPECT_TRUE(QFileInfo::exists(setup::InstallFolderFor(setup::InitialDestination(home.env)) + "Vestrel"));
  form->LaunchCheck->setChecked(false);
  next();
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(desktop.Requests.empty());
}

TEST_F(SetupFormTest, ReadyPageHidesEachHeadingWithNothingUnderIt) {
  toReadyPage();
  // All the parts are seen visible first, so their absence later is due to the cleared choices.
  EXPECT_TRUE(form->SummaryMenuTitle->isVisible());
  EXPECT_TRUE(form->SummaryTasksTitle->isVisible());
  EXPECT_TRUE(form->SummaryIconsTitle->isVisible());
  EXPECT_TRUE(form->SummaryDesktopIcon->isVisible());

  // No desktop icon and no menu folder name: their headings go too.
  form->BackClick();
  form->DesktopIconCheck->setChecked(false);
  form->BackClick();
  // NoShortcutsCheck stays unticked: an empty name alone must be enough to drop the menu heading.
  form->Edit2->clear();
  next();
  next();
  ASSERT_EQ(form->Page(), SetupPage::Ready);
  setup_test::SaveScreen(*form, "setup-5-ready-bare");
  for (QLabel* hidden : {form->SummaryMenuTitle, form->SummaryMenuFolder, form->SummaryTasksTitle,
                         form->SummaryIconsTitle, form->SummaryDesktopIcon})
    EXPECT_FALSE(hidden->isVisible()) << hidden->text().toStdString();
  // isVisible is false for every label on a hidden page, so this check proves that the page is
  // showing and that the labels above were hidden one by one.
  EXPECT_TRUE(form->SummaryDestination->isVisible());
}

TEST_F(SetupFormTest, LicenceKeepsItsOwnLineBreaksAndFitsTheMemo) {
  // The build's licence text, as the real installer shows it.
  const QByteArray licence = setup_test::ReadAll(QStringLiteral(VESTREL_BUILD_DIR "/Updata.dat"));
  // ReadAll returns empty bytes for a file it can't open, so this also catches a licence that was
  // not built.
  ASSERT_FALSE(licence.isEmpty());
  std::vector<setup::PayloadSource> product = setup_test::SmallProduct();
  // The licence page shows the content of Updata.dat, so only that item is replaced.
  for (setup::PayloadSource& item : product)
    if (item.path == QLatin1String("Updata.dat")) item.content = licence;
  const setup_test::TestPayload withLicence(product);
  form = std::make_unique<SetupForm>(withLicence.archive(), home.env, kSettings, 0);
  ASSERT_TRUE(app_test::showAndWaitExposed(*form));
  next();
  ASSERT_EQ(form->Page(), SetupPage::Licence);
  form->grab();  // lays the memo's text out as painting does
  QCoreApplication::processEvents();
  const QTextDocument* doc = form->LicenceMemo->document();
  // Each newline starts one more block: "a\nb" has one newline and two blocks.
  EXPECT_EQ(doc->blockCount(), licence.count('\n') + 1);
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    EXPECT_EQ(b.layout()->lineCount(), 1) << "re-wrapped: " << b.text().toStdString();
  EXPECT_FALSE(form->LicenceMemo->horizontalScrollBar()->isVisible()) << "the longest line is cut";
  setup_test::SaveScreen(*form, "setup-1-licence-real");
}

TEST_F(SetupFormTest, CancelAsksAndNoStaysOnThePage) {
  // The test leaves the first page so that staying put can be told from going back to the start.
  next();
  boxes.Answers = {os::MessageAnswer::No};
  QTest::mouseClick(form->CancelButton, Qt::LeftButton);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].caption, QStringLiteral("Tip"));
  EXPECT_EQ(boxes.Shown[0].text, QString::fromLatin1(kExitQuestion));
  EXPECT_EQ(boxes.Shown[0].buttons, os::MessageButtons::YesNo);
  EXPECT_EQ(form->Page(), SetupPage::Licence);
  EXPECT_EQ(quits, 0);

  boxes.Answers = {os::MessageAnswer::Yes};
  // Closing the window asks as the Cancel button does, so a second box is counted, and Yes quits
  // once.
  form->close();
  EXPECT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(quits, 1);
}

TEST_F(SetupFormTest, YesWhileInstallingLetsTheInstallFinishThenEndsWithoutTheLastPage) {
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
  // Closing the window asks under "Tip", the Cancel button under "Tips".
  boxes.Answers = {os::MessageAnswer::No, os::MessageAnswer::Yes};
  // Answers are used in order: No for the close, which lets the install go on, then Yes for the
  // Cancel button.
  form->close();
  QTest::mouseClick(form->CancelButton, Qt::LeftButton);
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[0].caption, QStringLiteral("Tip"));
  EXPECT_EQ(boxes.Shown[1].caption, QStringLiteral("Tips"));
  ASSERT_TRUE(app_test::waitFor([&] { return quits > 0; }, 20000));
  EXPECT_NE(form->Page(), SetupPage::Completing);
  const QString folder = setup::UserDestination(home.env) + "/";
  EXPECT_TRUE(QFileInfo::exists(folder + "Uninstall.txt"));
  // This is the last file in payload order, so its presence shows that Yes did not cut the install
  // short.
  EXPECT_TRUE(QFileInfo::exists(folder + "Example/Protection/01.png"));
  EXPECT_TRUE(desktop.Requests.empty());
}

TEST_F(SetupFormTest, FolderThatCannotBeMadeReturnsToTheDestinationPageWithTheUsersOwnFolder) {
  // A plain file can't have a folder below it, so creating one fails whatever rights the test runs
  // with.
  ASSERT_TRUE(setup_test::WriteAll(home.path("plain-file"), "x"));
  next();
  form->AcceptRadio->setChecked(true);
  next();
  form->Edit1->setText(home.path("plain-file/below"));
  next();
  next();
  next();
  // This click is Install. The box is checked straight after it, without a wait, so the folder
  // error must be raised during the click.
  next();
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].caption, QStringLiteral("Setup"));
  EXPECT_TRUE(boxes.Shown[0].text.startsWith(QStringLiteral("Create folder failed ! \rPlease check")));
  EXPECT_EQ(form->Page(), SetupPage::Destination);
  EXPECT_EQ(form->Edit1->text(), setup::UserDestination(home.env));
}

TEST_F(SetupFormTest, FailedInstallShowsTheInstallErrorAndReturnsToTheDestinationPage) {
  // A folder already standing where the file Vestrun has to go makes the install fail part of the
  // way through.
  ASSERT_TRUE(QDir().mkpath(setup::InstallFolderFor(setup::UserDestination(home.env)) + "Vestrun"));
  toReadyPage();
  next();
  ASSERT_TRUE(waitInstalled());
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].caption, QStringLiteral("Setup"));
  EXPECT_TRUE(boxes.Shown[0].text.startsWith(QStringLiteral("An installation error has occurred.")));
  EXPECT_EQ(form->Page(), SetupPage::Destination);
  // Vestrel comes before Vestrun in the payload, so its absence shows that a failed install leaves
  // no earlier file of the program behind.
  EXPECT_FALSE(QFileInfo::exists(setup::InstallFolderFor(setup::UserDestination(home.env)) + "Vestrel"));
}

}  // namespace
