// The numbers and texts the progress events show.

#include <gtest/gtest.h>

#include "app/RunProgress.h"

namespace {

// 12.5 becomes 12 and 13.5 becomes 14. A position past the total is held at 100, while a negative
// position or a total of zero or less gives no value at all.
TEST(RunProgress, CurrentPercentRoundsHalvesToEvenAndIgnoresUnknownTotals) {
  const struct {
    int64_t position, total;
    std::optional<int> percent;
  } cases[] = {
      {0, 1000, 0},      {125, 1000, 12}, {135, 1000, 14},         {1000, 1000, 100},
      {1500, 1000, 100}, {5, 0, {}},      {5, -3, {}},             {-200, 1000, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(CurrentPercent(c.position, c.total), c.percent) << c.position << "/" << c.total;
}

// Each finished task counts for 100 / count, and the current one adds its share: 50 / 4 + 2 * 100
// / 4 = 62.5, rounded to the even 62. The tray image is the number of full tens, so 99 still shows
// image 9 and only 100 shows 10.
TEST(RunProgress, OverallPercentAndTrayImage) {
  const struct {
    int current, index, count, overall, image;
  } cases[] = {
      {50, 2, 4, 62, 6},  // Round(12.5 + 50)
      {0, 0, 1, 0, 0},     {100, 0, 1, 100, 10}, {100, 2, 3, 100, 10},
      {50, 0, 3, 17, 1},   {99, 0, 1, 99, 9},
  };
  for (const auto& c : cases) {
    const int t = OverallPercent(c.current, c.index, c.count);
    EXPECT_EQ(t, c.overall) << c.current << " of task " << c.index << "/" << c.count;
    EXPECT_EQ(TrayImageIndex(t), c.image);
  }
  EXPECT_EQ(OverallPercent(100, 5, 3), 100) << "clamped";
}

// The task index counts from zero but is shown from one. Folders in the middle of the path give
// way first, so the file name survives.
TEST(RunProgress, TextShortensLongPathsTo63Characters) {
  EXPECT_EQ(ProgressText(0, 3, "/out/a_(new).avi"), QStringLiteral("Current Clip [1/3]: /out/a_(new).avi"));
  const QString longName = "/home/user/videos/holidays/2024/summer/beach/day-one_(new).avi";
  const QString shortened = ProgressText(1, 3, longName);
  EXPECT_LE(shortened.size(), 63);
  EXPECT_TRUE(shortened.startsWith("Current Clip [2/3]: /home/")) << shortened.toStdString();
  EXPECT_TRUE(shortened.endsWith("/day-one_(new).avi")) << shortened.toStdString();
  // There is no folder to drop here, so the text is cut after 63 characters and two dots are
  // added, making 65.
  const QString cut = ProgressText(0, 1, "/" + QString(80, 'x') + ".avi");
  EXPECT_EQ(cut.size(), 65);
  EXPECT_TRUE(cut.endsWith(".."));
}

TEST(RunProgress, TrayHintEndsWithTheWholeRunPercent) {
  const QString hint = TrayHint("Current Clip [3/4]: x.avi", "00:00:10", "??:??:??", 62);
  EXPECT_EQ(hint, QStringLiteral("Current Clip [3/4]: x.avi\nElapsed time:00:00:10\nRemaining time:??:??:??\n62 % Processed"));
}

// Times are in microseconds. 10 s for 25 of 100 leaves 10 * 75 / 25 = 30 s. At position 0 the
// result is -1, shown as question marks, and at the end the estimate passed in is returned
// unchanged.
TEST(RunProgress, RemainingTimeUndeterminedUntilTheGaugeMoves) {
  EXPECT_EQ(RemainingEstimate(3000000, 0, 100, 0), -1);
  EXPECT_EQ(RemainingText(-1), QStringLiteral("??:??:??"));
  EXPECT_EQ(RemainingEstimate(10000000, 25, 100, -1), 30000000);
  EXPECT_EQ(RemainingText(30000000), QStringLiteral("00:00:30"));
  EXPECT_EQ(RemainingEstimate(10000000, 100, 100, 7), 7) << "the last estimate stays";
}

// Only the count 1 takes the singular; 11 is there to catch a test on the last digit.
TEST(RunProgress, FailureSummaryIsSingularForOne) {
  EXPECT_EQ(FailureSummary(1), QStringLiteral("Please note: there is 1 file conversion failed."));
  EXPECT_EQ(FailureSummary(2), QStringLiteral("Please note: there are 2 files conversion failed."));
  EXPECT_EQ(FailureSummary(11), QStringLiteral("Please note: there are 11 files conversion failed."));
}

}  // namespace
