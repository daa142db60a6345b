#pragma once
// The effects dialog's value slider: the effects it edits (those of the
// effect table that are not switches, in the table's order, one choice button
// each), and how the knob's left edge (108..524) maps to a value and back.

#include <atomic>
#include <cstdint>

#include "layers/EffectTable.h"

inline constexpr int kSliderLow = 108;     // knob lefts stay above 107 ...
inline constexpr int kSliderHigh = 524;    // ... and below 525
inline constexpr int kSliderCentre = 316;  // value 0 of the signed effects

// The number of choice buttons.
inline constexpr int kEffectCount = [] {
  int n = 0;
  for (const TEffectInfo& e : kEffectTable) n += e.Scale != SliderScale::Switch;
  return n;
}();

// The effect choice `effect` (0..kEffectCount - 1, clamped) edits.
const TEffectInfo& EffectSlider(int effect);
std::atomic<int32_t>& EffectValue(TEffectParams& values, int effect);

int SliderValue(int effect, int knobLeft);
int SliderKnob(int effect, int value);
// Where the knob rests at value 0.
int SliderZero(int effect);
