#include "layers/TextLayerCompose.h"

#include <QRect>

#include <algorithm>
#include <cstring>

#include "layers/FastFX_Oxbrel.h"
#include "layers/TextLayerComposeKernels.h"
#include "platform/gfx/CpuFeatures.h"

namespace layers {

namespace {

// The part of a coverage placed at (x, y) that lies inside a w x h bitmap, in
// coverage coordinates.
QRect Overlap(const gfx::Coverage& cov, int x, int y, const QRect& area) {
  const QRect placed(x + cov.Left, y + cov.Top, cov.Width, cov.Height);
  return placed.intersected(area).translated(-x - cov.Left, -y - cov.Top);
}

// Whether any of the eight bytes at `p` is above `threshold`.
inline bool AnyAbove(const uint8_t* p, uint8_t threshold) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if (threshold == 0) return v != 0;
  for (int i = 0; i < 8; ++i)
    if (static_cast<uint8_t>(v >> (8 * i)) > threshold) return true;
  return false;
}

inline uint8_t Exact255(uint8_t d, uint8_t s, int a) {
  const int diff = a * (s - d);
  // Rounds to the nearest step, alike for rising and falling values, because integer division
  // alone would cut towards zero. At a = 255 the result is exactly s; from 10 towards 20 at a =
  // 128 it is 10 + 1407 / 255 = 15.
  return static_cast<uint8_t>(d + (diff >= 0 ? (diff + 127) / 255 : -((-diff + 127) / 255)));
}

// op(pixel, a) for every covered pixel of a 32-bit target, a the coverage
// times alpha / 255.
template <typename PixelOp>
void ForCovered(QImage& target, const gfx::Coverage& cov, int x, int y, int alpha, PixelOp op) {
  if (cov.Empty() || alpha <= 0) return;
  const QRect r = Overlap(cov, x, y, target.rect());
  if (r.isEmpty()) return;
  alpha = std::min(alpha, 255);
  for (int row = r.top(); row <= r.bottom(); ++row) {
    const uint8_t* c = cov.Row(row);
    uint8_t* d = target.scanLine(y + cov.Top + row) + static_cast<ptrdiff_t>(x + cov.Left + r.left()) * 4;
    for (int col = r.left(); col <= r.right(); ++col, d += 4) {
      const int k = c[col];
      if (k == 0) continue;
      op(d, (k * alpha + 127) / 255);
    }
  }
}

}  // namespace

Rgb ColourOf(TColor c) {
  return {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF), static_cast<uint8_t>((c >> 16) & 0xFF)};
}

void BlendOntoFrame(QImage& frame, const gfx::Coverage& cov, int x, int y, Rgb colour, int alpha) {
  ForCovered(frame, cov, x, y, alpha, [&](uint8_t* d, int a) {
    d[0] = BlendTowards(colour.B, d[0], a);
    d[1] = BlendTowards(colour.G, d[1], a);
    d[2] = BlendTowards(colour.R, d[2], a);
  });
}

void BlendOntoBuffers(QImage& colour, QImage& mask, const gfx::Coverage& cov, int x, int y, Rgb c, int alpha,
                      int maskAlpha, const QRect& clip) {
  if (cov.Empty() || (alpha <= 0 && maskAlpha <= 0)) return;
  const QRect area = clip.intersected(colour.rect()).intersected(mask.rect());
  const QRect r = Overlap(cov, x, y, area);
  if (r.isEmpty()) return;
  // An alpha of 0 leaves its buffer as it is.
  alpha = std::clamp(alpha, 0, 255);
  maskAlpha = std::clamp(maskAlpha, 0, 255);
  for (int row = r.top(); row <= r.bottom(); ++row) {
    const uint8_t* k = cov.Row(row);
    const int line = y + cov.Top + row;
    const ptrdiff_t first = x + cov.Left + r.left();
    uint8_t* d = colour.scanLine(line) + first * 4;
    uint8_t* m = mask.scanLine(line) + first;
    for (int col = r.left(); col <= r.right(); ++col, d += 4, ++m) {
      const int v = k[col];
      if (v == 0) continue;
      const int a = (v * alpha + 127) / 255;
      d[0] = Exact255(d[0], c.B, a);
      d[1] = Exact255(d[1], c.G, a);
      d[2] = Exact255(d[2], c.R, a);
      *m = Exact255(*m, 255, (v * maskAlpha + 127) / 255);
    }
  }
}

void ComposeGreyRow(const uint8_t* s, const uint8_t* m, const uint8_t* loss, uint8_t rowLoss, uint8_t* d, int64_t n,
                    int opacity) {
  // Where m + opacity <= 255 the coverage is 0 and the frame keeps its
  // pixel; a scroll window is mostly such pixels, so those runs are skipped
  // eight at a time (the losses only lower m).
  const uint8_t threshold = static_cast<uint8_t>(255 - opacity);
  for (int64_t x = 0; x < n;) {
    if (x + 8 <= n && !AnyAbove(m + x, threshold)) {
      x += 8;
      continue;
    }
    const int64_t end = std::min(n, x + 8);
    for (; x < end; ++x) {
      int v = m[x] - rowLoss;
      if (loss != nullptr) v -= loss[x];
      if (v <= threshold) continue;
      uint8_t* p = d + x * 4;
      const uint8_t* q = s + x * 4;
      p[0] = CompositeByte(q[0], p[0], v, opacity);
      p[1] = CompositeByte(q[1], p[1], v, opacity);
      p[2] = CompositeByte(q[2], p[2], v, opacity);
    }
  }
}

void ComposeMasked(const MaskedSource& source, QImage& frame, int X, int Y, int Opacity) {
  if (Opacity <= 0) return;
  Opacity = std::min(Opacity, 255);
  const QRect& src = source.Rect;
  // The corner may lie anywhere in the int range: the overlap is found in
  // 64 bits, where the far edge cannot wrap round.
  const int64_t left = std::max<int64_t>(X, 0);
  const int64_t top = std::max<int64_t>(Y, 0);
  const int64_t right = std::min<int64_t>(int64_t{X} + src.width(), frame.width());
  const int64_t bottom = std::min<int64_t>(int64_t{Y} + src.height(), frame.height());
  if (left >= right || top >= bottom) return;
  const int64_t width = right - left;
  const int64_t firstColumn = left - X;
  const uint8_t* loss = source.ColumnLoss.empty() ? nullptr : source.ColumnLoss.data() + firstColumn;
#ifndef VESTREL_NO_CPU_DISPATCH
  [[maybe_unused]] const bool avx2 = gfx::Cpu().Avx2;
#else
  [[maybe_unused]] const bool avx2 = false;
#endif
  for (int64_t y = top; y < bottom; ++y) {
    const int64_t windowRow = y - Y;
    const uint8_t rowLoss = source.RowLoss.empty() ? 0 : source.RowLoss[windowRow];
    if (rowLoss == 255) continue;
    const int bufferRow = static_cast<int>(src.top() + windowRow);
    const uint8_t* s = source.Colour.constScanLine(bufferRow) + (src.left() + firstColumn) * 4;
    const uint8_t* m = source.Mask.constScanLine(bufferRow) + (src.left() + firstColumn);
    uint8_t* d = frame.scanLine(static_cast<int>(y)) + left * 4;
    int64_t done = 0;
#ifndef VESTREL_NO_CPU_DISPATCH
    if (avx2) done = ComposeGreyRowAvx2(s, m, loss, rowLoss, d, width, Opacity);
#endif
    ComposeGreyRow(s + done * 4, m + done, loss != nullptr ? loss + done : nullptr, rowLoss, d + done * 4,
                   width - done, Opacity);
  }
}

}  // namespace layers
