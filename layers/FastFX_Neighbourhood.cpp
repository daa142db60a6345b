#pragma GCC optimize("O3")
// Neighbourhood effects. SplitBlur and Sharpen work in place from the top
// left, so replaced pixels feed the later ones; the walk below keeps every
// read of that order while running independent rows at once. In a blur row
// that does not read itself the pixels do not depend on each other and the
// loop vectorises; a sharpened pixel needs its left neighbour's new value.
//
// The routines take P bytes a pixel: three for the 24-bit bitmaps, four for
// 32-bit frames. On frames the fourth byte is worked like a colour where that
// keeps the loops simple (no colour reads it) and set to 255 at the end.

#include <immintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "layers/FastFX_Frame.h"
#include "layers/FastFX_Kernel.h"
#include "layers/FastFX_Oxbrel.h"
#include "layers/FastFX_Rows.h"
#include "platform/gfx/CpuFeatures.h"

namespace layers {

using namespace fastfx;

namespace {

// Distances beyond the picture's size clamp to its edges like the largest
// useful one, and the neighbourhoods are symmetric in the sign.
int32_t UsefulDistance(const TRows& bmp, int32_t dist) {
  const int64_t d = std::abs(int64_t{dist});
  return static_cast<int32_t>(std::min<int64_t>(d, std::max(bmp.Width, bmp.Height)));
}

// ---- SplitBlur ----

// Row y read and written byte by byte in the bitmap's current state.
template <int P>
void SplitBlurRowInPlace(const TRows& bmp, int32_t y, int32_t d) {
  const int32_t w = bmp.Width;
  uint8_t* ra = bmp.Row(std::min(y + d, bmp.Height - 1));
  uint8_t* rb = bmp.Row(std::max(y - d, 0));
  uint8_t* out = bmp.Row(y);
  for (int32_t x = 0; x < w; ++x) {
    const int32_t xa = P * std::min(x + d, w - 1), xb = P * std::max(x - d, 0);
    for (int32_t c = 0; c < 3; ++c)
      out[P * x + c] = static_cast<uint8_t>((ra[xa + c] + rb[xa + c] + ra[xb + c] + rb[xb + c]) >> 2);
  }
}

// Row y from two other rows (the one below, not yet replaced, and the one
// above, already replaced).
template <int P>
FASTFX_INLINE void SplitBlurRowOf(const uint8_t* __restrict ra, const uint8_t* __restrict rb, uint8_t* __restrict out,
                                  int32_t w, int32_t d) {
  auto pixel = [&](int32_t x) {
    const int32_t xa = P * std::min(x + d, w - 1), xb = P * std::max(x - d, 0);
    for (int32_t c = 0; c < P; ++c)
      out[P * x + c] = static_cast<uint8_t>((ra[xa + c] + rb[xa + c] + ra[xb + c] + rb[xb + c]) >> 2);
  };
  const int32_t inner0 = std::min(d, w), inner1 = std::max(inner0, w - d);
  for (int32_t x = 0; x < inner0; ++x) pixel(x);
  const int32_t off = P * d;
  for (int32_t i = P * inner0; i < P * inner1; ++i)
    out[i] = static_cast<uint8_t>((ra[i + off] + rb[i + off] + ra[i - off] + rb[i - off]) >> 2);
  for (int32_t x = inner1; x < w; ++x) pixel(x);
}

FASTFX_KERNEL void SplitBlurRow3(const uint8_t* ra, const uint8_t* rb, uint8_t* out, int32_t w, int32_t d) {
  SplitBlurRowOf<3>(ra, rb, out, w, d);
}
FASTFX_WIDE_KERNEL void SplitBlurRow4(const uint8_t* ra, const uint8_t* rb, uint8_t* out, int32_t w, int32_t d) {
  SplitBlurRowOf<4>(ra, rb, out, w, d);
}

template <int P>
void SplitBlurRow(const uint8_t* ra, const uint8_t* rb, uint8_t* out, int32_t w, int32_t d) {
  if constexpr (P == 3)
    SplitBlurRow3(ra, rb, out, w, d);
  else
    SplitBlurRow4(ra, rb, out, w, d);
}

// ---- Sharpen ----

FASTFX_INLINE uint8_t SharpenByte(int32_t centre, int32_t neighbours) {
  return static_cast<uint8_t>(ClampByte((256 * centre - 16 * neighbours) / 128));
}

// Pixel x of a row in the bitmap's current state; up or down may be the row itself.
template <int P>
void SharpenPixel(const uint8_t* up, uint8_t* row, const uint8_t* down, int32_t x, int32_t w, int32_t d) {
  const int32_t l = P * std::max(x - d, 0), m = P * x, r = P * std::min(x + d, w - 1);
  for (int32_t c = 0; c < 3; ++c) {
    const int32_t all = up[l + c] + up[m + c] + up[r + c] + row[l + c] + row[m + c] + row[r + c] + down[l + c] +
                        down[m + c] + down[r + c];
    const int32_t centre = row[m + c];
    row[m + c] = SharpenByte(centre, all - centre);
  }
}

template <int P>
void SharpenRowInPlace(const TRows& bmp, int32_t y, int32_t d) {
  const uint8_t* up = bmp.Row(std::max(y - d, 0));
  const uint8_t* down = bmp.Row(std::min(y + d, bmp.Height - 1));
  uint8_t* row = bmp.Row(y);
  for (int32_t x = 0; x < bmp.Width; ++x) SharpenPixel<P>(up, row, down, x, bmp.Width, d);
}

// From here on a sharpened byte is max(v, 0) shr 3 limited to 255, with
// v = 16 c - s: (256 c - 16 s) div 128 only differs from it below zero,
// where both end at 0. The chains are bound by the latency of this step, so
// it is one look-up: v lies in -2040..4080 (c and the eight neighbours are
// bytes).
constexpr int32_t kSharpenLow = -8 * 255, kSharpenHigh = 16 * 255;

struct SharpenTable {
  uint8_t Byte[kSharpenHigh - kSharpenLow + 1];
};

constexpr SharpenTable MakeSharpenTable() {
  SharpenTable t{};
  for (int32_t v = kSharpenLow; v <= kSharpenHigh; ++v)
    t.Byte[v - kSharpenLow] = static_cast<uint8_t>(std::min(std::max(v, 0) >> 3, 255));
  return t;
}

constexpr SharpenTable kSharpened = MakeSharpenTable();

FASTFX_INLINE uint8_t Sharpened(int32_t v) { return kSharpened.Byte[v - kSharpenLow]; }

// 16 c minus the seven neighbours that are not to the left, for the bytes
// [i0, i1) whose right neighbour lies inside the row.
FASTFX_WIDE_KERNEL void SharpenPartialInner(const uint8_t* __restrict up, const uint8_t* __restrict row,
                                       const uint8_t* __restrict down, int16_t* __restrict partial, int32_t i0,
                                       int32_t i1, int32_t o) {
  for (int32_t i = i0; i < i1; ++i)
    partial[i] = static_cast<int16_t>(16 * row[i] - (up[i - o] + up[i] + up[i + o] + down[i - o] + down[i] +
                                                     down[i + o] + row[i + o]));
}

// The order-dependent part: each byte takes its left neighbour, already
// sharpened, from o bytes back. On four-byte pixels the fourth bytes are
// left alone.
template <int P>
FASTFX_INLINE void SharpenChainOf(uint8_t* row, const int16_t* __restrict partial, int32_t i0, int32_t i1, int32_t o) {
  if (o == P) {
    // Neighbouring pixels: carry the three channels in registers.
    int32_t b = row[i0 - P], g = row[i0 - P + 1], r = row[i0 - P + 2];
    for (int32_t i = i0; i < i1; i += P) {
      b = Sharpened(partial[i] - b);
      g = Sharpened(partial[i + 1] - g);
      r = Sharpened(partial[i + 2] - r);
      row[i] = static_cast<uint8_t>(b);
      row[i + 1] = static_cast<uint8_t>(g);
      row[i + 2] = static_cast<uint8_t>(r);
    }
    return;
  }
  if constexpr (P == 3) {
    for (int32_t i = i0; i < i1; ++i) row[i] = Sharpened(partial[i] - row[i - o]);
  } else {
    for (int32_t i = i0; i < i1; i += 4) {  // i0 and o are whole pixels
      row[i] = Sharpened(partial[i] - row[i - o]);
      row[i + 1] = Sharpened(partial[i + 1] - row[i + 1 - o]);
      row[i + 2] = Sharpened(partial[i + 2] - row[i + 2 - o]);
    }
  }
}

// SharpenChainOf on four-byte pixels with the left neighbour two to eight
// pixels (o = 8 .. 32 bytes) back: the o bytes of a step are o independent
// chains, carried in the 16-bit lanes of one register from step to step, and
// Sharpened is worked out as min(max(v, 0) >> 3, 255). The fourth bytes get
// values no colour reads.
constexpr int32_t kMinLaneChain = 8, kMaxLaneChain = 32;

__attribute__((target("avx512f,avx512bw,avx512vl"))) void SharpenChainLanes(uint8_t* row, const int16_t* partial,
                                                                           int32_t i0, int32_t i1, int32_t o) {
  const __m512i zero = _mm512_setzero_si512(), top = _mm512_set1_epi16(255);
  const __mmask32 step = o == 32 ? ~__mmask32{0} : (__mmask32{1} << o) - 1;
  __m512i v = _mm512_maskz_cvtepu8_epi16(step, _mm256_maskz_loadu_epi8(step, row + i0 - o));
  for (int32_t i = i0; i < i1; i += o) {
    const int32_t n = std::min(o, i1 - i);
    const __mmask32 m = n == 32 ? ~__mmask32{0} : (__mmask32{1} << n) - 1;
    const __m512i p = _mm512_maskz_loadu_epi16(m, partial + i);
    v = _mm512_min_epi16(_mm512_srai_epi16(_mm512_max_epi16(_mm512_sub_epi16(p, v), zero), 3), top);
    _mm512_mask_cvtepi16_storeu_epi8(row + i, m, v);
  }
}

bool HasLaneChainUnit() {
  const gfx::TCpuFeatures& cpu = gfx::Cpu();
  return cpu.Avx512F && cpu.Avx512Bw && cpu.Avx512Vl;
}

FASTFX_KERNEL void SharpenChain3(uint8_t* row, const int16_t* partial, int32_t i0, int32_t i1, int32_t o) {
  SharpenChainOf<3>(row, partial, i0, i1, o);
}
FASTFX_KERNEL void SharpenChain4(uint8_t* row, const int16_t* partial, int32_t i0, int32_t i1, int32_t o) {
  if (o >= kMinLaneChain && o <= kMaxLaneChain && HasLaneChainUnit()) return SharpenChainLanes(row, partial, i0, i1, o);
  SharpenChainOf<4>(row, partial, i0, i1, o);
}

template <int P>
void SharpenChain(uint8_t* row, const int16_t* partial, int32_t i0, int32_t i1, int32_t o) {
  if constexpr (P == 3)
    SharpenChain3(row, partial, i0, i1, o);
  else
    SharpenChain4(row, partial, i0, i1, o);
}

// A row that reads neither itself above nor below (up and down are other rows).
template <int P>
void SharpenMiddleRow(const uint8_t* up, uint8_t* row, const uint8_t* down, int16_t* partial, int32_t w, int32_t d) {
  const int32_t left = std::min(d, w);
  for (int32_t x = 0; x < left; ++x) SharpenPixel<P>(up, row, down, x, w, d);
  if (d >= w) return;
  const int32_t o = P * d, inner1 = std::max(d, w - d);
  SharpenPartialInner(up, row, down, partial, o, P * inner1, o);
  for (int32_t x = inner1; x < w; ++x) {
    const int32_t l = P * (x - d), m = P * x, r = P * std::min(x + d, w - 1);
    for (int32_t c = 0; c < 3; ++c)
      partial[m + c] = static_cast<int16_t>(16 * row[m + c] - (up[l + c] + up[m + c] + up[r + c] + down[l + c] +
                                                               down[m + c] + down[r + c] + row[r + c]));
  }
  SharpenChain<P>(row, partial, o, P * w, o);
}

// ---- Sharpen at distance 1 ----

// At distance 1 the rows form one chain, and each pixel waits for its left
// neighbour. Rows are worked together instead, each two blocks of columns
// behind the row above it: by then the row above has finished the pixels
// this row reads, and this row has not yet written the pixels the row above
// reads from it. The four rows' pixel chains then overlap in the processor.
constexpr int32_t kTogether = 4;
constexpr int32_t kBlockPixels = 64;

struct SharpenBlock {
  uint8_t* Out = nullptr;  // first byte the chain replaces
  int32_t Bytes = 0;
  int16_t Partial[4 * kBlockPixels];
};

// Everything of block b of middle row y but the chain: the first pixel of the
// row is done outright, the others get their partial sums.
template <int P>
void PrepareSharpenBlock(const TRows& bmp, int32_t y, int32_t b, SharpenBlock& blk) {
  const int32_t w = bmp.Width;
  const uint8_t* up = bmp.Row(y - 1);
  uint8_t* row = bmp.Row(y);
  const uint8_t* down = bmp.Row(y + 1);
  const int32_t x0 = b * kBlockPixels, x1 = std::min(x0 + kBlockPixels, w);
  int32_t a = x0;
  if (x0 == 0) SharpenPixel<P>(up, row, down, 0, w, 1), a = 1;
  blk.Out = row + P * a;
  blk.Bytes = P * std::max(x1 - a, 0);
  if (a >= x1) return;
  const int32_t inner = std::clamp(w - 1, a, x1);
  SharpenPartialInner(up + P * a, row + P * a, down + P * a, blk.Partial, 0, P * (inner - a), P);
  for (int32_t x = inner; x < x1; ++x) {
    const int32_t l = P * (x - 1), m = P * x, r = P * std::min(x + 1, w - 1);
    for (int32_t c = 0; c < 3; ++c)
      blk.Partial[m - P * a + c] = static_cast<int16_t>(16 * row[m + c] - (up[l + c] + up[m + c] + up[r + c] +
                                                                           down[l + c] + down[m + c] + down[r + c] +
                                                                           row[r + c]));
  }
}

// The chains of four blocks of equal length, in one loop. The blocks lie in
// different rows and each chain reads only its own.
static_assert(kTogether == 4);
template <int P>
FASTFX_INLINE void SharpenChainsTogetherOf(SharpenBlock* blocks, int32_t n) {
  uint8_t* __restrict o0 = blocks[0].Out;
  uint8_t* __restrict o1 = blocks[1].Out;
  uint8_t* __restrict o2 = blocks[2].Out;
  uint8_t* __restrict o3 = blocks[3].Out;
  const int16_t* __restrict p0 = blocks[0].Partial;
  const int16_t* __restrict p1 = blocks[1].Partial;
  const int16_t* __restrict p2 = blocks[2].Partial;
  const int16_t* __restrict p3 = blocks[3].Partial;
  for (int32_t c = 0; c < 3; ++c) {
    // One channel at a time keeps the four chains in registers.
    int32_t v0 = o0[c - P], v1 = o1[c - P], v2 = o2[c - P], v3 = o3[c - P];
    for (int32_t i = c; i < n; i += P) {
      v0 = Sharpened(p0[i] - v0);
      v1 = Sharpened(p1[i] - v1);
      v2 = Sharpened(p2[i] - v2);
      v3 = Sharpened(p3[i] - v3);
      o0[i] = static_cast<uint8_t>(v0);
      o1[i] = static_cast<uint8_t>(v1);
      o2[i] = static_cast<uint8_t>(v2);
      o3[i] = static_cast<uint8_t>(v3);
    }
  }
}

FASTFX_KERNEL void SharpenChainsTogether3(SharpenBlock* blocks, int32_t n) { SharpenChainsTogetherOf<3>(blocks, n); }
FASTFX_KERNEL void SharpenChainsTogether4(SharpenBlock* blocks, int32_t n) { SharpenChainsTogetherOf<4>(blocks, n); }

// Middle rows [y0, y1) at distance 1, four rows at a time: at each step
// every row of the four that has started and not finished does one block.
template <int P>
void SharpenRowsAtOne(const TRows& bmp, int32_t y0, int32_t y1) {
  const int32_t blocks = (bmp.Width + kBlockPixels - 1) / kBlockPixels;
  SharpenBlock work[kTogether];
  for (int32_t g = y0; g < y1; g += kTogether) {
    const int32_t rows = std::min(kTogether, y1 - g);
    for (int32_t step = 0; step < blocks + 2 * (rows - 1); ++step) {
      int32_t active = 0;
      bool even = true;
      for (int32_t k = 0; k < rows; ++k) {
        const int32_t b = step - 2 * k;  // row g + k trails the row above by two blocks
        if (b < 0 || b >= blocks) continue;
        PrepareSharpenBlock<P>(bmp, g + k, b, work[active]);
        even = even && work[active].Bytes == work[0].Bytes;
        ++active;
      }
      if (active == kTogether && even) {
        if constexpr (P == 3)
          SharpenChainsTogether3(work, work[0].Bytes);
        else
          SharpenChainsTogether4(work, work[0].Bytes);
      } else {
        for (int32_t k = 0; k < active; ++k) SharpenChain<P>(work[k].Out, work[k].Partial, 0, work[k].Bytes, P);
      }
    }
  }
}

// Rows 1 .. h - 2 of an in-place walk with distance d read only the rows d
// above and d below, so the rows of one residue modulo d form a chain that
// no other chain reads: chains run in parallel, each from the top. Row 0 is
// read by all of them and comes first; the last row, read by the chains as
// it was, comes last.
template <typename RowFn>
void InPlaceRows(int32_t h, int32_t d, RowFn&& rowFn) {
  rowFn(0);
  if (h == 1) return;
  const int32_t chains = std::min(d, std::max(h - 2, 1));
  gfx::ParallelFor(chains, 1, [&](int32_t begin, int32_t end) {
    for (int32_t c = begin; c < end; ++c)
      for (int32_t y = 1 + c; y < h - 1; y += d) rowFn(y);
  });
  rowFn(h - 1);
}

template <int P>
void SplitBlurRows(const TRows& bmp, int32_t Dist) {
  const int32_t d = UsefulDistance(bmp, Dist);
  if (d == 0) return;
  const int32_t h = bmp.Height;
  InPlaceRows(h, d, [&](int32_t y) {
    const int32_t ya = std::min(y + d, h - 1), yb = std::max(y - d, 0);
    if (ya == y || yb == y)
      SplitBlurRowInPlace<P>(bmp, y, d);
    else
      SplitBlurRow<P>(bmp.Row(ya), bmp.Row(yb), bmp.Row(y), bmp.Width, d);
  });
}

// Returns whether, on four-byte pixels, it also set every fourth byte to 255
// (each row right after its colours, as no colour reads the fourth bytes).
template <int P>
bool SharpenRows(const TRows& bmp, int32_t Dist) {
  const int32_t d = UsefulDistance(bmp, Dist);
  if (d == 0) return false;
  const int32_t h = bmp.Height;
  if (d == 1 && h >= 3) {
    SharpenRowInPlace<P>(bmp, 0, 1);
    SharpenRowsAtOne<P>(bmp, 1, h - 1);
    SharpenRowInPlace<P>(bmp, h - 1, 1);
    return false;
  }
  const int32_t chains = std::min(d, std::max(h - 2, 1));
  const size_t rowBytes = static_cast<size_t>(P) * bmp.Width;
  std::vector<int16_t> partials(static_cast<size_t>(chains) * rowBytes);
  InPlaceRows(h, d, [&](int32_t y) {
    const int32_t ya = std::min(y + d, h - 1), yb = std::max(y - d, 0);
    if (ya == y || yb == y) {
      SharpenRowInPlace<P>(bmp, y, d);
    } else {
      int16_t* partial = &partials[static_cast<size_t>((y - 1) % d) * rowBytes];
      SharpenMiddleRow<P>(bmp.Row(yb), bmp.Row(y), bmp.Row(ya), partial, bmp.Width, d);
    }
    if constexpr (P == 4) OpaqueRow(bmp.Row(y), bmp.Width);
  });
  return P == 4;
}

// ---- Emboss ----

// Each byte against the pixel one to the right in `below` (the last pixel
// against the one straight below).
template <int P>
FASTFX_INLINE void EmbossRowOf(uint8_t* __restrict row, const uint8_t* __restrict below, int32_t w) {
  const int32_t n = P * (w - 1);
  for (int32_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>((row[i] + 255 - below[i + P]) >> 1);
  for (int32_t i = n; i < n + P; ++i) row[i] = static_cast<uint8_t>((row[i] + 255 - below[i]) >> 1);
  if constexpr (P == 4) {
    uint32_t* words = reinterpret_cast<uint32_t*>(row);  // frame rows are 4-byte aligned
    for (int32_t x = 0; x < w; ++x) words[x] |= 0xFF000000u;
  }
}

FASTFX_KERNEL void EmbossRow3(uint8_t* row, const uint8_t* below, int32_t w) { EmbossRowOf<3>(row, below, w); }
FASTFX_WIDE_KERNEL void EmbossRow4(uint8_t* row, const uint8_t* below, int32_t w) { EmbossRowOf<4>(row, below, w); }

template <int P>
void EmbossRows(const TRows& bmp) {
  auto embossRow = [](uint8_t* row, const uint8_t* below, int32_t w) {
    if constexpr (P == 3)
      EmbossRow3(row, below, w);
    else
      EmbossRow4(row, below, w);
  };
  // Bands of rows run in parallel; the row below a band's last row is the
  // next band's first, so it is kept before any band starts.
  const int32_t h = bmp.Height, bytes = P * bmp.Width;
  const int32_t bandRows = std::max(RowGrain(bytes), (h + 63) / 64);
  const int32_t bands = (h + bandRows - 1) / bandRows;
  std::vector<uint8_t> kept(static_cast<size_t>(bands) * bytes);
  for (int32_t b = 0; b < bands; ++b) {
    const int32_t next = std::min((b + 1) * bandRows, h - 1);
    std::memcpy(&kept[static_cast<size_t>(b) * bytes], bmp.Row(next), bytes);
  }
  gfx::ParallelFor(bands, 1, [&](int32_t begin, int32_t end) {
    for (int32_t b = begin; b < end; ++b) {
      const int32_t y0 = b * bandRows, y1 = std::min(y0 + bandRows, h);
      for (int32_t y = y0; y + 1 < y1; ++y) embossRow(bmp.Row(y), bmp.Row(y + 1), bmp.Width);
      embossRow(bmp.Row(y1 - 1), &kept[static_cast<size_t>(b) * bytes], bmp.Width);
    }
  });
}

}  // namespace

void SplitBlur(TFastBMP& Bmp, int32_t Dist) {
  if (Bmp.Empty()) return;
  SplitBlurRows<3>(RowsOf(Bmp), Dist);
}

void GaussianBlur(TFastBMP& Bmp, int32_t Amount) {
  for (int32_t d = Amount; d >= 1; --d) SplitBlur(Bmp, d);
}

void GaussianBlur(const gfx::TFrameView& F, int32_t Amount) {
  const TRows f = RowsOf(F);
  if (f.Empty()) return;
  for (int32_t d = Amount; d >= 1; --d) SplitBlurRows<4>(f, d);
  MakeOpaque(f);
}

void Sharpen(TFastBMP& Bmp, int32_t Dist) {
  if (Bmp.Empty()) return;
  SharpenRows<3>(RowsOf(Bmp), Dist);
}

void Sharpen(const gfx::TFrameView& F, int32_t Dist) {
  const TRows f = RowsOf(F);
  if (f.Empty()) return;
  if (!SharpenRows<4>(f, Dist)) MakeOpaque(f);
}

void Emboss(TFastBMP& Bmp) {
  if (Bmp.Empty()) return;
  EmbossRows<3>(RowsOf(Bmp));
}

void Emboss(const gfx::TFrameView& F) {
  const TRows f = RowsOf(F);
  if (f.Empty()) return;
  EmbossRows<4>(f);
}

}  // namespace layers
