/*
 * Fits the pixel routines to the one signature the effect table stores, and tests, copies and
 * stores the effect values by walking that table's member pointers. A value without a row is
 * skipped by all three.
 */
#include "layers/EffectTable.h"

#include <algorithm>

#include "layers/FastFX_Frame.h"

namespace {

// Effect() indexes the table by id, so a row out of place would return another effect's entry.
constexpr bool IdsInOrder() {
  for (int i = 0; i < kEffectKinds; ++i)
    if (int(kEffectTable[size_t(i)].Id) != i) return false;
  return true;
}
static_assert(IdsInOrder(), "an effect's id is its row");

}  // namespace

namespace effect_steps {
void Mirror(const gfx::TFrameView& f, int32_t) { layers::FlipHorizontal(f); }
void Flip(const gfx::TFrameView& f, int32_t) { layers::FlipVertical(f); }
void Lightness(const gfx::TFrameView& f, int32_t value) { layers::Lightness(f, value); }
void Contrast(const gfx::TFrameView& f, int32_t value) { layers::Contrast(f, value); }
// Moves -255..255 to 0..510: 0 gives grey, 255 nearly the unchanged colour.
void Saturation(const gfx::TFrameView& f, int32_t value) { layers::Saturation(f, value + 255); }
void Mosaic(const gfx::TFrameView& f, int32_t value) { layers::Mosaic(f, value, value); }
void Blur(const gfx::TFrameView& f, int32_t value) { layers::GaussianBlur(f, value); }
void Sharpen(const gfx::TFrameView& f, int32_t value) { layers::Sharpen(f, value); }
void Emboss(const gfx::TFrameView& f, int32_t) { layers::Emboss(f); }
void Noise(const gfx::TFrameView& f, int32_t value) { layers::AddColorNoise(f, value); }
void OldFilm(const gfx::TFrameView& f, int32_t value) { layers::Saturation(f, OldFilmSaturation(value)); }
}  // namespace effect_steps

// Level 4 gives 155 and level 10 gives 5; the floor of 0 acts from level 11.
int32_t OldFilmSaturation(int32_t oldFilm) { return std::max(0, 255 - 25 * oldFilm); }

bool TEffectValues::Any() const {
  return std::any_of(kEffectTable.begin(), kEffectTable.end(),
                     [this](const TEffectInfo& e) { return this->*e.Value != 0; });
}

TEffectValues TEffectParams::Snapshot() const {
  TEffectValues v;
  // Each load is separate, so a Store running meanwhile can leave old and new values mixed.
  for (const TEffectInfo& e : kEffectTable) v.*e.Value = (this->*e.Param).load(std::memory_order_relaxed);
  return v;
}

void TEffectParams::Store(const TEffectValues& v) {
  for (const TEffectInfo& e : kEffectTable) (this->*e.Param).store(v.*e.Value);
}
