#pragma once
// The blend modes byte by byte: the blended source byte for source s over
// destination d. Inline so that the row loops vectorise.

#include <algorithm>
#include <cstdint>

#include "layers/FastFX_Oxbrel.h"

namespace layers {

template <int32_t M>
[[gnu::always_inline]] inline int32_t Blend(int32_t s, int32_t d) {
  if constexpr (M == bmLinearDodge) return std::min(s + d, 255);
  if constexpr (M == bmLinearBurn) return std::max(s + d - 255, 0);
  if constexpr (M == bmMultiply) return (s * d) / 255;
  if constexpr (M == bmScreen) return s + d - (s * d) / 255;
  if constexpr (M == bmLighten) return std::max(s, d);
  if constexpr (M == bmDarken) return std::min(s, d);
  if constexpr (M == bmExclusion) return s + d - ((s * d) >> 7);
  if constexpr (M == bmDifference) return s > d ? s - d : d - s;
  return s;
}

[[gnu::always_inline]] inline int32_t BlendAny(int32_t mode, int32_t s, int32_t d) {
  switch (mode) {
    case bmLinearDodge: return Blend<bmLinearDodge>(s, d);
    case bmLinearBurn: return Blend<bmLinearBurn>(s, d);
    case bmMultiply: return Blend<bmMultiply>(s, d);
    case bmScreen: return Blend<bmScreen>(s, d);
    case bmLighten: return Blend<bmLighten>(s, d);
    case bmDarken: return Blend<bmDarken>(s, d);
    case bmExclusion: return Blend<bmExclusion>(s, d);
    case bmDifference: return Blend<bmDifference>(s, d);
    default: return s;
  }
}

}  // namespace layers
