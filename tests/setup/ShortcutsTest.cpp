// Desktop entries: the Exec and Path values survive any folder name.

#include <gtest/gtest.h>

#include "setup/Shortcuts.h"

namespace {

// Two layers apply. Quoting puts a backslash before a quote, backtick, dollar or backslash, then
// string escaping doubles every backslash. So $ becomes \$ and then \\$ in the file, and one
// backslash becomes four. A percent sign is doubled because a single one starts a field code. The
// C++ literals double each backslash once more.
TEST(ShortcutsTest, ExecArgumentsAreQuotedThenEscapedAsStrings) {
  const struct {
    const char* program;
    const char* execLine;
  } cases[] = {
      {"/opt/Quindle Watermark Velmor/Vestrel", "Exec=\"/opt/Quindle Watermark Velmor/Vestrel\""},
      {"/home/u/$HOME/V", "Exec=\"/home/u/\\\\$HOME/V\""},
      {"/home/u/100%/V", "Exec=\"/home/u/100%%/V\""},
      {"/home/u/say \"hi\"/V", "Exec=\"/home/u/say \\\\\"hi\\\\\"/V\""},
      {"/home/u/back\\slash/V", "Exec=\"/home/u/back\\\\\\\\slash/V\""},
      {"/home/u/`tick`/V", "Exec=\"/home/u/\\\\`tick\\\\`/V\""},
  };
  for (const auto& c : cases) {
    const QByteArray entry = setup::ProgramEntryText(QStringLiteral("Name"), QString::fromUtf8(c.program));
    // The added newline makes the match reach the end of the line, so trailing text would fail.
    EXPECT_TRUE(entry.contains(QByteArray(c.execLine) + '\n')) << c.program << "\n" << entry.toStdString();
  }
}

TEST(ShortcutsTest, ProgramEntryWorksInTheProgramsFolder) {
  const QByteArray entry =
      setup::ProgramEntryText(QStringLiteral("Quindle Watermark Velmor"), QStringLiteral("/opt/Q W/Vestrel"));
  // Path is a plain string, not a command line, so its blank stays unquoted. It is the program's
  // folder with the closing slash kept.
  EXPECT_EQ(entry,
            "[Desktop Entry]\nType=Application\nName=Quindle Watermark Velmor\nExec=\"/opt/Q W/Vestrel\"\n"
            "Path=/opt/Q W/\nTerminal=false\n");
}

TEST(ShortcutsTest, StringValuesEscapeLineBreaksAndALeadingBlank) {
  // Only a leading blank becomes \s, since readers strip blanks after the equals sign.
  EXPECT_EQ(setup::EscapeEntryValue(QStringLiteral(" a\\b\nc\td\r")), QStringLiteral("\\sa\\\\b\\nc\\td\\r"));
}

TEST(ShortcutsTest, AddressEntryIsAnApplicationThatOpensTheAddress) {
  // A menu lists application entries only; the address is one quoted argument.
  EXPECT_EQ(setup::AddressEntryText(QStringLiteral("Q Help"), QStringLiteral("https://home.test/a b?x=1%20$y")),
            "[Desktop Entry]\nType=Application\nName=Q Help\nExec=xdg-open \"https://home.test/a b?x=1%%20\\\\$y\"\n"
            "Terminal=false\n");
}

TEST(ShortcutsTest, EntriesCarryTheIconAndCategoriesWhenGiven) {
  const setup::EntryLooks looks{QStringLiteral("vestrel"), QStringLiteral("AudioVideo;Video;")};
  for (const QByteArray& entry : {setup::ProgramEntryText(QStringLiteral("Q"), QStringLiteral("/opt/Q/V"), looks),
                                  setup::AddressEntryText(QStringLiteral("Q"), QStringLiteral("https://q.test/"), looks)}) {
    EXPECT_TRUE(entry.endsWith("Terminal=false\nIcon=vestrel\nCategories=AudioVideo;Video;\n")) << entry.toStdString();
  }
  // Without looks the key is left out entirely, not written empty.
  EXPECT_FALSE(setup::ProgramEntryText(QStringLiteral("Q"), QStringLiteral("/opt/Q/V")).contains("Icon="));
}

}  // namespace
