#include "app/DisplayPath.h"

#include <gtest/gtest.h>

struct ShortenCase {
  const char* path;
  int limit;
  const char* shown;
};

TEST(ShortenDisplayPathTest, FoldsInnerFoldersUntilThePathFits) {
  const ShortenCase cases[] = {
      // 45 characters: unchanged.
      {"/home/user/Videos/holiday/summer/clip0001.avi", 45, "/home/user/Videos/holiday/summer/clip0001.avi"},
      // 50 characters: the first pass gives 48, the second folds two folders.
      {"C:/Video/Holiday/Summer/2010/clip_of_the_beach.avi", 45, "C:/Video/Holiday/../clip_of_the_beach.avi"},
      {"/home/user/Videos/Holiday/Summer/2010/beach.avi", 45, "/home/user/Videos/Holiday/Summer/../beach.avi"},
      // Folds until only the outermost folder is left, then cuts.
      {"/a/b/c/d/a_long_file_name_of_a_video_clip_recorded.avi", 45,
       "/../a_long_file_name_of_a_video_clip_recorded.."},
      // A long file name with no folders to fold is cut to the limit plus "..".
      {"D:/a_very_long_file_name_that_goes_on_and_on_and_on_forever.avi", 45,
       "D:/a_very_long_file_name_that_goes_on_and_on_.."},
      // A folder starting with a dot is never folded: the pass that meets it
      // gives up, and the path is cut.
      {"/home/user/.cache/clips/a_long_name_for_a_video_file.mp4", 45,
       "/home/user/.cache/a_long_name_for_a_video_fil.."},
      // The progress text's limit.
      {"/media/archive/2010/Holiday/Summer/Beach/day_one/clip_of_the_beach.avi", 63,
       "/media/archive/2010/Holiday/Summer/../clip_of_the_beach.avi"},
      {"short.avi", 3, "sho.."},
  };
  for (const ShortenCase& c : cases) {
    const QString shown = ShortenDisplayPath(QString::fromUtf8(c.path), c.limit);
    EXPECT_EQ(shown.toStdString(), c.shown) << c.path;
    EXPECT_LE(shown.size(), c.limit + 2) << c.path;
  }
}

TEST(ShortenDisplayPathTest, DefaultLimitIsFortyFiveCharacters) {
  const QString path = QStringLiteral("/home/user/Videos/Holiday/Summer/2010/beach.avi");
  EXPECT_EQ(ShortenDisplayPath(path), ShortenDisplayPath(path, 45));
}
