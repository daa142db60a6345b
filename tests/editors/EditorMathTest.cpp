/*
 * Pins the arithmetic that turns times, opacities, angles and gaps into pixel positions and back,
 * with exact integers so that a change in rounding shows up. Times are in microseconds, and
 * timeline positions include a 10-pixel margin at each end. The two timeline scales, the seek knob
 * and the value knobs each have their own pixel range, and cases without a duration or track check
 * the fallbacks.
 */
#include "editors/EditorMath.h"

#include <gtest/gtest.h>

namespace {

using namespace editors;

constexpr int64_t kTenSeconds = 10000000;

TEST(EditorMathTest, TenSecondsInSecondsScaleGiveA500PixelTrack) {
  // One pixel is 20 ms, so ten seconds take 500 pixels plus the two margins. Half way is therefore
  // 10 + 250 = 260.
  const int32_t W = TimelineWidth(kTenSeconds, TimelineScale::Seconds);
  EXPECT_EQ(W, 520);
  EXPECT_EQ(TrackLength(W), 500);
  EXPECT_EQ(KeyframeX(5000000, kTenSeconds, 500), 260);
  EXPECT_EQ(SeekTimeAtX(260, kTenSeconds, 500), 5000000);
  EXPECT_EQ(FrameTimeAtPosition(PositionAtCursor(260, TimelineScale::Seconds)), 5000000);
  EXPECT_EQ(PlaybackCursorX(kTenSeconds, kTenSeconds, 500), 510);
}

TEST(EditorMathTest, MinutesScaleStandsOnePixelFor1200Milliseconds) {
  const int32_t W = TimelineWidth(kTenSeconds, TimelineScale::Minutes);
  // 10 / 1.2 is 8.33, cut to 8 pixels of track, plus 20 of margin.
  EXPECT_EQ(W, 28);
  EXPECT_EQ(TrackLength(W), 8);
  EXPECT_EQ(FrameTimeAtPosition(PositionAtCursor(11, TimelineScale::Minutes)), 1200000);
  // A click seeks by the track, not by the cursor's 1.2 s pixels.
  EXPECT_EQ(SeekTimeAtX(14, kTenSeconds, 8), 5000000);
}

TEST(EditorMathTest, SwitchingScaleMovesTheCursorThereAndBack) {
  // The scales differ by a factor of 60, applied after the margin is removed: (14 - 10) x 60 + 10
  // = 250.
  EXPECT_EQ(CursorXAfterScaleChange(14, TimelineScale::Seconds), 250);
  EXPECT_EQ(CursorXAfterScaleChange(250, TimelineScale::Minutes), 14);
  EXPECT_EQ(CursorXAfterScaleChange(10, TimelineScale::Seconds), 10);
}

// Zero and negative durations both fall back to the start: bare margins for the width, 10 for the
// cursor, 27 for the knob.
TEST(EditorMathTest, NoDurationOrTrackNeverDivides) {
  for (int64_t D : {int64_t{0}, int64_t{-5}}) {
    EXPECT_EQ(TimelineWidth(D, TimelineScale::Seconds), 20);
    EXPECT_EQ(KeyframeX(1000, D, 500), 10);
    EXPECT_EQ(PlaybackCursorX(1000, D, 500), 10);
    EXPECT_EQ(SeekTimeAtX(260, D, 500), 0);
    EXPECT_EQ(SeekKnobX(1000, D), 27);
    EXPECT_EQ(SeekKnobTime(200, D), 0);
  }
  EXPECT_EQ(SeekTimeAtX(260, kTenSeconds, 0), 0);
}

// The knob travels 433 pixels from 27 to 460 and fractions are cut: half way is 216.5, so 243, and
// one microsecond before the end still gives 459.
TEST(EditorMathTest, SeekKnobFollowsThePictureTime) {
  struct Case {
    int64_t time;
    int32_t x;
  } cases[] = {{0, 27}, {5000000, 243}, {kTenSeconds, 460}, {9999999, 459}};
  for (const Case& c : cases) EXPECT_EQ(SeekKnobX(c.time, kTenSeconds), c.x) << c.time;
  // (x - 27) x round(D / 433): the quotient is rounded before it is multiplied.
  EXPECT_EQ(SeekKnobTime(243, kTenSeconds), 216 * 23095);
  EXPECT_EQ(SeekKnobTime(27, kTenSeconds), 0);
}

TEST(EditorMathTest, LongVideosKeepTheirPositions) {
  // 36,000,000,000 microseconds no longer fit in 32 bits, so times need 64-bit arithmetic.
  const int64_t tenHours = int64_t{36000} * 1000000;
  const int32_t W = TimelineWidth(tenHours, TimelineScale::Seconds);
  EXPECT_EQ(W, 1800020);
  EXPECT_EQ(PlaybackCursorX(tenHours / 2, tenHours, TrackLength(W)), 900010);
}

TEST(EditorMathTest, ValueKnobsConvertBothWays) {
  // The knob range is 160 pixels. At 631 it is half way, where 127.5 rounds up to opacity 128.
  struct Case {
    int32_t x;
    int32_t opacity;
    int32_t percent;
    int32_t angle;
  } cases[] = {{711, 255, 100, 360}, {551, 0, 0, 0}, {631, 128, 50, 180}};
  for (const Case& c : cases) {
    EXPECT_EQ(OpacityAtKnob(c.x), c.opacity) << c.x;
    EXPECT_EQ(OpacityPercent(c.opacity), c.percent) << c.x;
    EXPECT_EQ(RotationAngleAtKnob(c.x), c.angle) << c.x;
    EXPECT_EQ(KnobAtRotationAngle(c.angle), c.x) << c.x;
  }
  EXPECT_EQ(KnobAtOpacity(255), 711);
  EXPECT_EQ(KnobAtOpacity(0), 551);
  EXPECT_EQ(RotationTotalAtKnob(711, 3), 1080);
  EXPECT_EQ(TurnsOf(1080, 360), 3);
  // Without a full turn to count, the result is one turn, also when the angle is 0 and would
  // otherwise be a divisor.
  EXPECT_EQ(TurnsOf(0, 0), 1);
  EXPECT_EQ(TurnsOf(500, 0), 1);
  // The gap knob has a shorter range, 639 to 711, for 0 to 100.
  EXPECT_EQ(TileGapAtKnob(711), 100);
  EXPECT_EQ(TileGapAtKnob(639), 0);
  EXPECT_EQ(KnobAtTileGap(100), 711);
  EXPECT_EQ(KnobAtTileGap(0), 639);
}

TEST(EditorMathTest, KnobsMoveOnlyInsideTheirRange) {
  // Both ends of the range count as inside.
  EXPECT_TRUE(KnobMayMoveTo(551, 551, 711));
  EXPECT_TRUE(KnobMayMoveTo(711, 551, 711));
  EXPECT_FALSE(KnobMayMoveTo(550, 551, 711));
  EXPECT_FALSE(KnobMayMoveTo(712, 551, 711));
}

TEST(EditorMathTest, CursorLeavingTheViewComesBack30PixelsInside) {
  struct Case {
    int32_t x, scroll, view, expected;
  } cases[] = {
      {500, 0, 400, 470},   // off to the right: 30 pixels right of the left edge
      {100, 300, 400, 70},  // off to the left: the same
      {200, 0, 400, 0},     // in view: unchanged
      {10, 50, 400, 0},     // never before the start
  };
  for (const Case& c : cases) EXPECT_EQ(ScrollToShow(c.x, c.scroll, c.view), c.expected) << c.x;
}

}  // namespace
