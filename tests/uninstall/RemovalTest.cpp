// Removal by the install log: a clean uninstall, what stays, and logs that
// try to reach anything else.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "platform/os/RegistryKey.h"
#include "setup/InstallFolders.h"
#include "setup/InstallLog.h"
#include "setup/Installer.h"
#include "setup/MenuFiles.h"
#include "setup/ProductNames.h"
#include "tests/setup/support/TempHome.h"
#include "uninstall/Removal.h"

namespace {

using setup_test::Tree;
using setup_test::WriteAll;
using uninstall::RemovalKind;

const setup::SetupSettings kSettings{QStringLiteral("https://home.test/"), QStringLiteral("Publisher"),
                                      setup_test::SmallIcons()};

class RemovalTest : public ::testing::Test {
 protected:
  // Installs the small product with the menu folder `menuName`.
  void install(const QString& menuName = QStringLiteral("Quindle Watermark Velmor")) {
    setup::InstallChoices c;
    c.destination = setup::UserDestination(home.env);
    c.menuFolderName = menuName;
    installer = std::make_unique<setup::Installer>(payload.archive(), home.env, kSettings, c);
    ASSERT_EQ(installer->Run(), setup::InstallState::Done);
    folder = installer->InstallFolder();
  }
  uninstall::RemovalScope scope() const { return uninstall::ScopeFor(folder + "Vestrun", home.env); }
  void removeAll(const QStringList& lines) {
    const uninstall::RemovalScope s = scope();
    for (qsizetype i = 1; i < lines.size(); ++i) uninstall::RemoveLine(lines[i], s);
  }

  setup_test::TempHome home;
  setup_test::TestPayload payload{setup_test::SmallProduct()};
  std::unique_ptr<setup::Installer> installer;
  QString folder;
};

TEST_F(RemovalTest, UninstallLeavesOnlyItsOwnProgramAndTheFoldersTheLogDoesNotList) {
  install();
  const auto lines = uninstall::ReadInstallLog(folder + "Uninstall.txt");
  ASSERT_TRUE(lines);
  removeAll(*lines);
  EXPECT_EQ(Tree(folder), (QStringList{"Example/", "Example/User/", "Vestrun"}));
  EXPECT_FALSE(QFileInfo::exists(home.env.desktop + "/Quindle Watermark Velmor.desktop"));
  EXPECT_FALSE(QFileInfo::exists(home.env.applications + "/Quindle Watermark Velmor"));
  EXPECT_TRUE(QFileInfo(home.env.applications).isDir());  // protected, even when empty
  EXPECT_TRUE(QFileInfo(home.env.desktop).isDir());
}

TEST_F(RemovalTest, UserPicturesStayWithTheirFolders) {
  install();
  ASSERT_TRUE(WriteAll(folder + "Example/Love/mine.png", "my picture"));
  removeAll(*uninstall::ReadInstallLog(folder + "Uninstall.txt"));
  EXPECT_EQ(Tree(folder), (QStringList{"Example/", "Example/Love/", "Example/Love/mine.png", "Example/User/", "Vestrun"}));
}

TEST_F(RemovalTest, MenuFolderWalkRemovesEmptyParentsUpToTheApplicationsFolder) {
  install(QStringLiteral("Mine/Sub/Quindle Watermark Velmor"));
  ASSERT_TRUE(QDir().mkpath(home.env.applications + "/Other"));
  removeAll(*uninstall::ReadInstallLog(folder + "Uninstall.txt"));
  EXPECT_EQ(Tree(home.env.applications), QStringList{"Other/"});
}

TEST_F(RemovalTest, InstallFolderWalkStopsAtProtectedFolders) {
  install();
  // Without its own program the install folder empties: the walk takes the
  // product's folders and stops at the data folder.
  ASSERT_TRUE(QFile::remove(folder + "Vestrun"));
  removeAll(*uninstall::ReadInstallLog(folder + "Uninstall.txt"));
  EXPECT_EQ(Tree(folder), (QStringList{"Example/", "Example/User/"}));
  ASSERT_TRUE(QDir(folder + "Example").removeRecursively());
  removeAll({"header", "<SDIR>" + folder});
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(QDir(home.env.dataHome).exists());
  EXPECT_TRUE(QDir(home.env.home).exists());
}

TEST_F(RemovalTest, IconAndMenuFilesGoWithTheFoldersTheyAloneFilled) {
  // Another program's icon shares the theme folders.
  const QString other = home.env.dataHome + "/icons/hicolor/48x48/apps/other.png";
  ASSERT_TRUE(WriteAll(other, "other icon"));
  install();
  for (const QString& file : setup::DesktopIntegrationFiles(home.env))
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
  removeAll(*uninstall::ReadInstallLog(folder + "Uninstall.txt"));
  for (const QString& file : setup::DesktopIntegrationFiles(home.env))
    EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
  EXPECT_EQ(Tree(home.env.dataHome + "/icons"), (QStringList{"hicolor/", "hicolor/48x48/", "hicolor/48x48/apps/",
                                                             "hicolor/48x48/apps/other.png"}));
  EXPECT_FALSE(QFileInfo::exists(home.env.dataHome + "/desktop-directories"));
  EXPECT_FALSE(QFileInfo::exists(home.env.configHome + "/menus"));
  EXPECT_TRUE(QDir(home.env.configHome).exists());
}

TEST_F(RemovalTest, TamperedLinesTouchNothingOutsideTheProduct) {
  install();
  const QString victims = home.path("victims");
  ASSERT_TRUE(WriteAll(victims + "/file", "keep"));
  ASSERT_TRUE(QDir().mkpath(victims + "/empty"));
  ASSERT_TRUE(QDir().mkpath(victims + "/walk/empty"));
  ASSERT_TRUE(WriteAll(home.env.desktop + "/other.desktop", "keep"));
  ASSERT_TRUE(WriteAll(home.env.applications + "/other.desktop", "keep"));
  ASSERT_TRUE(WriteAll(home.env.applications + "/Quindle Watermark Velmor/other.desktop", "keep"));
  ASSERT_TRUE(WriteAll(home.env.home + "/.bashrc", "keep"));
  const QString otherIcon = home.env.dataHome + "/icons/hicolor/48x48/apps/other.png";
  ASSERT_TRUE(WriteAll(otherIcon, "keep"));
  ASSERT_TRUE(QFile::link(victims, folder + "Data/escape"));
  ASSERT_TRUE(QFile::link(victims + "/file", folder + "Data/file-link"));
  const QStringList victimTree = Tree(victims);

  const QStringList tampered = {
      victims + "/file",
      folder + "../../../victims/file",
      folder + "Data/../../../../victims/file",
      folder + "Data/escape/file",
      folder + "Data/escape/walk/empty",
      "<DIR>" + victims + "/empty",
      "<DIR>" + folder + "Data/escape/empty",
      "<DIR>" + folder + "../../../victims/empty",
      "<SDIR>" + victims + "/walk/empty/",
      "<SDIR>" + folder + "Data/escape/walk/empty/",
      "<SDIR>" + home.env.home + "/",
      "<SDIR>" + home.env.applications + "/",
      home.env.desktop + "/other.desktop",
      home.env.applications + "/other.desktop",
      home.env.applications + "/Quindle Watermark Velmor/other.desktop",
      home.env.home + "/.bashrc",
      otherIcon,
      "<DIR>" + home.env.dataHome + "/icons/hicolor/48x48/apps",
      "<SDIR>" + home.env.dataHome + "/",
      "<SDIR>" + home.env.configHome + "/",
      folder + "Vestrun",
      "relative/path",
      "",
  };
  const uninstall::RemovalScope s = scope();
  for (const QString& line : tampered)
    EXPECT_EQ(uninstall::ClassifyLine(line, s).kind, RemovalKind::Refused) << line.toStdString();
  removeAll(QStringList{"header"} + tampered);

  EXPECT_EQ(Tree(victims), victimTree);
  EXPECT_EQ(setup_test::ReadAll(victims + "/file"), "keep");
  for (const QString& kept : {home.env.desktop + "/other.desktop", home.env.applications + "/other.desktop",
                              home.env.applications + "/Quindle Watermark Velmor/other.desktop",
                              home.env.home + "/.bashrc", otherIcon, folder + "Vestrun"})
    EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
}

TEST_F(RemovalTest, LinksInsideTheInstallFolderAreRemovedNotFollowed) {
  install();
  const QString victims = home.path("victims");
  ASSERT_TRUE(WriteAll(victims + "/file", "keep"));
  ASSERT_TRUE(QFile::link(victims + "/file", folder + "Data/file-link"));
  const uninstall::RemovalStep step = uninstall::RemoveLine(folder + "Data/file-link", scope());
  EXPECT_EQ(step.kind, RemovalKind::File);
  EXPECT_FALSE(QFileInfo(folder + "Data/file-link").isSymLink());
  EXPECT_EQ(setup_test::ReadAll(victims + "/file"), "keep");
}

TEST_F(RemovalTest, LogWithoutItsExactHeaderIsRefused) {
  const QString log = home.path("Uninstall.txt");
  EXPECT_FALSE(uninstall::ReadInstallLog(log)) << "missing";
  for (const QByteArray& text : {QByteArray(), QByteArray("\r\n"), QByteArray("quindle watermark velmor uninstall\r\n"),
                                 QByteArray("Quindle Watermark Velmor Uninstall \r\n/x\r\n"),
                                 QByteArray("Other Product Uninstall\r\n")}) {
    ASSERT_TRUE(WriteAll(log, text));
    EXPECT_FALSE(uninstall::ReadInstallLog(log)) << text.toStdString();
  }
  ASSERT_TRUE(WriteAll(log, "Quindle Watermark Velmor Uninstall\r\n"));
  EXPECT_EQ(uninstall::ReadInstallLog(log), QStringList{"Quindle Watermark Velmor Uninstall"});
}

}  // namespace
