#pragma once
// The row kernels of PackedTurnedTiles, one for each vector unit, and the
// frame compositing for AVX-512, each built for its unit alone. Not in a
// build without CPU dispatch.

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

// composeOnto32 of ImageLayerTiles.cpp: n pixels of 24-bit colour s through
// the 24-bit cover m onto the 32-bit row d at opacity 0..255, d left opaque.
void ComposeRowOnto32Avx512(const uint8_t* s, const uint8_t* m, uint8_t* d, int32_t n, int32_t opacity);

}  // namespace layers
