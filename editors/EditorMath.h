#pragma once
// The editors' geometry and time mappings as plain functions: the timeline's
// width and track, keyframe and cursor positions, the seek knob and the
// value knobs. A duration of 0 or less, or a track of 0 pixels, never
// divides: the mappings then give the track's start.

#include <cstdint>

namespace editors {

inline constexpr int kTrackMargin = 10;    // timeline pixels before and after the track
inline constexpr int kPixelsPerUnit = 50;  // per second or per minute
inline constexpr int kSeekKnobLeft = 26;   // seek knob x at time 0 (rest)
inline constexpr int kSeekKnobTrack = 433;
inline constexpr int kSeekBarLeft = 28;

enum class TimelineScale { Minutes, Seconds };

// W: round(Ds x 50) + 20 in seconds, round(Ds / 60 x 50) + 20 in minutes.
int32_t TimelineWidth(int64_t duration, TimelineScale scale);
// L = W - 20.
inline int32_t TrackLength(int32_t width) { return width - 2 * kTrackMargin; }

// x of a keyframe at `time`: round(L x t / D) + 10.
int32_t KeyframeX(int64_t time, int64_t duration, int32_t track);
// x of the playback cursor at picture time T: T x L div D + 10.
int32_t PlaybackCursorX(int64_t time, int64_t duration, int32_t track);
// Time a click at x seeks to: round((x - 10) x D / L).
int64_t SeekTimeAtX(int32_t x, int64_t duration, int32_t track);
// TimelinePosition (1/50 s) of the cursor at x.
double PositionAtCursor(int32_t x, TimelineScale scale);
// TimelinePosition of picture time T: (Ds x 50) x T / D, i.e. T / 20 000.
double PositionAtTime(int64_t time);
// The frame time the layers are drawn at: TimelinePosition x 20 000, rounded.
int64_t FrameTimeAtPosition(double position);
// Cursor x after switching the scale: to seconds multiplies the distance from
// the track start by 60, to minutes divides it.
int32_t CursorXAfterScaleChange(int32_t x, TimelineScale to);

// Seek knob x for picture time T: T x 433 div D + 27.
int32_t SeekKnobX(int64_t time, int64_t duration);
// Time the seek knob at x asks for: (x - 27) x round(D / 433).
int64_t SeekKnobTime(int32_t knobX, int64_t duration);

// The horizontal scroll position that brings cursor x into a view of
// `viewWidth` pixels starting at `scroll`: 30 pixels inside on either side.
int32_t ScrollToShow(int32_t x, int32_t scroll, int32_t viewWidth);

// Value knobs (x ranges 551..711 and 639..711).
inline constexpr int kValueKnobLeft = 551;
inline constexpr int kValueKnobRight = 711;
inline constexpr int kTileKnobLeft = 639;
int32_t OpacityAtKnob(int32_t x);               // 0..255
int32_t OpacityPercent(int32_t opacity);        // label text
int32_t KnobAtOpacity(int32_t opacity);
int32_t RotationAngleAtKnob(int32_t x);         // 0..360
int64_t RotationTotalAtKnob(int32_t x, int32_t turns);
int32_t KnobAtRotationAngle(int32_t angle);
int32_t TurnsOf(int64_t total, int32_t angle);  // 1 when the angle is 0
int32_t TileGapAtKnob(int32_t x);               // 0..100
int32_t KnobAtTileGap(int32_t gap);
// Whether a knob may move to x: strictly inside (left - 1, right + 1).
bool KnobMayMoveTo(int32_t x, int32_t left, int32_t right);

}  // namespace editors
