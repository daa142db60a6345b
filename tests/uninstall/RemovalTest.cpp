// Removal by the install log: a clean uninstall, what stays, and logs that
// try to reach anything else.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "platform/os/RegistryKey.h"
#include "setup/InstallFolders.h"
#include "setup/InstallLog.h"
#include "setup/MadeOutside.h"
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
  uninstall::RemovalScope scope(const QStringList& lines = {}) const {
    return uninstall::ScopeFor(folder + "Vestrun", home.env, lines);
  }
  void removeAll(const QStringList& lines) {
    const uninstall::RemovalScope s = scope(lines);
    for (qsizetype i = 1; i < lines.size(); ++i) uninstall::RemoveLine(lines[i], s);
  }

  setup_test::TempHome home;
  setup_test::TestPayload payload{setup_test::SmallProduct()};
  std::unique_ptr<setup::Installer> installer;
  QString folder;
};

TEST_F(RemovalTest, UninstallRemovesItsOwnProgramLastAndLeavesNoEmptyFolders) {
  install();
  const auto lines = uninstall::ReadInstallLog(folder + "Uninstall.txt");
  ASSERT_TRUE(lines);
  const uninstall::RemovalScope s = scope(*lines);
  uninstall::RemoveUninstallEntry(home.env.configHome);
  for (qsizetype i = 1; i < lines->size(); ++i) uninstall::RemoveLine((*lines)[i], s);
  EXPECT_EQ(Tree(folder), QStringList{"Vestrun"});
  uninstall::RemoveOwnProgram(*lines, s);
  EXPECT_EQ(Tree(home.env.documents), QStringList{});
  EXPECT_TRUE(QFileInfo(home.env.documents).isDir());
  EXPECT_EQ(Tree(home.env.configHome), QStringList{});
  EXPECT_FALSE(QFileInfo::exists(home.env.desktop + "/Quindle Watermark Velmor.desktop"));
  EXPECT_FALSE(QFileInfo::exists(home.env.applications + "/Quindle Watermark Velmor"));
  EXPECT_TRUE(QFileInfo(home.env.applications).isDir());  // protected, even when empty
  EXPECT_TRUE(QFileInfo(home.env.desktop).isDir());
}

TEST_F(RemovalTest, UserPicturesStayWithTheirFolders) {
  install();
  ASSERT_TRUE(WriteAll(folder + "Example/Love/mine.png", "my picture"));
  ASSERT_TRUE(WriteAll(folder + "Example/User/mine.png", "my own clip art"));
  ASSERT_TRUE(WriteAll(folder + "OutputVideo/out.mp4", "converted"));
  const QStringList lines = *uninstall::ReadInstallLog(folder + "Uninstall.txt");
  removeAll(lines);
  uninstall::RemoveOwnProgram(lines, scope(lines));
  EXPECT_EQ(Tree(folder), (QStringList{"Example/", "Example/Love/", "Example/Love/mine.png", "Example/User/",
                                       "Example/User/mine.png", "OutputVideo/", "OutputVideo/out.mp4"}));
}

// The menu entry lies three folders deep. Once its own folder is gone, Sub and then Mine are empty
// and go too, and the walk ends at the applications folder. Other is just as empty but does not
// lie on that path, so it must survive.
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
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(QDir(home.env.dataHome).exists());
  EXPECT_TRUE(QDir(home.env.home).exists());
}

TEST_F(RemovalTest, IconAndMenuFilesGoWithTheFoldersTheyAloneFilled) {
  // Another program's icon shares the theme folders.
  const QString other = home.env.dataHome + "/icons/hicolor/48x48/apps/other.png";
  ASSERT_TRUE(WriteAll(other, "other icon"));
  install();
  for (const QString& file : setup_test::DesktopIntegrationFiles(home.env))
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
  removeAll(*uninstall::ReadInstallLog(folder + "Uninstall.txt"));
  for (const QString& file : setup_test::DesktopIntegrationFiles(home.env))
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
  ASSERT_TRUE(WriteAll(home.env.desktop + "/Sub/Quindle Watermark Velmor.desktop", "keep"));
  ASSERT_TRUE(WriteAll(home.env.home + "/Quindle Watermark Velmor.desktop", "keep"));
  const QString other = home.env.applications + "/Other/";
  for (const char* name : {"Help.desktop", "Uninstall.desktop", "Quindle Watermark Velmor.desktop"})
    ASSERT_TRUE(WriteAll(other + name, "another program's entry"));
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
      home.env.desktop + "/Sub/Quindle Watermark Velmor.desktop",
      home.env.home + "/Quindle Watermark Velmor.desktop",
      other + "Help.desktop",
      other + "Uninstall.desktop",
      other + "Quindle Watermark Velmor.desktop",
      "<SDIR>" + other,
      otherIcon,
      "<DIR>" + home.env.dataHome + "/icons/hicolor/48x48/apps",
      "<SDIR>" + home.env.dataHome + "/",
      "<SDIR>" + home.env.configHome + "/",
      folder + "Vestrun",
      folder + "Vestrun" + QChar(0),
      folder + "Vestrun" + QChar(0) + "x",
      folder + "Vestrun" + QChar(0x1b),
      folder + "Vestrun" + QChar(0x85),
      "<DIR>" + folder + "Data" + QChar(0),
      "<SDIR>" + folder + QChar(0x7f),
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
                              home.env.home + "/.bashrc", folder + "Vestrun", other + "Help.desktop",
                              other + "Uninstall.desktop", other + "Quindle Watermark Velmor.desktop",
                              home.env.desktop + "/Sub/Quindle Watermark Velmor.desktop",
                              home.env.home + "/Quindle Watermark Velmor.desktop", folder + "Data", otherIcon})
    EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
}

// Lines appended to the log file itself, read back as the uninstaller reads them.
TEST_F(RemovalTest, AppendedLinesReachNeitherTheOwnProgramNorAnotherProgramsMenu) {
  install();
  const QString other = home.env.applications + "/Other/";
  for (const char* name : {"Help.desktop", "Uninstall.desktop", "Quindle Watermark Velmor.desktop"})
    ASSERT_TRUE(WriteAll(other + name, "another program's entry"));
  QFile log(folder + "Uninstall.txt");
  ASSERT_TRUE(log.open(QIODevice::Append));
  log.write(QByteArray((folder + "Vestrun").toLocal8Bit() + '\0' + "\r\n"));
  for (const char* name : {"Quindle Watermark Velmor.desktop", "Help.desktop", "Uninstall.desktop"})
    log.write((other + name).toLocal8Bit() + "\r\n");
  log.write(("<SDIR>" + other).toLocal8Bit() + "\r\n");
  log.close();

  removeAll(*uninstall::ReadInstallLog(folder + "Uninstall.txt"));
  EXPECT_EQ(Tree(folder), QStringList{"Vestrun"});
  EXPECT_EQ(Tree(other), (QStringList{"Help.desktop", "Quindle Watermark Velmor.desktop", "Uninstall.desktop"}));
  EXPECT_FALSE(QFileInfo::exists(home.env.applications + "/Quindle Watermark Velmor"));
}

// Outside the install folder the record decides, not the entry's name: an
// entry the install wrote under any name goes, a logged one it did not write stays.
TEST_F(RemovalTest, OutsideTheInstallFolderOnlyWhatTheInstallRecordedIsRemoved) {
  install();
  const QString menu = home.env.applications + "/Quindle Watermark Velmor/";
  ASSERT_TRUE(WriteAll(menu + "Renamed entry.desktop", "written by the install"));
  const os::RegistryKey key(home.env.configHome, QLatin1String(setup::kUninstallKey));
  setup::MadeOutside made = *setup::ReadMadeOutside(key);
  made.files.push_back(menu + "Renamed entry.desktop");
  setup::WriteMadeOutside(key, made);
  ASSERT_TRUE(WriteAll(menu + "Mine.desktop", "the user's"));

  removeAll(*uninstall::ReadInstallLog(folder + "Uninstall.txt") +
            QStringList{menu + "Renamed entry.desktop", menu + "Mine.desktop", "<SDIR>" + menu});
  EXPECT_EQ(Tree(menu), QStringList{"Mine.desktop"});
  EXPECT_FALSE(QFileInfo::exists(home.env.desktop + "/Quindle Watermark Velmor.desktop"));
}

// An earlier version recorded nothing in its uninstall entry: its desktop
// entry and the menu folder that starts this uninstaller still go, and
// nothing else outside the install folder.
TEST_F(RemovalTest, EarlierInstallWithoutARecordIsRemovedByWhatProvesItsOwn) {
  install();
  const os::RegistryKey key(home.env.configHome, QLatin1String(setup::kUninstallKey));
  ASSERT_TRUE(key.Delete());
  ASSERT_TRUE(key.WriteString(QStringLiteral("InstallLocation"), folder));
  ASSERT_FALSE(setup::ReadMadeOutside(key));
  const QString other = home.env.applications + "/Other/";
  for (const char* name : {"Help.desktop", "Uninstall.desktop", "Quindle Watermark Velmor.desktop"})
    ASSERT_TRUE(WriteAll(other + name, "another program's entry"));
  ASSERT_TRUE(WriteAll(home.env.desktop + "/Sub/Quindle Watermark Velmor.desktop", "keep"));

  removeAll(*uninstall::ReadInstallLog(folder + "Uninstall.txt") +
            QStringList{other + "Help.desktop", other + "Uninstall.desktop", "<SDIR>" + other,
                        home.env.desktop + "/Sub/Quindle Watermark Velmor.desktop"});
  EXPECT_EQ(Tree(folder), QStringList{"Vestrun"});
  EXPECT_FALSE(QFileInfo::exists(home.env.desktop + "/Quindle Watermark Velmor.desktop"));
  EXPECT_FALSE(QFileInfo::exists(home.env.applications + "/Quindle Watermark Velmor"));
  EXPECT_EQ(Tree(other), (QStringList{"Help.desktop", "Quindle Watermark Velmor.desktop", "Uninstall.desktop"}));
  EXPECT_TRUE(QFileInfo::exists(home.env.desktop + "/Sub/Quindle Watermark Velmor.desktop"));
}

TEST_F(RemovalTest, LinksInsideTheInstallFolderAreRemovedNotFollowed) {
  install();
  const QString victims = home.path("victims");
  ASSERT_TRUE(WriteAll(victims + "/file", "keep"));
  ASSERT_TRUE(QFile::link(victims + "/file", folder + "Data/file-link"));
  const uninstall::RemovalStep step = uninstall::RemoveLine(folder + "Data/file-link", scope());
  EXPECT_EQ(step.kind, RemovalKind::File);
  // isSymLink() looks at the link itself, whereas exists() follows it and would also be false for
  // a link left dangling.
  EXPECT_FALSE(QFileInfo(folder + "Data/file-link").isSymLink());
  EXPECT_EQ(setup_test::ReadAll(victims + "/file"), "keep");
}

TEST_F(RemovalTest, LogWithoutItsExactHeaderIsRefused) {
  const QString log = home.path("Uninstall.txt");
  EXPECT_FALSE(uninstall::ReadInstallLog(log)) << "missing";
  // In turn: an empty file, a blank first line, wrong letter case, a trailing blank before the
  // line break, and another product's header. Each has to give no list at all, not an empty one.
  for (const QByteArray& text : {QByteArray(), QByteArray("\r\n"), QByteArray("quindle watermark velmor uninstall\r\n"),
                                 QByteArray("Quindle Watermark Velmor Uninstall \r\n/x\r\n"),
                                 QByteArray("Other Product Uninstall\r\n")}) {
    ASSERT_TRUE(WriteAll(log, text));
    EXPECT_FALSE(uninstall::ReadInstallLog(log)) << text.toStdString();
  }
  ASSERT_TRUE(WriteAll(log, "Quindle Watermark Velmor Uninstall\r\n"));
  // The header alone is a valid log. It comes back as a single line without its line break, so
  // removeAll() would have nothing to do.
  EXPECT_EQ(uninstall::ReadInstallLog(log), QStringList{"Quindle Watermark Velmor Uninstall"});
}

}  // namespace
