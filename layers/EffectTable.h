#pragma once
// The whole-frame effects described once: what each is called, the values it
// takes, how the effects dialog edits it, where its value lives and the step
// it runs. The table's order is the order the steps run in.

#include <array>
#include <atomic>
#include <cstdint>

#include "layers/EffectValues.h"
#include "platform/gfx/FastBMPOps.h"

enum class TEffectId { Mirror, Flip, Lightness, Contrast, Saturation, Mosaic, Blur, Sharpen, Emboss, Noise, OldFilm };

// How the dialog edits a value: an on/off switch, or the value slider with
// one of its four knob scales.
enum class SliderScale { Switch, Signed255, Percent, Ten, Byte };

struct TEffectInfo {
  TEffectId Id;
  const char* Caption;
  int32_t Low, High;  // the values it takes
  SliderScale Scale;
  std::atomic<int32_t> TEffectParams::*Param;
  int32_t TEffectValues::*Value;
  // The step on a 32-bit frame, run only when the value is not 0.
  void (*Step)(const gfx::TFrameView& frame, int32_t value);
};

// Each effect's step: its pixel routine with the amount its value gives.
namespace effect_steps {
void Mirror(const gfx::TFrameView& f, int32_t);
void Flip(const gfx::TFrameView& f, int32_t);
void Lightness(const gfx::TFrameView& f, int32_t value);
void Contrast(const gfx::TFrameView& f, int32_t value);
void Saturation(const gfx::TFrameView& f, int32_t value);
void Mosaic(const gfx::TFrameView& f, int32_t value);
void Blur(const gfx::TFrameView& f, int32_t value);
void Sharpen(const gfx::TFrameView& f, int32_t value);
void Emboss(const gfx::TFrameView& f, int32_t);
void Noise(const gfx::TFrameView& f, int32_t value);
void OldFilm(const gfx::TFrameView& f, int32_t value);  // its desaturation
}  // namespace effect_steps

inline constexpr int kEffectKinds = 11;

// Every effect, in the order its step runs; an id indexes it.
inline constexpr std::array<TEffectInfo, kEffectKinds> kEffectTable = [] {
  using P = TEffectParams;
  using V = TEffectValues;
  using S = SliderScale;
  using I = TEffectId;
  namespace st = effect_steps;
  return std::array<TEffectInfo, kEffectKinds>{{
      {I::Mirror, "Mirror", 0, 1, S::Switch, &P::Mirror, &V::Mirror, st::Mirror},
      {I::Flip, "Flip", 0, 1, S::Switch, &P::Flip, &V::Flip, st::Flip},
      {I::Lightness, "Lightness", -255, 255, S::Signed255, &P::Lightness, &V::Lightness, st::Lightness},
      {I::Contrast, "Contrast", -255, 255, S::Signed255, &P::Contrast, &V::Contrast, st::Contrast},
      {I::Saturation, "Saturation", -255, 255, S::Signed255, &P::Saturation, &V::Saturation, st::Saturation},
      {I::Mosaic, "Mosaic", 0, 100, S::Percent, &P::Mosaic, &V::Mosaic, st::Mosaic},
      {I::Blur, "Blur", 0, 10, S::Ten, &P::Blur, &V::Blur, st::Blur},
      {I::Sharpen, "Sharpen", 0, 10, S::Ten, &P::Sharpen, &V::Sharpen, st::Sharpen},
      {I::Emboss, "Emboss", 0, 10, S::Ten, &P::Emboss, &V::Emboss, st::Emboss},
      {I::Noise, "Noise", 0, 255, S::Byte, &P::Noise, &V::Noise, st::Noise},
      {I::OldFilm, "Old film", 0, 10, S::Ten, &P::OldFilm, &V::OldFilm, st::OldFilm},
  }};
}();

constexpr const TEffectInfo& Effect(TEffectId id) { return kEffectTable[size_t(id)]; }

// The old film's desaturation amount for its level.
int32_t OldFilmSaturation(int32_t oldFilm);
