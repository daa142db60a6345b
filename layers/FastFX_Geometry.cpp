#pragma GCC optimize("O3")
// Effects that move pixels: the two flips and the mosaic.

#include <algorithm>
#include <cstring>
#include <vector>

#include "layers/FastFX_Kernel.h"
#include "layers/FastFX_Oxbrel.h"

namespace layers {

using namespace fastfx;

namespace {

FASTFX_KERNEL void MirrorRow(uint8_t* __restrict p, int32_t width) {
  uint8_t* l = p;
  uint8_t* r = p + 3 * (width - 1);
  for (; l < r; l += 3, r -= 3) {
    std::swap(l[0], r[0]);
    std::swap(l[1], r[1]);
    std::swap(l[2], r[2]);
  }
}

FASTFX_KERNEL void SwapRows(uint8_t* __restrict a, uint8_t* __restrict b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) std::swap(a[i], b[i]);
}

// One row of the mosaic's colours: block k of width xSize gets the colour of
// the sample pixel column start + ceil(xSize / 2), limited to the last column.
void BuildMosaicPattern(const uint8_t* sampleRow, int32_t width, int64_t xSize, std::vector<uint8_t>& pattern) {
  const int64_t offset = (xSize + 1) / 2;
  for (int64_t bx = 0; bx < width; bx += xSize) {
    const int64_t sx = std::min<int64_t>(bx + offset, width - 1);
    const uint8_t* c = sampleRow + 3 * sx;
    const int64_t end = std::min<int64_t>(bx + xSize, width);
    for (int64_t x = bx; x < end; ++x) std::memcpy(&pattern[3 * x], c, 3);
  }
}

// Fills block row `by` (rows by .. by + ySize - 1, cut at the bottom).
void MosaicBlockRow(TFastBMP& bmp, int64_t by, int64_t xSize, int64_t ySize, std::vector<uint8_t>& pattern) {
  const int64_t sy = std::min<int64_t>(by + (ySize + 1) / 2, bmp.Height - 1);
  BuildMosaicPattern(bmp.Row(static_cast<int32_t>(sy)), bmp.Width, xSize, pattern);
  const int64_t end = std::min<int64_t>(by + ySize, bmp.Height);
  for (int64_t y = by; y < end; ++y) std::memcpy(bmp.Row(static_cast<int32_t>(y)), pattern.data(), pattern.size());
}

}  // namespace

void FlipHorizontal(TFastBMP& Bmp) {
  if (Bmp.Empty()) return;
  ForEachRow(Bmp, [&](int32_t y) { MirrorRow(Bmp.Row(y), Bmp.Width); });
}

void FlipVertical(TFastBMP& Bmp) {
  if (Bmp.Empty()) return;
  const int32_t pairs = Bmp.Height / 2;
  gfx::ParallelFor(pairs, RowGrain(2 * PixelBytes(Bmp.Width)), [&](int32_t begin, int32_t end) {
    for (int32_t k = begin; k < end; ++k) SwapRows(Bmp.Row(k), Bmp.Row(Bmp.Height - 1 - k), PixelBytes(Bmp.Width));
  });
}

void Mosaic(TFastBMP& Bmp, int32_t XSize, int32_t YSize) {
  if (XSize < 1 || YSize < 1 || Bmp.Empty()) return;
  const int64_t blockRows = (int64_t{Bmp.Height} + YSize - 1) / YSize;
  if (YSize == 1) {
    // Each block row samples the row below it: top to bottom, one at a time.
    std::vector<uint8_t> pattern(PixelBytes(Bmp.Width));
    for (int64_t k = 0; k < blockRows; ++k) MosaicBlockRow(Bmp, k, XSize, 1, pattern);
    return;
  }
  // Otherwise a block row samples only itself, so block rows are independent.
  const int64_t grain = std::max<int64_t>(1, RowGrain(PixelBytes(Bmp.Width)) / YSize);
  gfx::ParallelFor(static_cast<int32_t>(blockRows), static_cast<int32_t>(grain), [&](int32_t begin, int32_t end) {
    std::vector<uint8_t> pattern(PixelBytes(Bmp.Width));
    for (int64_t k = begin; k < end; ++k) MosaicBlockRow(Bmp, k * YSize, XSize, YSize, pattern);
  });
}

}  // namespace layers
