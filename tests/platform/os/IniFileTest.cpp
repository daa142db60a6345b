/*
 * Drives the reading and writing of single INI values against a real file in a temporary folder.
 * The tests lay down exact bytes with the fixture's helpers, call the functions through its short
 * wrappers, then compare the value read back and often the whole file. The byte comparison is what
 * shows that comments, line endings and broken lines survive a write. The last test turns to the
 * clearing of leftovers from interrupted writes and judges it by the folder's listing.
 */
#include "platform/os/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  QString path() const { return dir_.filePath(QStringLiteral("Setup.ini")); }
  // Opened without the Text flag, so "\r\n" and stray bytes reach the disk unchanged. The file is
  // closed when f goes out of scope, before the code under test opens it. A failed ASSERT here
  // leaves this helper, not the calling test.
  void writeFile(const QByteArray& bytes) const {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A missing file and an empty one both give an empty array, so a test that cares about the
  // difference must check the file itself.
  QByteArray readFile() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The fallback is a text no test file holds, which keeps "key missing" apart from "key present
  // but empty".
  QString read(const char* section, const char* key, const char* fallback = "<default>") const {
    return os::ReadIniString(path(), QLatin1String(section), QLatin1String(key), QLatin1String(fallback));
  }
  bool write(const char* section, const char* key, const QString& value) const {
    return os::WriteIniString(path(), QLatin1String(section), QLatin1String(key), value);
  }

  // Each test has its own fixture and so its own folder, which is deleted with the fixture.
  QTemporaryDir dir_;
};

TEST_F(IniFileTest, MissingFileGivesDefaultAndWritingCreatesIt) {
  EXPECT_EQ(read("Setup", "Snap"), "<default>");
  ASSERT_TRUE(write("Setup", "Snap", QStringLiteral("BMP")));
  EXPECT_EQ(readFile(), "[Setup]\nSnap=BMP\n");
  EXPECT_EQ(read("Setup", "Snap"), "BMP");
  // The section exists by now, so the second key joins it and no second "[Setup]" header appears.
  ASSERT_TRUE(write("Setup", "Sound", QStringLiteral("0")));
  EXPECT_EQ(readFile(), "[Setup]\nSnap=BMP\nSound=0\n");
  // The write went through a temporary file that is gone now.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Setup.ini")});
}

const QByteArray kHandEdited =
    "; edited by hand\r\n"
    "[Other]\r\n"
    "Snap=from another section\r\n"
    "\r\n"
    "[SETUP]\r\n"
    "  snap =  BMP  \r\n"
    "Date=2011-01-01\r\n"
    "\r\n"
    "[Tail]\r\n"
    "x=1\r\n";

TEST_F(IniFileTest, HandEditedFileIsReadWithoutRegardToCaseOrBlanks) {
  writeFile(kHandEdited);
  EXPECT_EQ(read("Setup", "Snap"), "BMP");
  EXPECT_EQ(read("setup", "DATE"), "2011-01-01");
  EXPECT_EQ(read("Other", "Snap"), "from another section");
  EXPECT_EQ(read("Setup", "x"), "<default>");  // belongs to [Tail]
}

TEST_F(IniFileTest, WritingKeepsEveryOtherLineAsItWas) {
  writeFile(kHandEdited);
  // The line "  snap =  BMP  " is replaced as a whole: it takes the caller's spelling of the key
  // and loses its blanks, but keeps its "\r\n". The header stays "[SETUP]".
  ASSERT_TRUE(write("Setup", "Snap", QStringLiteral("JPEG")));
  // A new key goes after the last entry of its section and before the blank line, so the gap ahead
  // of "[Tail]" stays where it was.
  ASSERT_TRUE(write("Setup", "ThreadMode", QStringLiteral("5")));
  EXPECT_EQ(readFile(), QByteArray("; edited by hand\r\n"
                                   "[Other]\r\n"
                                   "Snap=from another section\r\n"
                                   "\r\n"
                                   "[SETUP]\r\n"
                                   "Snap=JPEG\r\n"
                                   "Date=2011-01-01\r\n"
                                   "ThreadMode=5\r\n"
                                   "\r\n"
                                   "[Tail]\r\n"
                                   "x=1\r\n"));
}

TEST_F(IniFileTest, MalformedLinesAreSkippedAndKept) {
  const QByteArray malformed =
      "garbage without equals\n"
      "[Setup\n"
      "Snap=ignored, no section yet\n"
      "[Setup]\n"
      "just words\n"
      "=no key\n"
      "Date=a=b\n"
      "logo=\n"
      "\xff\xfe binary\n"
      "[Setup]\n"
      "Sound=second copy of the section\n"
      "Date=unfinished";
  writeFile(malformed);
  // "[Setup" lacks its closing bracket and opens no section, so the Snap line below it belongs to
  // none.
  EXPECT_EQ(read("Setup", "Snap"), "<default>");
  // The line splits at its first '=', which leaves "a=b" as the value. The later "Date=unfinished"
  // sits in the second copy of the section and does not count.
  EXPECT_EQ(read("Setup", "Date"), "a=b");
  EXPECT_EQ(read("Setup", "logo"), "");  // present and empty is not missing
  EXPECT_EQ(read("Setup", "Sound"), "<default>");  // only the first copy of a section counts
  ASSERT_TRUE(write("Setup", "Snap", QStringLiteral("BMP")));
  const QByteArray after = readFile();
  // The 6 is the length of "logo=\n", so everything up to and including that line must be
  // unchanged. Where the new line lands relative to the binary line is left open.
  EXPECT_TRUE(after.startsWith(malformed.left(malformed.indexOf("logo=\n") + 6)));
  // The last line had no line feed and must not gain one.
  EXPECT_TRUE(after.endsWith("Date=unfinished"));
  EXPECT_EQ(read("Setup", "Snap"), "BMP");
}

TEST_F(IniFileTest, UnreadableFileGivesDefaultsAndIsNeverOverwritten) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Setup.ini")));  // a folder cannot be read as a file
  EXPECT_EQ(read("Setup", "Snap"), "<default>");
  EXPECT_FALSE(write("Setup", "Snap", QStringLiteral("BMP")));
  // The folder still standing shows that the failed write did not put a file in its place.
  EXPECT_TRUE(QFileInfo(path()).isDir());
}

// A write that a read would not find again is refused, and the file stays.
TEST_F(IniFileTest, WhatWouldNotReadBackIsRefused) {
  writeFile("[Setup]\nSnap=BMP\n");
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Setup", "logo", "a\nSnap=JPEG"},  // a value with a line break
      {"Setup", "logo", "a\rb"},
      {"Setup", "lo\ngo", "x"},  // a key with a line break
      {"Setup", "Snap\n[Other]\nSnap", "x"},
      {"Setup", "a=b", "x"},  // would read as the key "a"
      {"Setup", "[Other]", "x"},  // would read as a section
      {"Setup", " logo", "x"},  // blanks at an end are dropped on reading
      {"Setup", "logo\t", "x"},
      {"Set]up", "logo", "x"},  // a section ends at its first ']'
      {"Set\nup", "logo", "x"},
      {" Setup", "logo", "x"},
  };
  // All cases run against the one file written above. This works because a refused write leaves it
  // alone; a single accepted write would upset the cases after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " / " + c.key);
    EXPECT_FALSE(write(c.section, c.key, QString::fromLatin1(c.value)));
    EXPECT_EQ(readFile(), "[Setup]\nSnap=BMP\n");
  }
}

// A write cut off where the file system holds no unnamed temporary file
// leaves "Setup.ini.XXXXXX"; only such files go, nothing that merely looks alike.
TEST_F(IniFileTest, InterruptedWritesLeftoversAreRemovedAndNothingElse) {
  writeFile("[Setup]\nSnap=BMP\n");
  QDir folder(dir_.path());
  const auto make = [&](const char* name) {
    QFile f(folder.filePath(QLatin1String(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  };
  // Both names end in six letters or digits with capitals and small letters mixed; these two are
  // to be removed.
  make("Setup.ini.uqBEQc");
  make("Setup.ini.A1b2C3");
  // Each name misses in one way: wrong length, a hyphen, another base name, another case of the
  // base name, or six characters without a mix of capitals and small letters.
  for (const char* kept : {"Setup.ini.bak", "Setup.ini.1234567", "Setup.ini.ab-cde", "Other.ini.abcdef", "setup.ini.abcdef",
                            "Setup.ini.backup", "Setup.ini.old123", "Setup.ini.BACKUP"})
    make(kept);
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath(QStringLiteral("keep"));
  {
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // "Linked" and "Folder" would pass by name, being six letters of mixed case. What must save them
  // is that one is a link and the other a directory.
  ASSERT_TRUE(QFile::link(outside, folder.filePath(QStringLiteral("Setup.ini.Linked"))));
  ASSERT_TRUE(folder.mkdir(QStringLiteral("Setup.ini.Folder")));

  os::RemoveInterruptedIniWrites(path());

  QStringList left = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  // This sort puts capitals before small letters, which is the order of the expected text:
  // "Setup.ini.BACKUP" comes ahead of "Setup.ini.ab-cde".
  left.sort();
  EXPECT_EQ(left.join(' ').toStdString(),
            "Other.ini.abcdef Setup.ini Setup.ini.1234567 Setup.ini.BACKUP Setup.ini.Folder Setup.ini.Linked "
            "Setup.ini.ab-cde Setup.ini.backup Setup.ini.bak Setup.ini.old123 setup.ini.abcdef");
  EXPECT_TRUE(QFile::exists(outside));
  EXPECT_EQ(readFile(), "[Setup]\nSnap=BMP\n");
}

}  // namespace
