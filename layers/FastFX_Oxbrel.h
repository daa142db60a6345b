#pragma once
// Pixel routines over 24-bit bitmaps: masked compositing of prepared pictures
// onto a frame and whole-picture colour effects. Every routine is a plain
// function; bitmaps belong to the caller and are never resized.

#include <array>
#include <cstdint>

#include "layers/LayerKinds.h"
#include "platform/gfx/FastBMP.h"
#include "platform/gfx/ProductTable.h"

namespace layers {

using gfx::TFastBMP;

using gfx::BuildProductTable;
using gfx::ProductTable;
using gfx::TProductTable;

// The last step of every compositing routine, one channel: the coverage
// a = max(m + Opacity - 255, 0), then d + floor(a * (s - d) / 256). Equals
// the low byte of d + ProductTable[a][s - d]; computed so loops vectorise.
[[gnu::always_inline]] inline uint8_t BlendTowards(int32_t s, int32_t d, int32_t a) {
  return static_cast<uint8_t>(d + ((a * (s - d)) >> 8));
}
[[gnu::always_inline]] inline uint8_t CompositeByte(int32_t s, int32_t d, int32_t m, int32_t opacity) {
  const int32_t a = m + opacity - 255;
  return BlendTowards(s, d, a < 0 ? 0 : a);
}

// The blended source byte for source s over destination d.
uint8_t BlendByte(int32_t Mode, uint8_t s, uint8_t d);

// Composites Src through Mask (one coverage byte per channel) onto Dst with
// its top-left corner at (X, Y). Opacity is clamped to 0..255 and subtracted
// from full coverage: a = max(m + Opacity - 255, 0), d += floor(a * (s - d) / 256).
// Only the part of Src covered by Mask and lying inside Dst is drawn.
void DrawMasked(const TFastBMP& Src, const TFastBMP& Mask, TFastBMP& Dst, int32_t X, int32_t Y, int32_t Opacity);
// As DrawMasked, blending each source byte with the destination first; the
// blended bytes are stored back into Src where it overlaps Dst.
void DrawMaskedBlend(TFastBMP& Src, const TFastBMP& Mask, TFastBMP& Dst, int32_t X, int32_t Y, int32_t Opacity,
                     int32_t Mode);
// Turns Src by Angle degrees (positive: clockwise on the screen) about the
// destination point (X, Y) and composites it with bilinear sampling. The
// unturned picture lies at (X, Y), or centred in Dst when Centered is set.
void DrawMaskedRotated(const TFastBMP& Src, const TFastBMP& Mask, TFastBMP& Dst, int32_t X, int32_t Y,
                       int32_t Opacity, double Angle, bool Centered);
// As DrawMaskedRotated, blending each sampled byte with the destination; Src
// stays unchanged.
void DrawMaskedRotatedBlend(const TFastBMP& Src, const TFastBMP& Mask, TFastBMP& Dst, int32_t X, int32_t Y,
                            int32_t Opacity, double Angle, bool Centered, int32_t Mode);

// Colour effects, in place. Amounts are those the effects dialog passes.
void Contrast(TFastBMP& Bmp, int32_t Amount);    // -255..255
void Saturation(TFastBMP& Bmp, int32_t Amount);  // 0..510, 256 leaves the picture as it is
void Lightness(TFastBMP& Bmp, int32_t Amount);   // -255..255
// A := A * B / 255 byte by byte, then Dst := B + floor(Amount * (A - B) / 256)
// (modulo 256), over the area all three bitmaps share.
void MultiplyBlend(TFastBMP& Dst, TFastBMP& A, const TFastBMP& B, int32_t Amount);
void FlipHorizontal(TFastBMP& Bmp);
void FlipVertical(TFastBMP& Bmp);
// Adds Random(Amount) - Amount div 2 to every byte.
void AddColorNoise(TFastBMP& Bmp, int32_t Amount);
// In place, top to bottom and left to right: already replaced pixels feed
// the later ones, so the order is part of the result.
void SplitBlur(TFastBMP& Bmp, int32_t Dist);
// SplitBlur with distances Amount, Amount - 1, ..., 1.
void GaussianBlur(TFastBMP& Bmp, int32_t Amount);
// In place like SplitBlur: twice the centre minus the mean of the eight
// neighbours at distance Dist.
void Sharpen(TFastBMP& Bmp, int32_t Dist);
void Emboss(TFastBMP& Bmp);
void Mosaic(TFastBMP& Bmp, int32_t XSize, int32_t YSize);

}  // namespace layers
