#include "layers/TextLayerTile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "layers/FastFX_Kernel.h"
#include "layers/FastFX_Oxbrel.h"
#include "platform/gfx/ParallelFor.h"
#include "layers/Layers.h"
#include "layers/TextLayerModes.h"
#include "layers/TurnedSampling.h"

namespace layers {

namespace {

constexpr int kRowGrain = 16;

inline int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

inline void Compose(uint8_t* d, int b, int g, int r, int m, int opacity) {
  d[0] = CompositeByte(b, d[0], m, opacity);
  d[1] = CompositeByte(g, d[1], m, opacity);
  d[2] = CompositeByte(r, d[2], m, opacity);
}

// A remainder moved by `delta` (-1, 0 or 1: the map's slope is at most one)
// within [0, period), without branches the pattern would make unpredictable.
inline int Step(int r, int delta, int period) {
  r += delta;
  r -= r >= period ? period : 0;
  r += r < 0 ? period : 0;
  return r;
}

// Each colour byte moved towards the sampled colour by its cover; the frame's
// fourth byte is left as it is.
FASTFX_INLINE void ComposeTurnedPixels(const uint32_t* __restrict src, uint8_t* __restrict d, int n, int opacity) {
  for (int i = 0; i < n; ++i, d += 4) {
    const uint32_t p = src[i];
    const int m = Channel(p, 24);
    d[0] = CompositeByte(Channel(p, 0), d[0], m, opacity);
    d[1] = CompositeByte(Channel(p, 8), d[1], m, opacity);
    d[2] = CompositeByte(Channel(p, 16), d[2], m, opacity);
  }
}

// Blocks the pattern leaves uncovered (stored as 0) are skipped, so the frame
// is written only where the tiles are.
FASTFX_KERNEL void ComposeTurnedRow(const uint32_t* __restrict src, uint8_t* __restrict d, int n, int opacity) {
  constexpr int kBlock = 16;
  int i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    uint32_t any = 0;
    for (int k = 0; k < kBlock; ++k) any |= src[i + k];
    if (any != 0) ComposeTurnedPixels(src + i, d + 4 * i, kBlock, opacity);
  }
  ComposeTurnedPixels(src + i, d + 4 * i, n - i, opacity);
}

}  // namespace

TileCell MakeTileCell(const QImage& colour, const QImage& mask, int gap, int side) {
  TileCell cell;
  const int w = colour.width();
  const int h = colour.height();
  if (w <= 0 || h <= 0 || side <= 0) return cell;
  gap = std::clamp(gap, 0, side);
  cell.PeriodX = std::min(w + gap, side);
  cell.PeriodY = std::min(h + gap, side);
  cell.Stride = cell.PeriodX + 1;
  cell.Side = side;
  cell.Pixels.assign(static_cast<size_t>(cell.Stride) * (cell.PeriodY + 1), 0);
  for (int y = 0; y <= cell.PeriodY; ++y) {
    const int sy = y == cell.PeriodY ? 0 : y;
    if (sy >= h) continue;
    const uint8_t* c = colour.constScanLine(sy);
    const uint8_t* m = mask.constScanLine(sy);
    uint32_t* out = cell.Pixels.data() + static_cast<size_t>(y) * cell.Stride;
    for (int x = 0; x <= cell.PeriodX; ++x) {
      const int sx = x == cell.PeriodX ? 0 : x;
      if (sx >= w) continue;
      out[x] = (uint32_t{m[sx]} << 24) | (uint32_t{c[sx * 4 + 2]} << 16) | (uint32_t{c[sx * 4 + 1]} << 8) | c[sx * 4];
    }
  }
  return cell;
}

int TextTileSquareSide(int W, int H) {
  const int diagonal = static_cast<int>(std::ceil(std::hypot(static_cast<double>(W), static_cast<double>(H))));
  return std::max(2 * W, diagonal);
}

void ComposeTiles(const TileCell& cell, QImage& frame, int X, int Y, int Opacity) {
  if (Opacity <= 0 || cell.Empty()) return;
  Opacity = std::min(Opacity, 255);
  const int side = cell.Side;
  const int x0 = std::max(0, X);
  const int x1 = static_cast<int>(std::min<int64_t>(frame.width(), int64_t{X} + side));
  if (x0 >= x1) return;
  uint8_t* const bits = frame.bits();  // detaches once, before the rows are shared out
  const qsizetype stride = frame.bytesPerLine();
  gfx::ParallelFor(frame.height(), kRowGrain, [=, &cell](int32_t begin, int32_t end) {
    for (int y = begin; y < end; ++y) {
      const int v = y - Y;
      if (v < 0 || v >= side) continue;
      const uint32_t* row = cell.At(0, v % cell.PeriodY);
      uint8_t* d = bits + y * stride + x0 * 4;
      int px = (x0 - X) % cell.PeriodX;
      for (int x = x0; x < x1; ++x, d += 4) {
        const uint32_t p = row[px];
        if (p >> 24) Compose(d, Channel(p, 0), Channel(p, 8), Channel(p, 16), Channel(p, 24), Opacity);
        if (++px == cell.PeriodX) px = 0;
      }
    }
  });
}

void RenderTilesTurned(const TileCell& cell, int W, int H, double angle, TurnedTileFrame& out, QImage* onto,
                       int Opacity) {
  W = std::max(W, 0);
  H = std::max(H, 0);
  if (onto && (onto->width() != W || onto->height() != H)) onto = nullptr;
  out.Width = 0;
  out.Height = 0;
  out.Pixels.resize(static_cast<size_t>(W) * H);  // rows are cleared below, in parallel
  out.Width = W;
  out.Height = H;
  Opacity = std::clamp(Opacity, 0, 255);
  uint8_t* const bits = onto ? onto->bits() : nullptr;  // detaches once, before the rows are shared out
  const qsizetype frameStride = onto ? onto->bytesPerLine() : 0;
  if (cell.Empty()) {
    std::fill(out.Pixels.begin(), out.Pixels.end(), 0u);
    return;
  }
  const int side = cell.Side;
  const int X = W / 2;
  const int Y = H / 2;
  TurnedMap map;
  const double theta = -angle * std::numbers::pi / 180.0;
  map.C = std::cos(theta);
  map.S = std::sin(theta);
  map.X = X;
  map.Y = Y;
  map.Ox = X;
  map.Oy = Y;
  map.Px = (W - side) / 2;
  map.Py = (H - side) / 2;
  // Copied in: stores through byte pointers would otherwise force every
  // captured value to be reloaded per pixel.
  const int periodX = cell.PeriodX;
  const int periodY = cell.PeriodY;
  const int cellStride = cell.Stride;
  uint32_t* const pixels = out.Pixels.data();
  gfx::ParallelFor(H, kRowGrain, [=, &cell](int32_t begin, int32_t end) {
    for (int row = begin; row < end; ++row) {
      uint32_t* d = pixels + static_cast<size_t>(row) * W;
      std::fill_n(d, W, 0u);
      uint8_t* const frameRow = bits ? bits + row * frameStride : nullptr;
      // The sample moves by at most one pixel per column; the remainders
      // follow it without a division per pixel.
      int lastCol = -2, lastX = 0, lastY = 0, px = 0, py = 0;
      ForEachTurnedSample(map, side, side, row, 0, W, [&](int32_t col, const TurnedSample& p) {
        if (col != lastCol + 1) {
          px = p.X % periodX;
          py = p.Y % periodY;
        } else {
          px = Step(px, p.X - lastX, periodX);
          py = Step(py, p.Y - lastY, periodY);
        }
        lastCol = col;
        lastX = p.X;
        lastY = p.Y;
        // The cell repeats its first column and row after the period, so the
        // neighbours are read without wrapping.
        const uint32_t* at = cell.At(px, py);
        const int right = p.X1 != p.X ? 1 : 0;
        const int down = p.Y1 != p.Y ? cellStride : 0;
        const uint32_t p00 = at[0], p10 = at[right], p01 = at[down], p11 = at[down + right];
        if (((p00 | p10 | p01 | p11) >> 24) == 0) return;
        const auto channel = [&](int shift) {
          return static_cast<uint32_t>(
              TurnedBilinear(Channel(p00, shift), Channel(p10, shift), Channel(p01, shift), Channel(p11, shift), p));
        };
        const uint32_t m = channel(24);
        if (m == 0) return;
        d[col] = (m << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
        if (frameRow) ComposeTurnedPixels(d + col, frameRow + 4 * col, 1, Opacity);
      });
    }
  });
}

void ComposeTurnedFrame(const TurnedTileFrame& turned, QImage& frame, int Opacity) {
  if (Opacity <= 0 || turned.Width != frame.width() || turned.Height != frame.height()) return;
  Opacity = std::min(Opacity, 255);
  const int W = turned.Width;
  uint8_t* const bits = frame.bits();  // detaches once, before the rows are shared out
  const qsizetype stride = frame.bytesPerLine();
  const uint32_t* const pixels = turned.Pixels.data();
  gfx::ParallelFor(turned.Height, kRowGrain, [=](int32_t begin, int32_t end) {
    for (int row = begin; row < end; ++row)
      ComposeTurnedRow(pixels + static_cast<size_t>(row) * W, bits + row * stride, W, Opacity);
  });
}

void ComposeTilesTurned(const TileCell& cell, QImage& frame, int Opacity, double angle) {
  if (Opacity <= 0 || cell.Empty()) return;
  TurnedTileFrame turned;
  RenderTilesTurned(cell, frame.width(), frame.height(), angle, turned, &frame, Opacity);
}

}  // namespace layers
