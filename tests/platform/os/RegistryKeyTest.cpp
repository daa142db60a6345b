// The registry key file: names match regardless of case, values round-trip,
// and a deleted key is gone.

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/os/RegistryKey.h"

namespace {

// Two objects built from differently written paths must reach one file: what the first writes, the
// second reads and deletes, and the first then sees the key gone.
TEST(RegistryKeyTest, KeysMatchRegardlessOfCaseAndSeparator) {
  QTemporaryDir config;
  const os::RegistryKey written(config.path(), QStringLiteral("Software\\Microsoft\\Uninstall\\Product"));
  ASSERT_TRUE(written.WriteString(QStringLiteral("DisplayName"), QStringLiteral("The Product")));
  ASSERT_TRUE(written.WriteString(QStringLiteral("InstallLocation"), QStringLiteral("/opt/p/")));
  const os::RegistryKey read(config.path(), QStringLiteral("SOFTWARE/microsoft/UNINSTALL/product"));
  EXPECT_EQ(read.FilePath(), written.FilePath());
  EXPECT_TRUE(read.FilePath().startsWith(config.path() + "/registry/"));
  EXPECT_EQ(read.ReadString(QStringLiteral("displayname")), QStringLiteral("The Product"));
  EXPECT_EQ(read.ReadString(QStringLiteral("InstallLocation")), QStringLiteral("/opt/p/"));
  EXPECT_EQ(read.ReadString(QStringLiteral("Missing"), QStringLiteral("fallback")), QStringLiteral("fallback"));
  EXPECT_TRUE(read.Delete());
  EXPECT_FALSE(written.Exists());
  // Deleting a key that is not there counts as success, so a caller may repeat it.
  EXPECT_TRUE(read.Delete());  // already gone
}

TEST(RegistryKeyTest, KeyPathsStayInsideTheRegistryFolder) {
  QTemporaryDir config;
  // The ".." and "." parts are dropped rather than followed, and the rest is put in lower case.
  // What remains is escape and key, giving "registry/escape/key.ini".
  const os::RegistryKey key(config.path(), QStringLiteral("..\\..\\escape\\.\\Key"));
  EXPECT_EQ(key.FilePath(), config.path() + "/registry/escape/key.ini");
  // A line break in a value is refused, since the rest of it would stand as a line of its own in
  // the file.
  EXPECT_FALSE(key.WriteString(QStringLiteral("Value"), QStringLiteral("two\nlines")));

  // A NUL cuts a name short at the system: such a key is none, and writes nothing.
  for (const QString& path : {QStringLiteral("Software\\Product") + QChar(0) + QStringLiteral("Other"),
                              QStringLiteral("Software\\Pro\nduct"), QStringLiteral("Software\\Product\x7f")}) {
    SCOPED_TRACE(path.toStdString());
    // The constructor accepts a broken path; the refusal shows in the calls. Writing fails,
    // reading gives the fallback, and deleting succeeds because there is nothing to delete.
    const os::RegistryKey broken(config.path(), path);
    EXPECT_FALSE(broken.WriteString(QStringLiteral("Value"), QStringLiteral("x")));
    EXPECT_EQ(broken.ReadString(QStringLiteral("Value"), QStringLiteral("fallback")), QStringLiteral("fallback"));
    EXPECT_FALSE(broken.Exists());
    EXPECT_TRUE(broken.Delete());
    // Had the path been used up to its bad character, the write would have left a "software"
    // folder here.
    EXPECT_FALSE(QFileInfo::exists(config.path() + "/registry/software"));
  }
}

}  // namespace
