/*
 * Converts between the left edge of a slider knob and the value of an effect. The table gives each
 * effect index a caption and a scale, and the conversions switch on that scale. The session's
 * values are reached by the same index, so the table and the pointer list must keep one order.
 */
#include "editors/EffectSliders.h"

#include <algorithm>
#include <array>

#include "layers/KeyframeRule.h"

namespace {

constexpr std::array<TEffectSlider, kEffectCount> kSliders = {{
    {"Lightness", SliderScale::Signed255},
    {"Contrast", SliderScale::Signed255},
    {"Saturation", SliderScale::Signed255},
    {"Mosaic", SliderScale::Percent},
    {"Blur", SliderScale::Ten},
    {"Sharpen", SliderScale::Ten},
    {"Emboss", SliderScale::Ten},
    {"Noise", SliderScale::Byte},
    {"Old film", SliderScale::Ten},
}};

int Round(double v) { return int(layers::RoundHalfEven(v)); }

}  // namespace

// An index outside 0..8 is clamped, so -1 gives Lightness and 9 gives Old film.
const TEffectSlider& EffectSlider(int effect) { return kSliders[size_t(std::clamp(effect, 0, kEffectCount - 1))]; }

// Returns the session's own atomic, so a store through the reference changes the live effect
// value.
std::atomic<int32_t>& EffectValue(int effect) {
  std::atomic<int32_t>* values[kEffectCount] = {
      &Session().EffectParams.Lightness, &Session().EffectParams.Contrast, &Session().EffectParams.Saturation,
      &Session().EffectParams.Mosaic,    &Session().EffectParams.Blur,     &Session().EffectParams.Sharpen,
      &Session().EffectParams.Emboss,    &Session().EffectParams.Noise,    &Session().EffectParams.OldFilm};
  return *values[std::clamp(effect, 0, kEffectCount - 1)];
}

int SliderValue(int effect, int left) {
  switch (EffectSlider(effect).Scale) {
    // The signed scale runs both ways from the centre: left 524 gives 208 * 255 / 208 = 255, and
    // left 108 gives -255.
    case SliderScale::Signed255: return Round((left - kSliderCentre) * 255.0 / 208);
    case SliderScale::Percent: return Round((left - kSliderLow) * 100.0 / 416);
    case SliderScale::Ten: return Round((left - kSliderLow) * 10.0 / 416);
    case SliderScale::Byte: return Round((left - kSliderLow) * 255.0 / 416);
  }
  return 0;
}

int SliderKnob(int effect, int value) {
  switch (EffectSlider(effect).Scale) {
    case SliderScale::Signed255: return Round(value * 208.0 / 255) + kSliderCentre;
    // Value 100 lands on 415 + 108 = 523, and SliderValue reads 523 back as 99.76, rounded to 100.
    case SliderScale::Percent: return Round(value * 4.15) + kSliderLow;
    case SliderScale::Ten: return Round(value * 41.5) + kSliderLow;
    case SliderScale::Byte: return Round(value * 415.0 / 255) + kSliderLow;
  }
  return kSliderLow;
}

int SliderZero(int effect) {
  return EffectSlider(effect).Scale == SliderScale::Signed255 ? kSliderCentre : kSliderLow;
}
