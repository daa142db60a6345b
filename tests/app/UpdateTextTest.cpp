/*
 * Checks how the text fetched from the update server becomes a decision, a list of downloads and
 * the paths they are saved under. ParseUpdateText compares the version on the first line with the
 * running one, then splits the rest into announcement, link and pairs of address and folder line.
 * The other tests take the smaller steps one at a time: version, folder, file name, target path,
 * the list of files and the progress text. Input that could lead outside the program folder must
 * be refused.
 */
#include "app/UpdateText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace update;

namespace {

// One server text and what parsing it must give. For NotNewer only the kind is compared, so the
// other fields stay empty there.
struct ParseCase {
  const char* name;
  QByteArray body;
  UpdateKind kind;
  QString announcement;
  QString link;
  std::vector<UpdateEntry> entries;
};

const QString kUrl1 = QStringLiteral("https://up.example/files/Vestrel_");
const QString kUrl2 = QStringLiteral("https://up.example/files/SDL.dll_");

// A body is a version line, the announcement, then after <download> pairs of lines: an address and
// the folder it goes to. The announcement ends where <download> starts, with any link cut out. In
// "See the page.\n<link>...\n<download>" the line break behind the link stays, which gives "See
// the page.\n\n". Invalid texts still carry the entries or link that were read.
std::vector<ParseCase> parseCases() {
  return {
      {"newer with two files", "3.1\nNew picture filters.\n<download>\n" + kUrl1.toLatin1() + "\nPREFIX__\n" +
                                   kUrl2.toLatin1() + "\nPREFIX__\\Data\n<end>\n",
       UpdateKind::Downloads, "New picture filters.\n", "", {{kUrl1, "PREFIX__"}, {kUrl2, "PREFIX__\\Data"}}},
      {"same version", "1.0\nNothing new.\n<download>\n<end>\n", UpdateKind::NotNewer, "", "", {}},
      {"older version", "0.9\nOld.\n<download>\n<end>\n", UpdateKind::NotNewer, "", "", {}},
      {"carriage returns make the version unreadable", "3.1\r\nNew.\r\n<download>\r\n<end>\r\n", UpdateKind::NotNewer,
       "", "", {}},
      {"version that is not a number", "three\nNew.\n<download>\n<end>\n", UpdateKind::NotNewer, "", "", {}},
      {"newer without download", "3.1\nJust news.\n", UpdateKind::NoDownload, "", "", {}},
      {"only a version line", "3.1", UpdateKind::NoDownload, "", "", {}},
      {"link wins over pairs", "3.1\nSee the page.\n<link>https://www.example.org/new\n<download>\n" +
                                   kUrl1.toLatin1() + "\nPREFIX__\n<end>\n",
       UpdateKind::Link, "See the page.\n\n", "https://www.example.org/new", {}},
      {"link that is no web address", "3.1\nRun it.\n<link>file:///bin/sh\n<download>\n<end>\n", UpdateKind::Invalid,
       "Run it.\n\n", "file:///bin/sh", {}},
      {"missing end reads to the end", "3.1\nNews.\n<download>\n" + kUrl1.toLatin1() + "\nPREFIX__\n",
       UpdateKind::Downloads, "News.\n", "", {{kUrl1, "PREFIX__"}}},
      {"stepping out of the program folder", "3.1\nNews.\n<download>\n" + kUrl1.toLatin1() + "\nPREFIX__..\\..\\etc\n<end>\n",
       UpdateKind::Invalid, "News.\n", "", {{kUrl1, "PREFIX__..\\..\\etc"}}},
      {"absolute folder", "3.1\nNews.\n<download>\n" + kUrl1.toLatin1() + "\nPREFIX__/etc\n<end>\n",
       UpdateKind::Invalid, "News.\n", "", {{kUrl1, "PREFIX__/etc"}}},
      {"drive folder", "3.1\nNews.\n<download>\n" + kUrl1.toLatin1() + "\nPREFIX__C:\\Windows\n<end>\n",
       UpdateKind::Invalid, "News.\n", "", {{kUrl1, "PREFIX__C:\\Windows"}}},
      {"address that is not http", "3.1\nNews.\n<download>\nftp://up.example/Vestrel_\nPREFIX__\n<end>\n",
       UpdateKind::Invalid, "News.\n", "", {{"ftp://up.example/Vestrel_", "PREFIX__"}}},
      {"file name that steps out", "3.1\nNews.\n<download>\nhttps://up.example/a/..\nPREFIX__\n<end>\n",
       UpdateKind::Invalid, "News.\n", "", {{"https://up.example/a/..", "PREFIX__"}}},
  };
}

}  // namespace

TEST(UpdateText, ReadsEachKindOfText) {
  for (const ParseCase& c : parseCases()) {
    SCOPED_TRACE(c.name);
    const UpdateText text = ParseUpdateText(c.body, QStringLiteral("1.0"));
    EXPECT_EQ(text.kind, c.kind);
    if (c.kind == UpdateKind::NotNewer) continue;
    EXPECT_EQ(text.announcement, c.announcement);
    EXPECT_EQ(text.link, c.link);
    // A different count must end the test here, as the loop below would otherwise read past the
    // end of the shorter list.
    ASSERT_EQ(text.entries.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
      EXPECT_EQ(text.entries[i].url, c.entries[i].url);
      EXPECT_EQ(text.entries[i].folderLine, c.entries[i].folderLine);
    }
  }
}

TEST(UpdateText, ReadsATextLongerThanOneBlockWhole) {
  // 200 lines of 28 bytes put <download> behind byte 5600, so a reader that stopped after 4096
  // bytes would find no entries and a shortened announcement.
  QByteArray body = "3.1\n";
  for (int i = 0; i < 200; ++i) body += "A line of the announcement.\n";
  body += "<download>\n" + kUrl1.toLatin1() + "\nPREFIX__\n<end>\n";
  ASSERT_GT(body.size(), 4096);
  const UpdateText text = ParseUpdateText(body, QStringLiteral("1.0"));
  EXPECT_EQ(text.kind, UpdateKind::Downloads);
  EXPECT_EQ(text.announcement.count(QLatin1Char('\n')), 200);
  ASSERT_EQ(text.entries.size(), 1u);
}

TEST(UpdateText, ComparesVersionsAsNumbers) {
  struct Case {
    const char* text;
    // The whole text must be a number with a decimal point. A leading space, a comma or a trailing
    // carriage return makes it 0, which is never newer than a real version.
    double value;
  } cases[] = {{"3.1", 3.1}, {"3", 3}, {"10.25", 10.25}, {"3.1\r", 0}, {" 3.1", 0}, {"3,1", 0}, {"", 0}, {"v3", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(ReadVersion(QString::fromLatin1(c.text)), c.value);
  }
  EXPECT_EQ(ParseUpdateText("3.0\nx\n", QStringLiteral("3.0")).kind, UpdateKind::NotNewer);
  // As text "10.0" would sort before "9.5"; as a number it is newer.
  EXPECT_EQ(ParseUpdateText("10.0\nx\n", QStringLiteral("9.5")).kind, UpdateKind::NoDownload);
}

// What follows PREFIX__ is the folder. One backslash at each end is dropped, the inner ones become
// slashes and a slash is added, so "PREFIX__Example\\User" gives "Example/User/". An empty string
// means the program folder itself, also for a line shorter than the prefix, while nullopt means
// the line is refused. Refused are dot parts, empty parts, slashes, colons and control characters
// such as a carriage return.
TEST(UpdateText, FolderLinesStayInsideTheProgramFolder) {
  struct Case {
    const char* line;
    std::optional<QString> folder;
  } cases[] = {
      {"PREFIX__", QString()},
      {"PREFIX__\\", QString()},
      {"PREF", QString()},
      {"PREFIX__Data", QStringLiteral("Data/")},
      {"PREFIX__\\Data\\", QStringLiteral("Data/")},
      {"PREFIX__Example\\User", QStringLiteral("Example/User/")},
      {"PREFIX__..", std::nullopt},
      {"PREFIX__Data\\..\\..", std::nullopt},
      {"PREFIX__.", std::nullopt},
      {"PREFIX__/etc", std::nullopt},
      {"PREFIX__\\\\server\\share", std::nullopt},
      {"PREFIX__Data\\\\x", std::nullopt},
      {"PREFIX__Data/x", std::nullopt},
      {"PREFIX__C:", std::nullopt},
      {"PREFIX__Data\r", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(FolderOfLine(QString::fromLatin1(c.line)), c.folder);
  }
}

// The name is what follows the last slash, and it is not percent-decoded: "a%0d" stays as it is.
// An empty name, a name of dots, or one with a backslash or colon gives nullopt.
TEST(UpdateText, FileNamesAreSingleSafeNames) {
  struct Case {
    const char* url;
    std::optional<QString> name;
  } cases[] = {
      {"https://up.example/files/Vestrel_", QStringLiteral("Vestrel_")},
      {"https://up.example/SDL.dll_", QStringLiteral("SDL.dll_")},
      {"https://up.example/files/", std::nullopt},
      {"https://up.example/x", std::nullopt},  // the updater would drop its only character
      {"https://up.example/..", std::nullopt},
      {"https://up.example/a\\..\\b", std::nullopt},
      {"https://up.example/a%0d", QStringLiteral("a%0d")},
      {"https://up.example/C:x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(FileNameOfUrl(QString::fromLatin1(c.url)), c.name);
  }
  // The target is program folder, entry folder and file name joined: "/opt/v/" + "Data/" +
  // "SDL.dll_". If the folder is refused, there is no target at all.
  EXPECT_EQ(TargetOfEntry(QStringLiteral("/opt/v/"), {kUrl2, QStringLiteral("PREFIX__\\Data")}),
            QStringLiteral("/opt/v/Data/SDL.dll_"));
  EXPECT_EQ(TargetOfEntry(QStringLiteral("/opt/v/"), {kUrl2, QStringLiteral("PREFIX__..")}), std::nullopt);
}

// Each line ends with CR LF, the last one too, and the program's name comes first even when no
// files follow.
TEST(UpdateText, UpdateListIsTheProgramThenEachFileWithCrLf) {
  EXPECT_EQ(UpdateListBytes(QStringLiteral("Vestrel"),
                            {QStringLiteral("/opt/v/Vestrel_"), QStringLiteral("/opt/v/Data/SDL.dll_")}),
            QByteArray("Vestrel\r\n/opt/v/Vestrel_\r\n/opt/v/Data/SDL.dll_\r\n"));
  EXPECT_EQ(UpdateListBytes(QStringLiteral("Vestrel"), {}), QByteArray("Vestrel\r\n"));
}

// 1 of 200 is 0.5 and goes to 0, 3 of 200 is 1.5 and goes to 2, 5 of 200 is 2.5 and also goes to
// 2. Rounding can show 100 % before the end, as with 1023 of 1024. A maximum of 0 gives "0 %" and
// must not divide.
TEST(UpdateText, GaugeTextRoundsHalvesToEven) {
  struct Case {
    qint64 value, maximum;
    const char* text;
  } cases[] = {{0, 100, "0 %"},   {1, 200, "0 %"},   {3, 200, "2 %"},     {5, 200, "2 %"}, {7, 200, "4 %"},
               {1023, 1024, "100 %"}, {1, 3, "33 %"}, {2, 3, "67 %"}, {100, 100, "100 %"}, {0, 0, "0 %"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GaugeText(c.value, c.maximum), QString::fromLatin1(c.text));
  }
}
