#pragma once
// The row kernels of PackedTurnedTiles, one for each vector unit, built for
// it alone. Not in a build without CPU dispatch.

#include <cstdint>

#include "layers/TurnedSampling.h"

namespace layers {

struct TileKernelArgs {
  TurnedMap Turn;
  int32_t Side, PeriodX, PeriodY;
  int32_t Stride;  // words a table row
  const uint64_t* Packed;
  bool Grey;
};

// Samples the pixels [col0, col1) of destination row `row` as
// PackedTurnedTiles::SampleRow does.
void SampleTileRowAvx512(const TileKernelArgs& a, int32_t row, uint8_t* colour, uint8_t* cover, int32_t col0,
                         int32_t col1);
void SampleTileRowAvx2(const TileKernelArgs& a, int32_t row, uint8_t* colour, uint8_t* cover, int32_t col0,
                       int32_t col1);

}  // namespace layers
