#pragma GCC optimize("O3")
#include "layers/FastFX_Rows.h"

#include <cstring>

namespace layers::fastfx {

FASTFX_KERNEL void OpaqueRow(uint8_t* row, int32_t width) {
  for (int32_t x = 0; x < width; ++x) row[4 * x + 3] = 255;
}

void MakeOpaque(const TRows& rows) {
  if (rows.Empty()) return;
  ForEachRowOf<4>(rows, [](int32_t) {});
}

}  // namespace layers::fastfx
