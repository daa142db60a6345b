/*
 * Fills the byte product table; negative products wrap to unsigned before the shift, so i = 1, j =
 * -1 stores 0x00FFFFFF, low byte 255.
 */
#include "platform/gfx/ProductTable.h"

namespace gfx {

void BuildProductTable(TProductTable& table) {
  for (int32_t i = 0; i <= 255; ++i)
    for (int32_t j = -255; j <= 255; ++j)
      table[i][j + 255] = static_cast<int32_t>(static_cast<uint32_t>(i * j) >> 8);
}

const TProductTable& ProductTable() {
  static const TProductTable table = [] {
    TProductTable t;
    BuildProductTable(t);
    return t;
  }();
  return table;
}

}  // namespace gfx
