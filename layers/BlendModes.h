#pragma once
// The blend modes byte by byte: the blended source byte for source s over
// destination d. Inline so that the row loops vectorise.

#include <algorithm>
#include <cstdint>
#include <type_traits>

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

// Calls f(std::integral_constant<int32_t, M>{}) for the blend mode `mode`
// (any other value: bmNormal), so that a row loop is built once a mode.
template <typename F>
[[gnu::always_inline]] inline decltype(auto) WithBlendMode(int32_t mode, F&& f) {
  switch (mode) {
    case bmLinearDodge: return f(std::integral_constant<int32_t, bmLinearDodge>{});
    case bmLinearBurn: return f(std::integral_constant<int32_t, bmLinearBurn>{});
    case bmMultiply: return f(std::integral_constant<int32_t, bmMultiply>{});
    case bmScreen: return f(std::integral_constant<int32_t, bmScreen>{});
    case bmLighten: return f(std::integral_constant<int32_t, bmLighten>{});
    case bmDarken: return f(std::integral_constant<int32_t, bmDarken>{});
    case bmExclusion: return f(std::integral_constant<int32_t, bmExclusion>{});
    case bmDifference: return f(std::integral_constant<int32_t, bmDifference>{});
    default: return f(std::integral_constant<int32_t, bmNormal>{});
  }
}

[[gnu::always_inline]] inline int32_t BlendAny(int32_t mode, int32_t s, int32_t d) {
  return WithBlendMode(mode, [&](auto M) [[gnu::always_inline]] { return Blend<M.value>(s, d); });
}

}  // namespace layers
