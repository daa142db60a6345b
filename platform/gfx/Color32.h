#pragma once
// 32-bit ARGB colours with an explicit alpha byte, as lines and fills draw them.

#include <cstdint>

namespace gfx {

using TColor32 = uint32_t;  // 0xAARRGGBB

// A 24-bit colour with red in the low byte (the layers' colour values) with
// the given alpha. Bits above the 24 colour bits are ignored.
constexpr TColor32 Color32(int32_t rgbLowRed, uint8_t alpha) {
  const uint32_t v = uint32_t(rgbLowRed);
  return (uint32_t(alpha) << 24) | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

constexpr TColor32 kOpaqueBlack = 0xFF000000u;
constexpr TColor32 kOpaqueWhite = 0xFFFFFFFFu;
constexpr TColor32 kOpaqueRed = 0xFFFF0000u;

}  // namespace gfx
