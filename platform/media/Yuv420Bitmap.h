#pragma once
// Conversions between 8-bit 4:2:0 planar pictures (yuv420p, yuvj420p) and
// 32-bit bitmaps (B, G, R, A bytes), for parts of a picture.
//
// To the bitmap each pixel takes the chroma of its own 2x2 block; back, a
// block's chroma comes from the mean colour of its pixels. So a block whose
// pixels were not changed converts back to its own chroma, and a pixel that
// was not changed keeps its own luma: only what was painted moves.

#include <cstdint>

#include "platform/media/HookChanges.h"

namespace media {

// A matrix and range in 16-bit fixed point, both ways.
struct YuvCoefficients {
  bool fullRange = false;
  // Y'CbCr -> RGB: R = y + rv*v, G = y - gu*u - gv*v, B = y + bu*u, with
  // y = (Y - yOffset) * yScale and u, v the chroma less 128.
  std::int32_t yOffset = 16, yScale = 0, rv = 0, gu = 0, gv = 0, bu = 0;
  // RGB -> Y'CbCr.
  std::int32_t yr = 0, yg = 0, yb = 0;  // luma
  std::int32_t ur = 0, ug = 0, ub = 0;  // Cb
  std::int32_t vr = 0, vg = 0, vb = 0;  // Cr
};

// `matrix`: an AVColorSpace value (BT.709, FCC, SMPTE 240M, BT.2020; any
// other gives BT.601, as the scaling library reads them); `fullRange`: the
// YUV side spans 0..255 rather than 16..235 / 16..240.
YuvCoefficients YuvCoefficientsFor(int matrix, bool fullRange);

struct Yuv420Picture {
  std::uint8_t* data[3] = {};  // Y, Cb, Cr
  int linesize[3] = {};
  int width = 0;
  int height = 0;
};

struct BgraBitmap {
  std::uint8_t* pixels = nullptr;
  int stride = 0;  // bytes per row
};

// Pixels [span.left, span.right) x [span.top, span.bottom) of `picture` into
// the same pixels of `bitmap`, opaque.
void Yuv420ToBgra(const Yuv420Picture& picture, BgraBitmap bitmap, const RowSpan& span, const YuvCoefficients& c);

// The 2x2 blocks of band `band` (rows 2*band, 2*band + 1) covering columns
// [begin, end) (begin even) from `painted` back into `picture`: every
// block's chroma, and the luma of each pixel that differs from `untouched`.
void BgraBlocksToYuv420(BgraBitmap painted, BgraBitmap untouched, Yuv420Picture& picture, int band, int begin,
                        int end, const YuvCoefficients& c);

}  // namespace media
