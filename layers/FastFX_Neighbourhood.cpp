#pragma GCC optimize("O3")
// Neighbourhood effects. SplitBlur and Sharpen work in place from the top
// left, so replaced pixels feed the later ones: rows run in order. In a row
// that reads neither itself nor its neighbours' rows in place, the pixels do
// not depend on each other and the loop vectorises.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "layers/FastFX_Kernel.h"
#include "layers/FastFX_Oxbrel.h"

namespace layers {

using namespace fastfx;

namespace {

// Distances beyond the picture's size clamp to its edges like the largest
// useful one, and the neighbourhoods are symmetric in the sign.
int32_t UsefulDistance(const TFastBMP& bmp, int32_t dist) {
  const int64_t d = std::abs(int64_t{dist});
  return static_cast<int32_t>(std::min<int64_t>(d, std::max(bmp.Width, bmp.Height)));
}

// ---- SplitBlur ----

// Row y read and written byte by byte in the bitmap's current state.
void SplitBlurRowInPlace(TFastBMP& bmp, int32_t y, int32_t d) {
  const int32_t w = bmp.Width;
  uint8_t* ra = bmp.Row(std::min(y + d, bmp.Height - 1));
  uint8_t* rb = bmp.Row(std::max(y - d, 0));
  uint8_t* out = bmp.Row(y);
  for (int32_t x = 0; x < w; ++x) {
    const int32_t xa = 3 * std::min(x + d, w - 1), xb = 3 * std::max(x - d, 0);
    for (int32_t c = 0; c < 3; ++c) out[3 * x + c] = static_cast<uint8_t>((ra[xa + c] + rb[xa + c] + ra[xb + c] + rb[xb + c]) >> 2);
  }
}

// Row y from two other rows (the one below, not yet replaced, and the one
// above, already replaced).
FASTFX_KERNEL void SplitBlurRow(const uint8_t* __restrict ra, const uint8_t* __restrict rb, uint8_t* __restrict out,
                                int32_t w, int32_t d) {
  auto pixel = [&](int32_t x) {
    const int32_t xa = 3 * std::min(x + d, w - 1), xb = 3 * std::max(x - d, 0);
    for (int32_t c = 0; c < 3; ++c) out[3 * x + c] = static_cast<uint8_t>((ra[xa + c] + rb[xa + c] + ra[xb + c] + rb[xb + c]) >> 2);
  };
  const int32_t inner0 = std::min(d, w), inner1 = std::max(inner0, w - d);
  for (int32_t x = 0; x < inner0; ++x) pixel(x);
  const int32_t off = 3 * d;
  for (int32_t i = 3 * inner0; i < 3 * inner1; ++i)
    out[i] = static_cast<uint8_t>((ra[i + off] + rb[i + off] + ra[i - off] + rb[i - off]) >> 2);
  for (int32_t x = inner1; x < w; ++x) pixel(x);
}

// ---- Sharpen ----

FASTFX_INLINE uint8_t SharpenByte(int32_t centre, int32_t neighbours) {
  return static_cast<uint8_t>(ClampByte((256 * centre - 16 * neighbours) / 128));
}

void SharpenRowInPlace(TFastBMP& bmp, int32_t y, int32_t d) {
  const int32_t w = bmp.Width;
  const uint8_t* up = bmp.Row(std::max(y - d, 0));
  const uint8_t* down = bmp.Row(std::min(y + d, bmp.Height - 1));
  uint8_t* row = bmp.Row(y);
  for (int32_t x = 0; x < w; ++x) {
    const int32_t l = 3 * std::max(x - d, 0), m = 3 * x, r = 3 * std::min(x + d, w - 1);
    for (int32_t c = 0; c < 3; ++c) {
      const int32_t all = up[l + c] + up[m + c] + up[r + c] + row[l + c] + row[m + c] + row[r + c] + down[l + c] +
                          down[m + c] + down[r + c];
      const int32_t centre = row[m + c];
      row[m + c] = SharpenByte(centre, all - centre);
    }
  }
}

// The six bytes of the rows above and below for every byte of the row; they
// do not depend on the row itself.
FASTFX_KERNEL void SharpenVerticalSums(const uint8_t* __restrict up, const uint8_t* __restrict down,
                                       int16_t* __restrict sums, int32_t w, int32_t d) {
  auto pixel = [&](int32_t x) {
    const int32_t l = 3 * std::max(x - d, 0), m = 3 * x, r = 3 * std::min(x + d, w - 1);
    for (int32_t c = 0; c < 3; ++c)
      sums[m + c] = static_cast<int16_t>(up[l + c] + up[m + c] + up[r + c] + down[l + c] + down[m + c] + down[r + c]);
  };
  const int32_t inner0 = std::min(d, w), inner1 = std::max(inner0, w - d);
  for (int32_t x = 0; x < inner0; ++x) pixel(x);
  const int32_t off = 3 * d;
  for (int32_t i = 3 * inner0; i < 3 * inner1; ++i)
    sums[i] = static_cast<int16_t>(up[i - off] + up[i] + up[i + off] + down[i - off] + down[i] + down[i + off]);
  for (int32_t x = inner1; x < w; ++x) pixel(x);
}

// The row itself, left to right: the left neighbour is already sharpened.
FASTFX_KERNEL void SharpenRowWithSums(uint8_t* row, const int16_t* __restrict sums, int32_t w, int32_t d) {
  for (int32_t x = 0; x < w; ++x) {
    const int32_t l = 3 * std::max(x - d, 0), m = 3 * x, r = 3 * std::min(x + d, w - 1);
    for (int32_t c = 0; c < 3; ++c) row[m + c] = SharpenByte(row[m + c], sums[m + c] + row[l + c] + row[r + c]);
  }
}

// ---- Emboss ----

// Each byte against the pixel one to the right in `below` (the last pixel
// against the one straight below).
FASTFX_KERNEL void EmbossRow(uint8_t* __restrict row, const uint8_t* __restrict below, int32_t w) {
  const int32_t n = 3 * (w - 1);
  for (int32_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>((row[i] + 255 - below[i + 3]) >> 1);
  for (int32_t i = n; i < n + 3; ++i) row[i] = static_cast<uint8_t>((row[i] + 255 - below[i]) >> 1);
}

}  // namespace

void SplitBlur(TFastBMP& Bmp, int32_t Dist) {
  if (Bmp.Empty()) return;
  const int32_t d = UsefulDistance(Bmp, Dist);
  if (d == 0) return;
  const int32_t h = Bmp.Height;
  for (int32_t y = 0; y < h; ++y) {
    const int32_t ya = std::min(y + d, h - 1), yb = std::max(y - d, 0);
    if (ya == y || yb == y)
      SplitBlurRowInPlace(Bmp, y, d);
    else
      SplitBlurRow(Bmp.Row(ya), Bmp.Row(yb), Bmp.Row(y), Bmp.Width, d);
  }
}

void GaussianBlur(TFastBMP& Bmp, int32_t Amount) {
  for (int32_t d = Amount; d >= 1; --d) SplitBlur(Bmp, d);
}

void Sharpen(TFastBMP& Bmp, int32_t Dist) {
  if (Bmp.Empty()) return;
  const int32_t d = UsefulDistance(Bmp, Dist);
  if (d == 0) return;
  const int32_t h = Bmp.Height;
  std::vector<int16_t> sums(PixelBytes(Bmp.Width));
  for (int32_t y = 0; y < h; ++y) {
    const int32_t ya = std::min(y + d, h - 1), yb = std::max(y - d, 0);
    if (ya == y || yb == y) {
      SharpenRowInPlace(Bmp, y, d);
    } else {
      SharpenVerticalSums(Bmp.Row(yb), Bmp.Row(ya), sums.data(), Bmp.Width, d);
      SharpenRowWithSums(Bmp.Row(y), sums.data(), Bmp.Width, d);
    }
  }
}

void Emboss(TFastBMP& Bmp) {
  if (Bmp.Empty()) return;
  // Bands of rows run in parallel; the row below a band's last row is the
  // next band's first, so it is kept before any band starts.
  const int32_t h = Bmp.Height, bytes = PixelBytes(Bmp.Width);
  const int32_t bandRows = std::max(RowGrain(bytes), (h + 63) / 64);
  const int32_t bands = (h + bandRows - 1) / bandRows;
  std::vector<uint8_t> kept(static_cast<size_t>(bands) * bytes);
  for (int32_t b = 0; b < bands; ++b) {
    const int32_t next = std::min((b + 1) * bandRows, h - 1);
    std::memcpy(&kept[static_cast<size_t>(b) * bytes], Bmp.Row(next), bytes);
  }
  ParallelFor(bands, 1, [&](int32_t begin, int32_t end) {
    for (int32_t b = begin; b < end; ++b) {
      const int32_t y0 = b * bandRows, y1 = std::min(y0 + bandRows, h);
      for (int32_t y = y0; y + 1 < y1; ++y) EmbossRow(Bmp.Row(y), Bmp.Row(y + 1), Bmp.Width);
      EmbossRow(Bmp.Row(y1 - 1), &kept[static_cast<size_t>(b) * bytes], Bmp.Width);
    }
  });
}

}  // namespace layers
