// Pads and scales that keep the source's shape inside the chosen frame.

#include <gtest/gtest.h>

#include "app/OutputOptions.h"

namespace {

struct SizeCase {
  const char* name;
  int sw, sh, tw, th;
  bool standard;
  int r, s;
  const char* pad;
  const char* aspect;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class FrameSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FrameSize, PadKeepsTheSourceShape) {
  const SizeCase& c = GetParam();
  // In the cases below without `standard`, the source is padded at its own size. For 1280x720 into
  // 720x576 the shape is 720 / 576 = 1.25, the height becomes 1280 / 1.25 = 1024, and each bar is
  // (1024 - 720) / 2 = 152.
  const TFrameSizeResult r = FrameSizeStep(c.sw, c.sh, c.tw, c.th, c.standard, c.r, c.s);
  EXPECT_EQ(r.Pad.toStdString(), c.pad);
  EXPECT_EQ(r.Aspect.toStdString(), c.aspect);
  EXPECT_EQ(r.SizeText, QStringLiteral("%1x%2").arg(c.tw).arg(c.th));
}

// The `standard` cases pad the standard frame itself, by the ratio of the two shapes. For
// DvdPalWide that is 1.7778 / 1.25 = 1.4222, so 576 grows to 819.2. Each bar is 121.6, cut to the
// even 120, and the padded height is 576 + 240 = 816.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, FrameSize,
    ::testing::Values(SizeCase{"WideToPal", 1280, 720, 720, 576, false, 0, 0, "pad=1280:1024:0:152:black", "1.25"},
                      SizeCase{"VgaToHd", 640, 480, 1280, 720, false, 0, 0, "pad=852:480:106:0:black",
                               "1.77777777777778"},
                      SizeCase{"PortraitToVga", 480, 640, 640, 480, false, 0, 0, "pad=852:640:186:0:black",
                               "1.33333333333333"},
                      SizeCase{"SameShapeNoPad", 720, 576, 720, 576, false, 0, 0, "", "1.25"},
                      SizeCase{"VcdPal", 640, 480, 352, 288, true, 352, 288, "pad=352:312:0:12:black",
                               "1.22222222222222"},
                      SizeCase{"DvdPalWide", 1280, 720, 720, 576, true, 720, 576, "pad=720:816:0:120:black", "1.25"},
                      SizeCase{"DvdNtscPortrait", 480, 640, 720, 480, true, 720, 480, "pad=1440:480:360:0:black",
                               "1.5"},
                      SizeCase{"UnknownSourceOnlyScales", -1, -1, 640, 480, false, 0, 0, "", "1.33333333333333"}),
    [](const auto& info) { return std::string(info.param.name); });

// One zero side is enough: the height of 480 is given, yet the step yields nothing.
TEST(FrameSize, NoTargetSizeSkipsTheStep) {
  const TFrameSizeResult r = FrameSizeStep(640, 480, 0, 480, false, 0, 0);
  EXPECT_TRUE(r.Aspect.isEmpty());
  EXPECT_TRUE(r.Pad.isEmpty());
  EXPECT_TRUE(r.SizeText.isEmpty());
}

TEST(PadFilter, BarsAreMadeEvenAndNoneGivesNoFilter) {
  // Each bar is rounded down to an even number by itself: 3 becomes 2, so the height is 100 + 2 +
  // 2 and the picture starts at 2.
  EXPECT_EQ(PadFilter(100, 100, 3, 3, 0, 0), QStringLiteral("pad=100:104:0:2:black"));
  // Unequal bars: 7 becomes 6 and 5 becomes 4, giving a width of 110 with the picture at 6.
  EXPECT_EQ(PadFilter(100, 50, 0, 0, 7, 5), QStringLiteral("pad=110:50:6:0:black"));
  // Bars of 1 round down to 0, which leaves nothing to pad.
  EXPECT_EQ(PadFilter(100, 100, 1, 1, 1, 1), QString());
  EXPECT_EQ(PadFilter(100, 100, -4, -4, 0, 0), QString());
}

// Filters are joined by commas with none at either end, while each option brings its own leading
// blank.
TEST(AppendFilter, EmptyIgnoredOthersCommaSeparated) {
  TOptionText t;
  AppendFilter(t, QString());
  EXPECT_TRUE(t.Filters.isEmpty());
  AppendFilter(t, QStringLiteral("pad=1:2:0:0:black"));
  AppendFilter(t, QString());
  AppendFilter(t, QStringLiteral("scale=1:2"));
  EXPECT_EQ(t.Filters, QStringLiteral("pad=1:2:0:0:black,scale=1:2"));
  AppendOption(t, QStringLiteral("-sn"));
  EXPECT_EQ(t.Text, QStringLiteral(" -sn"));
}

}  // namespace
