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

inline int Bilinear(int p00, int p10, int p01, int p11, double fx, double fy) {
  const double top = p00 + (p10 - p00) * fx;
  const double bottom = p01 + (p11 - p01) * fx;
  return std::clamp(static_cast<int>(fastfx::RoundEven(top + (bottom - top) * fy)), 0, 255);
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

void ComposeTilesTurned(const TileCell& cell, QImage& frame, int Opacity, double angle) {
  if (Opacity <= 0 || cell.Empty()) return;
  Opacity = std::min(Opacity, 255);
  const int W = frame.width();
  const int H = frame.height();
  const int side = cell.Side;
  const int X = W / 2;
  const int Y = H / 2;
  const int PX = (W - side) / 2;
  const int PY = (H - side) / 2;
  const double theta = -angle * std::numbers::pi / 180.0;
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  uint8_t* const bits = frame.bits();  // detaches once, before the rows are shared out
  const qsizetype stride = frame.bytesPerLine();
  // Copied in: stores through byte pointers would otherwise force every
  // captured value to be reloaded per pixel.
  const int periodX = cell.PeriodX;
  const int periodY = cell.PeriodY;
  const int cellStride = cell.Stride;
  gfx::ParallelFor(H, kRowGrain, [=, &cell](int32_t begin, int32_t end) {
    for (int row = begin; row < end; ++row) {
      uint8_t* d = bits + row * stride;
      const double v = 2.0 * (row - Y) + 1;
      // ix and iy move by at most one per column; their remainders follow
      // them without a division per pixel.
      int lastX = 0, lastY = 0, px = 0, py = 0;
      bool tracking = false;
      for (int col = 0; col < W; ++col, d += 4) {
        const double u = 2.0 * (col - X) + 1;
        const double sx = (u * c - v * s - 1) / 2 + X - PX;
        const double sy = (u * s + v * c - 1) / 2 + Y - PY;
        const double rx = fastfx::RoundEven(sx);
        const double ry = fastfx::RoundEven(sy);
        if (!(rx >= 0 && rx < side && ry >= 0 && ry < side)) {
          tracking = false;
          continue;
        }
        const int ix = static_cast<int>(rx);
        const int iy = static_cast<int>(ry);
        if (!tracking) {
          px = ix % periodX;
          py = iy % periodY;
          tracking = true;
        } else {
          px = Step(px, ix - lastX, periodX);
          py = Step(py, iy - lastY, periodY);
        }
        lastX = ix;
        lastY = iy;
        const uint32_t* at = cell.At(px, py);
        const uint32_t p00 = at[0];
        // The right and lower neighbours; the square's last column and row are their own.
        const int right = ix + 1 >= side ? 0 : 1;
        const int down = iy + 1 >= side ? 0 : cellStride;
        const uint32_t p10 = at[right];
        const uint32_t p01 = at[down];
        const uint32_t p11 = at[down + right];
        if (((p00 | p10 | p01 | p11) >> 24) == 0) continue;
        const double fx = sx - ix;
        const double fy = sy - iy;
        const int m = Bilinear(Channel(p00, 24), Channel(p10, 24), Channel(p01, 24), Channel(p11, 24), fx, fy);
        if (m + Opacity - 255 <= 0) continue;
        Compose(d, Bilinear(Channel(p00, 0), Channel(p10, 0), Channel(p01, 0), Channel(p11, 0), fx, fy),
                Bilinear(Channel(p00, 8), Channel(p10, 8), Channel(p01, 8), Channel(p11, 8), fx, fy),
                Bilinear(Channel(p00, 16), Channel(p10, 16), Channel(p01, 16), Channel(p11, 16), fx, fy), m, Opacity);
      }
    }
  });
}

}  // namespace layers
