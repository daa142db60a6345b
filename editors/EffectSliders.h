#pragma once
// The effects dialog's value slider: which effect each choice button edits,
// and how the knob's left edge (108..524) maps to the effect's value and back.

#include <atomic>
#include <cstdint>

#include "compose/Session.h"

inline constexpr int kSliderLow = 108;     // knob lefts stay above 107 ...
inline constexpr int kSliderHigh = 524;    // ... and below 525
inline constexpr int kSliderCentre = 316;  // value 0 of the signed effects
inline constexpr int kEffectCount = 9;

enum class SliderScale { Signed255, Percent, Ten, Byte };

struct TEffectSlider {
  const char* Caption;
  SliderScale Scale;
};

// Effect k edits EffectParams element k + 2: lightness, contrast,
// saturation, mosaic, blur, sharpen, emboss, noise, old film.
const TEffectSlider& EffectSlider(int effect);
std::atomic<int32_t>& EffectValue(int effect);

int SliderValue(int effect, int knobLeft);
int SliderKnob(int effect, int value);
// Where the knob rests at value 0.
int SliderZero(int effect);
