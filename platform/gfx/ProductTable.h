#pragma once
// The table of byte products the compositing routines and the picture
// button's cross-fade read.

#include <array>
#include <cstdint>

namespace gfx {

// Row i = 0..255, column j + 255 for j = -255..255: the 32-bit product i * j
// shifted right by 8 as an unsigned value. Only the low 8 bits are used: they
// are the low 8 bits of floor(i * j / 256).
using TProductTable = std::array<std::array<int32_t, 511>, 256>;

// Fills `table` (the picture button keeps a table of its own).
void BuildProductTable(TProductTable& table);
// The program-wide table, filled on first use and read-only afterwards.
const TProductTable& ProductTable();

}  // namespace gfx
