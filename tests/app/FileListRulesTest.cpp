/*
 * Checks the list's rules without a window: the refusal messages, the extension test, the dialog
 * filters, the folder scan, the geometry of the rows and the choice of the next entry after a
 * removal. The tests share no state and pass plain values, mostly from tables; only the folder
 * scan works on real files. The geometry cases rest on rows 81 pixels high, with a scroll offset
 * added to the mouse position.
 */
#include "app/FileListRules.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The paths need not exist, because the messages only count and print them.
TRefusalList Names(int count) {
  TRefusalList list;
  for (int i = 1; i <= count; ++i) list.Add(QStringLiteral("/v/bad%1.avi").arg(i));
  return list;
}

TEST(FileListRulesTest, UnrecognisedMessagesNameTheFirstNineAndTheCount) {
  // No names give an empty text, and a single name has a wording of its own with the count after
  // the colon. The dots appear only beyond nine names, so exactly nine must end without them.
  EXPECT_EQ(UnrecognisedMessage(Names(0)), "");
  EXPECT_EQ(UnrecognisedMessage(Names(1)), "Vestrel Pro does not recognizing file: 1\r\r/v/bad1.avi\r");
  QString nine;
  for (int i = 1; i <= 9; ++i) nine += QStringLiteral("/v/bad%1.avi\r").arg(i);
  EXPECT_EQ(UnrecognisedMessage(Names(11)), "Vestrel Pro does not recognizing files (11):\r\r" + nine + "......");
  EXPECT_EQ(UnrecognisedMessage(Names(9)), "Vestrel Pro does not recognizing files (9):\r\r" + nine);
}

TEST(FileListRulesTest, DuplicateMessages) {
  EXPECT_EQ(DuplicateMessage(Names(0)), "");
  EXPECT_EQ(DuplicateMessage(Names(1)),
            "Below file has been added to list, please don't repeat the adding.\r\r/v/bad1.avi\r");
  EXPECT_EQ(DuplicateMessage(Names(2)),
            "Below files have been added to list, please don't repeat the adding. (2):\r\r/v/bad1.avi\r/v/bad2.avi\r");
}

TEST(FileListRulesTest, FolderScanExtensionTestSearchesTheFilterText) {
  const QString filter = QString::fromLatin1(kVideoFileFilter);
  // The extension is searched for as plain text, without regard to case, so a mere beginning such
  // as ".v" is found. Only the last extension counts (".gz" for "e.tar.gz"), and a dot in a
  // folder's name is not an extension.
  const struct {
    const char* name;
    bool found;
  } cases[] = {{"/f/a.avi", true}, {"/f/A.AVI", true}, {"/f/b.Mp4", true}, {"/f/c.v", true},  // inside ".vob"
               {"/f/d.txt", false}, {"/f/noext", false}, {"/f/e.tar.gz", false}, {"/f/x.m2ts", true},
               {"/f.dir/noext", false}};
  for (const auto& c : cases) EXPECT_EQ(ExtensionInFilter(QString::fromLatin1(c.name), filter), c.found) << c.name;
}

TEST(FileListRulesTest, DialogFiltersMatchWithoutRegardToCase) {
  const QStringList filters = DialogNameFilters(QString::fromLatin1(kVideoFileFilter));
  ASSERT_EQ(filters.size(), 11);
  // The index counts from 1, as the subtraction shows.
  EXPECT_TRUE(filters[kAllFilesFilterIndex - 1].startsWith("All Files")) << filters.last().toStdString();
  // Turning "*.*" into "*" lets names without a dot, such as "README", match as well.
  EXPECT_EQ(CaseInsensitivePattern("*.*"), "*");
  const auto matches = [](const QString& pattern, const QString& name) {
    // The expression is built without a case option, so the pattern itself has to accept both
    // cases. It must match the whole name, which is why "clip.avi.txt" fails "*.avi".
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(CaseInsensitivePattern(pattern)))
        .match(name)
        .hasMatch();
  };
  EXPECT_TRUE(matches("*.avi", "Clip.AVI"));
  EXPECT_TRUE(matches("*.AVI", "clip.avi"));
  EXPECT_TRUE(matches("*.dvr-ms", "show.DVR-MS"));
  EXPECT_FALSE(matches("*.avi", "clip.avi.txt"));
  EXPECT_TRUE(matches("*.*", "README"));
}

TEST(FileListRulesTest, FolderCandidatesSkipSubFoldersAndDotNames) {
  QTemporaryDir dir;
  QDir d(dir.path());
  // A folder with a video's extension shows that folders are skipped for what they are, not for
  // their names.
  ASSERT_TRUE(d.mkdir("sub.mp4"));
  for (const char* name : {"b.mp4", ".hidden.mp4", "a.txt", "noext", "sub.mp4/inner.mp4"}) {
    QFile f(d.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QStringList names = FolderVideoCandidates(dir.path() + "/");
  // "a.txt" and "noext" stay in the result: this step does not test extensions, which leaves such
  // files to be refused and reported later. The names come sorted.
  EXPECT_EQ(names, QStringList({d.filePath("a.txt"), d.filePath("b.mp4"), d.filePath("noext")}));
}

TEST(FileListRulesTest, ScrollBarShowsFromSixEntries) {
  // The panel is 81 pixels per entry but at least 408 high: 5 entries need 405 and get 408, while
  // 6 need 486 and are the first to call for the bar.
  const struct {
    int count, height;
    bool shown;
  } cases[] = {{0, 408, false}, {5, 408, false}, {6, 486, true}, {100, 8100, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(ScrollPanelHeight(c.count), c.height) << c.count;
    EXPECT_EQ(ScrollBarShown(c.count), c.shown) << c.count;
  }
}

TEST(FileListRulesTest, PointsOnTheList) {
  EXPECT_EQ(EntryAt(0, 0, 3), 0);
  EXPECT_EQ(EntryAt(80, 0, 3), 0);
  EXPECT_EQ(EntryAt(81, 0, 3), 1);
  // Position 10 with a scroll of 162 is 172 from the top of the list, and 172 / 81 falls in row 2.
  EXPECT_EQ(EntryAt(10, 162, 3), 2);
  EXPECT_EQ(EntryAt(243, 0, 3), -1);  // below the last row
  EXPECT_EQ(EntryAt(5, 0, 0), -1);
  // The link covers x from 351 to 389 and y from 57 to 70 within its row. The scroll is added
  // first: 57 + 81 = 138 is again 57 in row 1. Likewise 220 is 58 in row 2, but 300 falls in row
  // 3, which a list of three does not have.
  const struct {
    int x, y, scroll;
    bool on;
  } links[] = {{351, 57, 0, true},   {389, 70, 0, true},  {350, 60, 0, false}, {390, 60, 0, false},
               {360, 56, 0, false},  {360, 71, 0, false}, {360, 138, 0, true}, {360, 57, 81, true},
               {360, 300, 0, false},  // below the list of three
               {360, 220, 0, true}};
  for (const auto& l : links) EXPECT_EQ(OnMoreLink(l.x, l.y, l.scroll, 3), l.on) << l.x << "," << l.y << "+" << l.scroll;
}

TEST(FileListRulesTest, RemovingSelectsTheNextOrThePrevious) {
  const struct {
    int count, selected, after;
  } cases[] = {{3, 2, 1}, {3, 0, 0}, {3, 1, 1}, {1, 0, -1}};
  for (const auto& c : cases) {
    std::vector<TList_item> list(size_t(c.count));
    // Each entry is named after its old position, so it can be recognised after the others have
    // moved up.
    for (int i = 0; i < c.count; ++i) list[size_t(i)].FullPath = QString::number(i);
    // The entry expected to be selected is the one after the removed entry or, at the end of the
    // list, the one before. Removing 0 of 3 selects old entry 1, now at position 0; removing 2 of
    // 3 selects old entry 1, still at position 1.
    const QString next = c.after >= 0 ? QString::number(c.selected + 1 < c.count ? c.selected + 1 : c.selected - 1)
                                      : QString();
    EXPECT_EQ(RemoveEntry(list, c.selected), c.after);
    ASSERT_EQ(int(list.size()), c.count - 1);
    if (c.after >= 0) {
      EXPECT_EQ(list[size_t(c.after)].FullPath, next);
      EXPECT_EQ(list[size_t(c.after)].Marked, 1);
    }
  }
}

}  // namespace
