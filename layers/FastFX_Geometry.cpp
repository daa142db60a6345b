/*
 * Rearranges pixels in place, on 24-bit bitmaps and on 32-bit frames, whose fourth byte also
 * becomes 255. The flips swap mirrored pixels or rows, so they need no copy of the picture. The
 * mosaic builds one row of block colours and copies it over the block's rows. Work is split
 * through gfx::ParallelFor by row, row pair or block row, and the tasks touch separate rows. A
 * mosaic of block height 1 is the exception and runs in order.
 */
#pragma GCC optimize("O3")
// Effects that move pixels: the two flips and the mosaic.

#include <algorithm>
#include <cstring>
#include <vector>

#include "layers/FastFX_Frame.h"
#include "layers/FastFX_Kernel.h"
#include "layers/FastFX_Oxbrel.h"
#include "layers/FastFX_Rows.h"

namespace layers {

using namespace fastfx;

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// Swaps channel by channel so each pixel keeps its byte order. The pointers stop when they meet:
// width 5 swaps columns 0/4 and 1/3 and leaves 2 alone.
FASTFX_KERNEL void MirrorRow(uint8_t* __restrict p, int32_t width) {
  uint8_t* l = p;
  uint8_t* r = p + 3 * (width - 1);
  for (; l < r; l += 3, r -= 3) {
    std::swap(l[0], r[0]);
    std::swap(l[1], r[1]);
    std::swap(l[2], r[2]);
  }
}

FASTFX_WIDE_KERNEL void MirrorRow32(uint32_t* __restrict p, int32_t width) {
  const int32_t half = width / 2;
  for (int32_t i = 0; i < half; ++i) {
    const uint32_t l = p[i], r = p[width - 1 - i];
    p[i] = r | kOpaque;
    p[width - 1 - i] = l | kOpaque;
  }
  // The middle pixel of an odd width has no partner, so the loop never made it opaque.
  if (width & 1) p[half] |= kOpaque;
}

// Here n counts bytes, in SwapRows32 pixels. The two rows must be different ones.
FASTFX_KERNEL void SwapRows(uint8_t* __restrict a, uint8_t* __restrict b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) std::swap(a[i], b[i]);
}

FASTFX_WIDE_KERNEL void SwapRows32(uint32_t* __restrict a, uint32_t* __restrict b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t t = a[i];
    a[i] = b[i] | kOpaque;
    b[i] = t | kOpaque;
  }
}

uint32_t* Words(uint8_t* row) { return reinterpret_cast<uint32_t*>(row); }

// One row of the mosaic's colours: block k of width xSize gets the colour of
// the sample pixel column start + ceil(xSize / 2), limited to the last column.
template <int P>
void BuildMosaicPattern(const uint8_t* sampleRow, int32_t width, int64_t xSize, std::vector<uint8_t>& pattern) {
  const int64_t offset = (xSize + 1) / 2;
  for (int64_t bx = 0; bx < width; bx += xSize) {
    // With width 10 and xSize 4 the blocks start at 0, 4 and 8 and sample columns 2, 6 and 9, the
    // last one limited from 10. The 64-bit sums keep a huge xSize from overflowing.
    const int64_t sx = std::min<int64_t>(bx + offset, width - 1);
    const uint8_t* c = sampleRow + P * sx;
    const int64_t end = std::min<int64_t>(bx + xSize, width);
    for (int64_t x = bx; x < end; ++x) std::memcpy(&pattern[P * x], c, P);
  }
  // Done once on the pattern, so the copied rows are already opaque.
  if constexpr (P == 4) OpaqueRow(pattern.data(), width);
}

// Fills block row `by` (rows by .. by + ySize - 1, cut at the bottom).
template <int P>
void MosaicBlockRow(const TRows& bmp, int64_t by, int64_t xSize, int64_t ySize, std::vector<uint8_t>& pattern) {
  const int64_t sy = std::min<int64_t>(by + (ySize + 1) / 2, bmp.Height - 1);
  // The pattern must be complete before the copying starts, since the sample row is usually one of
  // the rows overwritten.
  BuildMosaicPattern<P>(bmp.Row(static_cast<int32_t>(sy)), bmp.Width, xSize, pattern);
  const int64_t end = std::min<int64_t>(by + ySize, bmp.Height);
  for (int64_t y = by; y < end; ++y) std::memcpy(bmp.Row(static_cast<int32_t>(y)), pattern.data(), pattern.size());
}

template <int P>
void MosaicRows(const TRows& bmp, int32_t XSize, int32_t YSize) {
  const size_t rowBytes = static_cast<size_t>(P) * bmp.Width;
  // Rounded up so a cut block at the bottom counts: height 10 with YSize 4 gives 3 block rows.
  const int64_t blockRows = (int64_t{bmp.Height} + YSize - 1) / YSize;
  if (YSize == 1) {
    // Each block row samples the row below it: top to bottom, one at a time.
    std::vector<uint8_t> pattern(rowBytes);
    // Row k takes its colours from row k + 1, which must still be unreplaced; the last row samples
    // itself.
    for (int64_t k = 0; k < blockRows; ++k) MosaicBlockRow<P>(bmp, k, XSize, 1, pattern);
    return;
  }
  // Otherwise a block row samples only itself, so block rows are independent.
  const int64_t grain = std::max<int64_t>(1, RowGrain(static_cast<int64_t>(rowBytes)) / YSize);
  gfx::ParallelFor(static_cast<int32_t>(blockRows), static_cast<int32_t>(grain), [&](int32_t begin, int32_t end) {
    // One pattern per task, as tasks running at once would overwrite a shared one.
    std::vector<uint8_t> pattern(rowBytes);
    for (int64_t k = begin; k < end; ++k) MosaicBlockRow<P>(bmp, k * YSize, XSize, YSize, pattern);
  });
}

}  // namespace

void FlipHorizontal(TFastBMP& Bmp) {
  if (Bmp.Empty()) return;
  ForEachRow(Bmp, [&](int32_t y) { MirrorRow(Bmp.Row(y), Bmp.Width); });
}

void FlipHorizontal(const gfx::TFrameView& F) {
  const TRows f = RowsOf(F);
  if (f.Empty()) return;
  gfx::ParallelFor(f.Height, StreamGrain(4 * int64_t{f.Width}), [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) MirrorRow32(Words(f.Row(y)), f.Width);
  });
}

void FlipVertical(TFastBMP& Bmp) {
  if (Bmp.Empty()) return;
  const int32_t pairs = Bmp.Height / 2;
  gfx::ParallelFor(pairs, StreamGrain(2 * int64_t{PixelBytes(Bmp.Width)}), [&](int32_t begin, int32_t end) {
    for (int32_t k = begin; k < end; ++k) SwapRows(Bmp.Row(k), Bmp.Row(Bmp.Height - 1 - k), PixelBytes(Bmp.Width));
  });
}

void FlipVertical(const gfx::TFrameView& F) {
  const TRows f = RowsOf(F);
  if (f.Empty()) return;
  const int32_t pairs = f.Height / 2;
  gfx::ParallelFor(pairs, StreamGrain(8 * int64_t{f.Width}), [&](int32_t begin, int32_t end) {
    for (int32_t k = begin; k < end; ++k) SwapRows32(Words(f.Row(k)), Words(f.Row(f.Height - 1 - k)), f.Width);
  });
  // With an odd height the middle row belongs to no pair: height 5 swaps 0/4 and 1/3, and row 2
  // only needs its fourth bytes set.
  if (f.Height & 1) OpaqueRow(f.Row(pairs), f.Width);
}

void Mosaic(TFastBMP& Bmp, int32_t XSize, int32_t YSize) {
  // Sizes below 1 leave the bitmap unchanged and must not reach MosaicRows, which divides by
  // YSize.
  if (XSize < 1 || YSize < 1 || Bmp.Empty()) return;
  MosaicRows<3>(RowsOf(Bmp), XSize, YSize);
}

void Mosaic(const gfx::TFrameView& F, int32_t XSize, int32_t YSize) {
  const TRows f = RowsOf(F);
  if (f.Empty()) return;
  if (XSize < 1 || YSize < 1) return MakeOpaque(f);
  MosaicRows<4>(f, XSize, YSize);
}

}  // namespace layers
