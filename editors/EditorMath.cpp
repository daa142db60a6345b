/*
 * Converts between times in microseconds, pixels on the timeline, the seek knob and the value
 * knobs, using functions that keep no state. Mappings to pixels scale first and then add the start
 * offset of the track or knob; their inverses subtract that offset before scaling back. Playback
 * cursor and seek knob positions truncate through MulDiv, while the other scaled results mostly
 * round to nearest with ties to even. A round trip is therefore approximate, as one pixel covers
 * many microseconds.
 */
#include "editors/EditorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "layers/KeyframeRule.h"

namespace editors {

using layers::RoundHalfEven;

namespace {

constexpr int64_t kMicrosecondsPerPosition = 20000;  // 1/50 s

// a x b div c in 128 bits, so long videos do not overflow; 0 when c <= 0.
int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
  if (c <= 0) return 0;
  const __int128 v = static_cast<__int128>(a) * b / c;
  // The result is limited to the 32-bit range only after the division, so a large product with a
  // small quotient stays exact.
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int64_t>(v);
}

int32_t ClampToInt(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// For 90 seconds this gives 90 x 50 + 20 = 4520 in seconds and 1.5 x 50 + 20 = 95 in minutes.
int32_t TimelineWidth(int64_t duration, TimelineScale scale) {
  const double seconds = std::max<int64_t>(duration, 0) / 1000000.0;
  const double units = scale == TimelineScale::Seconds ? seconds : seconds / 60;
  return ClampToInt(RoundHalfEven(units * kPixelsPerUnit) + 2 * kTrackMargin);
}

int32_t KeyframeX(int64_t time, int64_t duration, int32_t track) {
  if (duration <= 0) return kTrackMargin;
  const double x = static_cast<double>(track) * static_cast<double>(time) / static_cast<double>(duration);
  return ClampToInt(RoundHalfEven(x) + kTrackMargin);
}

int32_t PlaybackCursorX(int64_t time, int64_t duration, int32_t track) {
  return ClampToInt(MulDiv(time, track, duration) + kTrackMargin);
}

int64_t SeekTimeAtX(int32_t x, int64_t duration, int32_t track) {
  if (duration <= 0 || track <= 0) return 0;
  return RoundHalfEven(static_cast<double>(x - kTrackMargin) * static_cast<double>(duration) / track);
}

double PositionAtCursor(int32_t x, TimelineScale scale) {
  // At 50 pixels per second one pixel is exactly one 1/50 s position; in minutes it is 60 of them.
  const double pixels = x - kTrackMargin;
  return scale == TimelineScale::Seconds ? pixels : pixels * 60;
}

double PositionAtTime(int64_t time) { return static_cast<double>(time) / kMicrosecondsPerPosition; }

int64_t FrameTimeAtPosition(double position) { return RoundHalfEven(position * kMicrosecondsPerPosition); }

int32_t CursorXAfterScaleChange(int32_t x, TimelineScale to) {
  const double pixels = x - kTrackMargin;
  // Going to minutes loses detail: x 45 becomes 11, and switching back gives 70.
  const double moved = to == TimelineScale::Seconds ? pixels * 60 : pixels / 60;
  return ClampToInt(RoundHalfEven(moved) + kTrackMargin);
}

int32_t SeekKnobX(int64_t time, int64_t duration) {
  return ClampToInt(MulDiv(time, kSeekKnobTrack, duration) + kSeekKnobLeft + 1);
}

int64_t SeekKnobTime(int32_t knobX, int64_t duration) {
  if (duration <= 0) return 0;
  return static_cast<int64_t>(knobX - kSeekKnobLeft - 1) *
         RoundHalfEven(static_cast<double>(duration) / kSeekKnobTrack);
}

int32_t ScrollToShow(int32_t x, int32_t scroll, int32_t viewWidth) {
  // Both tests run in order. With x 1000, scroll 0 and width 896, the first gives 1030 and the
  // second then gives 970.
  if (scroll + viewWidth < x) scroll = x + 30;
  if (x < scroll) scroll = x - 30;
  return std::max(scroll, 0);
}

int32_t OpacityAtKnob(int32_t x) {
  return std::clamp<int32_t>(RoundHalfEven((x - kValueKnobLeft) * 1.59375), 0, 255);
}
int32_t OpacityPercent(int32_t opacity) { return RoundHalfEven(opacity * 100.0 / 255); }
int32_t KnobAtOpacity(int32_t opacity) { return RoundHalfEven(opacity * 160.0 / 255) + kValueKnobLeft; }

int32_t RotationAngleAtKnob(int32_t x) {
  return std::clamp<int32_t>(RoundHalfEven((x - kValueKnobLeft) * 2.25), 0, 360);
}
int64_t RotationTotalAtKnob(int32_t x, int32_t turns) {
  // Not limited to 360, since it covers several turns: x 631 with 3 turns gives 540, and
  // TurnsOf(540, 180) gives 3 back.
  return RoundHalfEven((x - kValueKnobLeft) * 2.25 * turns);
}
int32_t KnobAtRotationAngle(int32_t angle) { return RoundHalfEven(angle * 160.0 / 360) + kValueKnobLeft; }

int32_t TurnsOf(int64_t total, int32_t angle) {
  if (angle == 0) return 1;
  return static_cast<int32_t>(std::clamp<int64_t>(total / angle, 1, 10000));
}

int32_t TileGapAtKnob(int32_t x) {
  return std::clamp<int32_t>(RoundHalfEven((x - kTileKnobLeft) * 100.0 / 72), 0, 100);
}
int32_t KnobAtTileGap(int32_t gap) { return RoundHalfEven(gap * 0.72) + kTileKnobLeft; }

bool KnobMayMoveTo(int32_t x, int32_t left, int32_t right) { return left - 1 < x && x < right + 1; }

}  // namespace editors
