#include "editors/EffectSliders.h"

#include <algorithm>
#include <array>

#include "layers/KeyframeRule.h"

namespace {

constexpr std::array<const TEffectInfo*, kEffectCount> kChoices = [] {
  std::array<const TEffectInfo*, kEffectCount> choices{};
  size_t k = 0;
  for (const TEffectInfo& e : kEffectTable)
    if (e.Scale != SliderScale::Switch) choices[k++] = &e;
  return choices;
}();

int Round(double v) { return int(layers::RoundHalfEven(v)); }

}  // namespace

const TEffectInfo& EffectSlider(int effect) { return *kChoices[size_t(std::clamp(effect, 0, kEffectCount - 1))]; }

std::atomic<int32_t>& EffectValue(TEffectParams& values, int effect) { return values.*EffectSlider(effect).Param; }

int SliderValue(int effect, int left) {
  switch (EffectSlider(effect).Scale) {
    case SliderScale::Signed255: return Round((left - kSliderCentre) * 255.0 / 208);
    case SliderScale::Percent: return Round((left - kSliderLow) * 100.0 / 416);
    case SliderScale::Ten: return Round((left - kSliderLow) * 10.0 / 416);
    case SliderScale::Byte: return Round((left - kSliderLow) * 255.0 / 416);
    case SliderScale::Switch: break;
  }
  return 0;
}

int SliderKnob(int effect, int value) {
  switch (EffectSlider(effect).Scale) {
    case SliderScale::Signed255: return Round(value * 208.0 / 255) + kSliderCentre;
    case SliderScale::Percent: return Round(value * 4.15) + kSliderLow;
    case SliderScale::Ten: return Round(value * 41.5) + kSliderLow;
    case SliderScale::Byte: return Round(value * 415.0 / 255) + kSliderLow;
    case SliderScale::Switch: break;
  }
  return kSliderLow;
}

int SliderZero(int effect) {
  return EffectSlider(effect).Scale == SliderScale::Signed255 ? kSliderCentre : kSliderLow;
}
