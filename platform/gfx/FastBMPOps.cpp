#pragma GCC optimize("O3")
#include "platform/gfx/FastBMPOps.h"

#include "platform/gfx/CpuFeatures.h"
#include "platform/gfx/ParallelFor.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace gfx {
namespace {

using Tap = TSmoothResizer::Tap;

// Source position of each destination column or row for a bilinear resize:
// the pixel centres line up, the edge pixels sample themselves.
std::vector<Tap> taps(int from, int to) {
  std::vector<Tap> out(to);
  for (int d = 0; d < to; ++d) {
    const double s = std::clamp((d + 0.5) * from / to - 0.5, 0.0, double(from - 1));
    const int i0 = int(s);
    out[d] = {i0, std::min(i0 + 1, from - 1), int((s - i0) * 256 + 0.5)};
  }
  return out;
}

// Clips a w x h copy to both bitmaps; false when nothing is left.
bool clip(int& sx, int& sy, int sw, int sh, int& dx, int& dy, int dw, int dh, int& w, int& h) {
  auto one = [](int& s, int sLen, int& d, int dLen, int& len) {
    if (s < 0) { len += s; d -= s; s = 0; }
    if (d < 0) { len += d; s -= d; d = 0; }
    len = std::min({len, sLen - s, dLen - d});
    return len > 0;
  };
  return one(sx, sw, dx, dw, w) && one(sy, sh, dy, dh, h);
}

int positiveMod(int v, int m) {
  const int r = v % m;
  return r < 0 ? r + m : r;
}

}  // namespace

TSmoothResizer::TSmoothResizer(const TFastBMP& src, int dstWidth, int dstHeight, int bytesPerPixel)
    : src_(src), bytesPerPixel_(bytesPerPixel), ys_(taps(src.Height, dstHeight)),
      rowValues_(size_t(dstWidth) * bytesPerPixel) {
  for (const Tap& t : taps(src.Width, dstWidth)) {
    x0_.push_back(t.i0);
    x1_.push_back(t.i1);
    xw_.push_back(t.w);
  }
}

#ifdef VESTREL_NO_CPU_DISPATCH
#define RESIZE_KERNEL
#else
#define RESIZE_KERNEL __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif

// Four-byte source pixels (the fourth byte 255) along x: each destination
// pixel from its two source pixels, all four bytes with the same weights.
RESIZE_KERNEL static void StretchRow4(const uint32_t* __restrict pixels, const int32_t* __restrict x0,
                                      const int32_t* __restrict x1, const int32_t* __restrict xw,
                                      uint16_t* __restrict out, int n) {
  for (int x = 0; x < n; ++x) {
    const uint32_t a = pixels[x0[x]], b = pixels[x1[x]];
    const uint32_t w1 = uint32_t(xw[x]), w0 = 256 - w1;
    for (int ch = 0; ch < 4; ++ch)
      out[4 * x + ch] = uint16_t(((a >> (8 * ch)) & 255) * w0 + ((b >> (8 * ch)) & 255) * w1);
  }
}

typedef uint32_t Words16 __attribute__((vector_size(64)));

// Each of sixteen pixels' weights in both 16-bit halves, then in all four of
// its channels, in the order the byte unpacks (low, high) leave the pixels.
[[gnu::always_inline]] inline __attribute__((target("avx512f,avx512bw"))) __m512i SpreadLow(Words16 w) {
  const Words16 pair = w | w << 16;
  return reinterpret_cast<__m512i>(__builtin_shufflevector(pair, pair, 0, 0, 1, 1, 4, 4, 5, 5, 8, 8, 9, 9, 12, 12, 13, 13));
}
[[gnu::always_inline]] inline __attribute__((target("avx512f,avx512bw"))) __m512i SpreadHigh(Words16 w) {
  const Words16 pair = w | w << 16;
  return reinterpret_cast<__m512i>(
      __builtin_shufflevector(pair, pair, 2, 2, 3, 3, 6, 6, 7, 7, 10, 10, 11, 11, 14, 14, 15, 15));
}

// StretchRow4 sixteen pixels a step, the two source pixels of each picked
// from a window of sixteen when enlarging, else gathered;
// returns the pixels done.
__attribute__((target("avx512f,avx512bw"))) static int StretchRow4Wide(const uint32_t* pixels, const int32_t* x0,
                                                                       const int32_t* x1, const int32_t* xw,
                                                                       uint16_t* out, int n) {
  const __m512i zero = _mm512_setzero_si512();
  // The unpacks give pixels 4k, 4k + 1 and 4k + 2, 4k + 3 of each 128-bit
  // lane; these put the pixels back in order.
  const __m512i first = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
  const __m512i second = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    const __m512i i0 = _mm512_loadu_si512(x0 + x), i1 = _mm512_loadu_si512(x1 + x);
    __m512i a, b;
    const int from = x0[x];
    if (x1[x + 15] - from < 16) {
      // Enlarging: the sixteen source pixels from the first one hold them all.
      const __m512i window = _mm512_loadu_si512(pixels + from), start = _mm512_set1_epi32(from);
      a = _mm512_maskz_permutexvar_epi32(0xFFFF, _mm512_sub_epi32(i0, start), window);
      b = _mm512_maskz_permutexvar_epi32(0xFFFF, _mm512_sub_epi32(i1, start), window);
    } else {
      a = _mm512_mask_i32gather_epi32(zero, 0xFFFF, i0, pixels, 4);
      b = _mm512_mask_i32gather_epi32(zero, 0xFFFF, i1, pixels, 4);
    }
    const Words16 w1 = reinterpret_cast<Words16>(_mm512_loadu_si512(xw + x));
    const Words16 w0 = 256 - w1;
    const __m512i lo = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(a, zero), SpreadLow(w0)),
                                        _mm512_mullo_epi16(_mm512_unpacklo_epi8(b, zero), SpreadLow(w1)));
    const __m512i hi = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(a, zero), SpreadHigh(w0)),
                                        _mm512_mullo_epi16(_mm512_unpackhi_epi8(b, zero), SpreadHigh(w1)));
    _mm512_storeu_si512(out + 4 * x, _mm512_permutex2var_epi64(lo, first, hi));
    _mm512_storeu_si512(out + 4 * x + 32, _mm512_permutex2var_epi64(lo, second, hi));
  }
  return x;
}

static bool HasGatherUnit() {
  const TCpuFeatures& cpu = Cpu();
  return cpu.Avx512F && cpu.Avx512Bw;
}

void TSmoothResizer::Stretch(int srcRow, uint16_t* out, std::vector<uint32_t>& pixels) const {
  const uint8_t* r = src_.Row(srcRow);
  const int n = int(x0_.size());
  if (bytesPerPixel_ == 4) {
    pixels.resize(size_t(src_.Width) + 16);  // StretchRow4Wide loads sixteen from any pixel
    for (int x = 0; x < src_.Width; ++x)
      pixels[x] = 0xFF000000u | uint32_t(r[3 * x]) | uint32_t(r[3 * x + 1]) << 8 | uint32_t(r[3 * x + 2]) << 16;
    const int done = HasGatherUnit() ? StretchRow4Wide(pixels.data(), x0_.data(), x1_.data(), xw_.data(), out, n) : 0;
    StretchRow4(pixels.data(), x0_.data() + done, x1_.data() + done, xw_.data() + done, out + 4 * done, n - done);
    return;
  }
  for (int x = 0; x < n; ++x) {
    const int i0 = x0_[x] * 3, i1 = x1_[x] * 3, w = xw_[x];
    for (int ch = 0; ch < 3; ++ch) *out++ = uint16_t(r[i0 + ch] * (256 - w) + r[i1 + ch] * w);
  }
}

// The two stretched rows weighted along y: (top * (256 - wy) + bottom * wy + 32768) >> 16.
RESIZE_KERNEL static void MixRows(const uint16_t* __restrict top, const uint16_t* __restrict bottom, int wy,
                                  uint8_t* __restrict out, size_t n) {
  const uint32_t w0 = uint32_t(256 - wy), w1 = uint32_t(wy);
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t((top[i] * w0 + bottom[i] * w1 + 32768u) >> 16);
}

void TSmoothResizer::Row(int y, uint8_t* out) const {
  std::vector<uint16_t> top(rowValues_), bottom(rowValues_);
  std::vector<uint32_t> pixels;
  Stretch(ys_[y].i0, top.data(), pixels);
  Stretch(ys_[y].i1, bottom.data(), pixels);
  MixRows(top.data(), bottom.data(), ys_[y].w, out, rowValues_);
}

namespace {
constexpr int kNoRow = -2;  // no source row has it; -1 marks an empty slot
}  // namespace

TSmoothResizer::TWalk::TWalk(const TSmoothResizer& resizer) : resizer_(resizer) {
  for (std::vector<uint16_t>& r : rows_) r.resize(resizer.rowValues_);
}

// Source row `srcRow` stretched, replacing the held row that is not `keep`
// (the upper one when neither is).
const uint16_t* TSmoothResizer::TWalk::Held(int srcRow, int keep) {
  for (int k = 0; k < 2; ++k)
    if (held_[k] == srcRow) return rows_[k].data();
  const int k = held_[0] == keep ? 1 : held_[1] == keep ? 0 : (held_[0] < held_[1] ? 0 : 1);
  resizer_.Stretch(srcRow, rows_[k].data(), pixels_);
  held_[k] = srcRow;
  return rows_[k].data();
}

TSmoothResizer::TWalk::TPair TSmoothResizer::TWalk::Rows(int y) {
  const Tap& t = resizer_.ys_[y];
  const uint16_t* top = Held(t.i0, kNoRow);
  const uint16_t* bottom = Held(t.i1, t.i0);
  return {top, bottom, t.w};
}

void TSmoothResizer::TWalk::Row(int y, uint8_t* out) {
  const TPair p = Rows(y);
  MixRows(p.Top, p.Bottom, p.Weight, out, resizer_.rowValues_);
}

void SmoothResize(const TFastBMP& src, TFastBMP& dst) {
  if (src.Empty() || dst.Empty()) return;
  const TSmoothResizer resizer(src, dst.Width, dst.Height, 3);
  // Rows are independent: split over the cores.
  ParallelFor(dst.Height, 32, [&](int32_t begin, int32_t end) {
    TSmoothResizer::TWalk walk(resizer);
    for (int y = begin; y < end; ++y) walk.Row(y, dst.Row(y));
  });
}

void TileInto(const TFastBMP& src, TFastBMP& dst, int gap, int phaseX, int phaseY) {
  if (dst.Empty()) return;
  for (int y = 0; y < dst.Height; ++y) std::memset(dst.Row(y), 0, size_t(dst.Width) * 3);
  if (src.Empty()) return;
  gap = std::clamp(gap, 0, kMaxTileGap);
  const int periodX = src.Width + gap, periodY = src.Height + gap;
  const int firstX = positiveMod(phaseX, periodX);
  for (int y = 0; y < dst.Height; ++y) {
    const int sy = positiveMod(y + phaseY, periodY);
    if (sy >= src.Height) continue;
    const uint8_t* s = src.Row(sy);
    uint8_t* d = dst.Row(y);
    // Runs of one source row, cut by the gaps.
    for (int x = 0, sx = firstX; x < dst.Width;) {
      if (sx >= src.Width) {
        x += periodX - sx;
        sx = 0;
        continue;
      }
      const int run = std::min(src.Width - sx, dst.Width - x);
      std::memcpy(d + x * 3, s + sx * 3, size_t(run) * 3);
      x += run;
      sx += run;
    }
  }
}

void CopyRect(const TFastBMP& src, int sx, int sy, TFastBMP& dst, int dx, int dy, int w, int h) {
  if (!clip(sx, sy, src.Width, src.Height, dx, dy, dst.Width, dst.Height, w, h)) return;
  for (int y = 0; y < h; ++y) std::memcpy(dst.Row(dy + y) + dx * 3, src.Row(sy + y) + sx * 3, size_t(w) * 3);
}

namespace {

// One row of n pixels from 32-bit BGRX to 24-bit BGR. Every pixel but the
// last is written as four bytes, the fourth overwritten by the next pixel.
void rowTo24(const uint8_t* s, uint8_t* d, int n) {
  for (int i = 0; i + 1 < n; ++i) std::memcpy(d + 3 * i, s + 4 * i, 4);
  if (n > 0) std::memcpy(d + 3 * (n - 1), s + 4 * (n - 1), 3);
}

void rowTo32(const uint8_t* s, uint8_t* d, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t v = 0;
    std::memcpy(&v, s + 3 * i, i + 1 < n ? 4 : 3);
    v |= 0xFF000000u;
    std::memcpy(d + 4 * i, &v, 4);
  }
}

}  // namespace

TFrameView ViewOf(QImage& frame) {
  if (frame.isNull() || frame.depth() != 32) return {};
  return {frame.bits(), frame.width(), frame.height(), ptrdiff_t(frame.bytesPerLine())};
}

void CopyFromFrame(const TFrameView& frame, int x, int y, TFastBMP& dst, int firstRow, int endRow) {
  if (!frame.Bits) return;
  int sx = x, sy = y, dx = 0, dy = 0, w = dst.Width, h = dst.Height;
  if (!clip(sx, sy, frame.Width, frame.Height, dx, dy, dst.Width, dst.Height, w, h)) return;
  const int from = std::max(dy, firstRow), to = std::min(dy + h, endRow < 0 ? dst.Height : endRow);
  for (int row = from; row < to; ++row) rowTo24(frame.Row(sy + row - dy) + sx * 4, dst.Row(row) + dx * 3, w);
}

void CopyFromFrame(const QImage& frame, int x, int y, TFastBMP& dst) {
  QImage shared = frame;  // a shallow copy: the view only reads through it
  if (shared.isNull() || shared.depth() != 32) return;
  const TFrameView view{const_cast<uint8_t*>(shared.constBits()), shared.width(), shared.height(),
                        ptrdiff_t(shared.bytesPerLine())};
  CopyFromFrame(view, x, y, dst);
}

void CopyToFrame(const TFastBMP& src, const TFrameView& frame, int x, int y, int firstRow, int endRow) {
  if (!frame.Bits) return;
  int sx = 0, sy = 0, dx = x, dy = y, w = src.Width, h = src.Height;
  if (!clip(sx, sy, src.Width, src.Height, dx, dy, frame.Width, frame.Height, w, h)) return;
  const int from = std::max(sy, firstRow), to = std::min(sy + h, endRow < 0 ? src.Height : endRow);
  for (int row = from; row < to; ++row) rowTo32(src.Row(row) + sx * 3, frame.Row(dy + row - sy) + dx * 4, w);
}

void CopyToFrame(const TFastBMP& src, QImage& frame, int x, int y) { CopyToFrame(src, ViewOf(frame), x, y); }

}  // namespace gfx
