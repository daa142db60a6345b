// The destination rules: install folder, free-space text, menu folders.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStorageInfo>
#include <gtest/gtest.h>

#include "setup/InstallFolders.h"
#include "tests/setup/support/TempHome.h"

namespace {

// The product folder is added unless the last part of the path already is that name, compared
// without regard to case. A name that merely begins with it, such as the one ending in " 2", gets
// the folder below it. The result ends in one slash, for "/" as well.
TEST(InstallFoldersTest, InstallFolderNestsTheProductFolderOnce) {
  const struct {
    const char* destination;
    const char* folder;
  } cases[] = {
      {"/opt/Quindle Watermark Velmor", "/opt/Quindle Watermark Velmor/"},
      {"/home/u/.local/share/Quindle Watermark Velmor/", "/home/u/.local/share/Quindle Watermark Velmor/"},
      {"/media/quindle watermark velmor", "/media/quindle watermark velmor/"},
      {"/home/u/Apps/", "/home/u/Apps/Quindle Watermark Velmor/"},
      {"/home/u/Quindle Watermark Velmor 2", "/home/u/Quindle Watermark Velmor 2/Quindle Watermark Velmor/"},
      {"/", "/Quindle Watermark Velmor/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(setup::InstallFolderFor(QString::fromUtf8(c.destination)), QString::fromUtf8(c.folder)) << c.destination;
}

TEST(InstallFoldersTest, DefaultDestinations) {
  // Gives the test made-up folders in place of the user's own, and the expected paths are built
  // from them.
  setup_test::TempHome home;
  EXPECT_EQ(setup::InitialDestination(home.env), home.env.programFiles + "/Quindle Watermark Velmor");
  // Per-user programs go into the XDG data folder, not the documents.
  EXPECT_EQ(setup::UserDestination(home.env), home.env.home + "/.local/share/Quindle Watermark Velmor");
}

TEST(InstallFoldersTest, FreeSpaceTextHasTwoDecimalsOfMegabytes) {
  // A megabyte is 1024 * 1024 bytes here, so 123456789 bytes are 117.737 MB, shown as 117.74.
  EXPECT_EQ(setup::FreeSpaceTextFromBytes(1024 * 1024 * 3 / 2), QStringLiteral("Space available: 1.50 MB"));
  EXPECT_EQ(setup::FreeSpaceTextFromBytes(123456789), QStringLiteral("Space available: 117.74 MB"));
  // Zero or a negative count gives no text at all rather than "0.00 MB".
  EXPECT_EQ(setup::FreeSpaceTextFromBytes(0), QString());
  EXPECT_EQ(setup::FreeSpaceTextFromBytes(-1), QString());
}

TEST(InstallFoldersTest, FreeSpaceIsThatOfTheNearestExistingFolder) {
  QTemporaryDir dir;
  const QString expected = setup::FreeSpaceTextFromBytes(QStorageInfo(dir.path()).bytesAvailable());
  // Checked first, because an empty expected text would turn into 0 and make the comparison below
  // say little.
  ASSERT_TRUE(QRegularExpression(QStringLiteral("^Space available: \\d+\\.\\d\\d MB$")).match(expected).hasMatch());
  // The count may move between two reads; the folder must be the same one.
  const auto megabytes = [](const QString& t) { return t.section(' ', 2, 2).toDouble(); };
  // None of the three last folders exists, so the space must be that of dir itself. The tolerance
  // of 64 MB leaves room for other programs writing meanwhile.
  EXPECT_NEAR(megabytes(setup::FreeSpaceText(dir.path() + "/not/made/yet")), megabytes(expected), 64.0);
  // Without a leading slash there is no folder to start from, and the text stays empty.
  for (const char* path : {"", "relative/folder", "Quindle Watermark Velmor", "C:\\Program Files"})
    EXPECT_EQ(setup::FreeSpaceText(QString::fromUtf8(path)), QString()) << path;
}

TEST(InstallFoldersTest, MenuFolderChoicesAreTheSortedSubfolders) {
  setup_test::TempHome home;
  for (const char* f : {"Tools", "accessories", "Games"}) QDir().mkpath(home.env.applications + '/' + f);
  // A plain file beside the folders, which must not turn up as a choice.
  ASSERT_TRUE(setup_test::WriteAll(home.env.applications + "/editor.desktop", "[Desktop Entry]\n"));
  // The order ignores case: by character codes "Games" would come before "accessories".
  EXPECT_EQ(setup::MenuFolderChoices(home.env.applications), (QStringList{"accessories", "Games", "Tools"}));
  EXPECT_EQ(setup::MenuFolderNameForChoice(QStringLiteral("Tools")), QStringLiteral("Tools/Quindle Watermark Velmor"));
}

}  // namespace
