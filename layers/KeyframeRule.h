#pragma once
// The values of a layer at a frame time, taken from its keyframes.

#include <cstdint>

#include "layers/Layers.h"
#include "platform/gfx/Rounding.h"

namespace layers {

// Round to nearest, halves to even, saturated to int64 (NaN gives 0).
using gfx::RoundHalfEven;

// Write the keyframe values for time T into `state`. False when the layer is
// not drawn at T (before its first keyframe; picture layers also before 0
// when they have none); `state` is then left unchanged.
bool ApplyKeyframes(TMyTEXT_LAYER& state, const TKeyList<TMyTEXT_LAYER>& keys, int64_t T);
bool ApplyKeyframes(TMyIMAGE_LAYER& state, const TKeyList<TMyIMAGE_LAYER>& keys, int64_t T);
bool ApplyKeyframes(TMySign_LAYER& state, const TKeyList<TMySign_LAYER>& keys, int64_t T);

}  // namespace layers
