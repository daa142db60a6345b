/*
 * Sets fourth bytes to 255, by row or whole frame.
 */
#pragma GCC optimize("O3")
#include "layers/FastFX_Rows.h"

#include <cstring>

namespace layers::fastfx {

FASTFX_WIDE_KERNEL void OpaqueRow(uint8_t* row, int32_t width) {
  uint32_t* words = reinterpret_cast<uint32_t*>(row);  // frame rows are 4-byte aligned
  // On little-endian x86 the top byte lies fourth.
  for (int32_t x = 0; x < width; ++x) words[x] |= 0xFF000000u;
}

void MakeOpaque(const TRows& rows) {
  if (rows.Empty()) return;
  // Empty callback: ForEachRowOf<4> itself calls OpaqueRow after it.
  ForEachRowOf<4>(rows, [](int32_t) {});
}

}  // namespace layers::fastfx
