#pragma once
// Turned tiles composed straight from the tile: the square of tiles that the
// turned drawing samples is read by modular indexing instead of being made.

#include <cstdint>

#include "layers/FastFX_Oxbrel.h"

namespace layers {

// The tile pattern of `tile` and `tileMask` (repeated right and down from the
// square's corner with `gap` black, transparent pixels between copies) over
// a side x side square, composited onto `dst` exactly as
// DrawMaskedRotatedBlend(square, squareMask, dst, X, Y, Opacity, Angle,
// Centered, Mode) would.
void DrawTurnedTiles(const TFastBMP& tile, const TFastBMP& tileMask, int32_t gap, int32_t side, TFastBMP& dst,
                     int32_t X, int32_t Y, int32_t Opacity, double Angle, bool Centered, int32_t Mode);

}  // namespace layers
