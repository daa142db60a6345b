#pragma once
// Turned tiles composed straight from the tile: the square of tiles that the
// turned drawing samples is read by modular indexing instead of being made.

#include <cstdint>

#include "layers/FastFX_Oxbrel.h"
#include "platform/gfx/FastBMPOps.h"

namespace layers {

// How the turned pattern is sampled: with the fastest vector unit the
// processor has, or by the portable loops, or (for tests and benchmarks) with
// the one named, the portable loops where the processor lacks it. The bytes
// are the same.
enum class TurnedSampler { Best, Portable, Avx2, Avx512 };

// The tile pattern of `tile` and `tileMask` (repeated right and down from the
// square's corner with `gap` black, transparent pixels between copies) over
// a side x side square, composited onto `dst` exactly as
// DrawMaskedRotatedBlend(square, squareMask, dst, X, Y, Opacity, Angle,
// Centered, Mode) would.
void DrawTurnedTiles(const TFastBMP& tile, const TFastBMP& tileMask, int32_t gap, int32_t side, TFastBMP& dst,
                     int32_t X, int32_t Y, int32_t Opacity, double Angle, bool Centered, int32_t Mode);

// The same turned pattern sampled once for a W x H destination: `picture`
// and `mask` get the sampled colour and cover of every pixel (black and
// uncovered where the square does not reach). DrawMasked or DrawMaskedBlend
// of the two at (0, 0) then gives what DrawTurnedTiles gives, at any opacity.
void RenderTurnedTiles(const TFastBMP& tile, const TFastBMP& tileMask, int32_t gap, int32_t side, int32_t W,
                       int32_t H, int32_t X, int32_t Y, double Angle, bool Centered, TFastBMP& picture,
                       TFastBMP& mask, TurnedSampler sampler = TurnedSampler::Best);

// RenderTurnedTiles for the frame's size, compositing the samples onto the
// 32-bit frame as they are made: the frame then holds what DrawTurnedTiles
// onto its 24-bit copy, copied back opaque, gives. Without frame bits, only
// `picture` and `mask` are made (for a Width x Height destination).
void RenderTurnedTilesOnto(const TFastBMP& tile, const TFastBMP& tileMask, int32_t gap, int32_t side, int32_t X,
                           int32_t Y, double Angle, bool Centered, TFastBMP& picture, TFastBMP& mask,
                           const gfx::TFrameView& frame, int32_t Opacity, int32_t Mode,
                           TurnedSampler sampler = TurnedSampler::Best);

// `picture` through `mask`, both of the frame's size, composited onto the
// 32-bit frame at `Opacity` and left opaque: what DrawMasked at (0, 0) onto
// the frame's 24-bit copy, copied back, gives.
void DrawMaskedOntoFrame(const TFastBMP& picture, const TFastBMP& mask, const gfx::TFrameView& frame, int32_t Opacity);

// As DrawMaskedOntoFrame with each picture byte blended with the frame's
// first (blend mode `Mode`): what DrawMaskedBlend of a copy of the picture at
// (0, 0) onto the frame's 24-bit copy, copied back, gives. The frame is left
// opaque at any opacity.
void DrawMaskedBlendOntoFrame(const TFastBMP& picture, const TFastBMP& mask, const gfx::TFrameView& frame,
                              int32_t Opacity, int32_t Mode);

}  // namespace layers
