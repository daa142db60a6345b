#include "layers/ImageLayerTiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/gfx/ParallelFor.h"
#include "platform/gfx/FastBMPOps.h"

namespace layers {
namespace {

// Round to nearest, halves to even, as the turned compositing rounds.
double roundEven(double v) { return std::nearbyint(v); }

// Square coordinate to tile coordinate, -1 in a gap.
std::vector<int32_t> tileIndex(int32_t side, int32_t size, int32_t gap) {
  std::vector<int32_t> map(side);
  const int32_t period = size + std::clamp(gap, 0, gfx::kMaxTileGap);
  for (int32_t i = 0; i < side; ++i) {
    const int32_t t = i % period;
    map[i] = t < size ? t : -1;
  }
  return map;
}

// The four tile pixels around a sample: colour and cover bytes, or none in a gap.
struct Quad {
  const uint8_t* colour[4];
  const uint8_t* cover[4];
};

struct TileSampler {
  const TFastBMP& tile;
  const TFastBMP& mask;
  std::vector<int32_t> cols, rows;

  Quad around(int32_t x0, int32_t x1, int32_t y0, int32_t y1) const {
    Quad q;
    const int32_t xs[4] = {cols[x0], cols[x1], cols[x0], cols[x1]};
    const int32_t ys[4] = {rows[y0], rows[y0], rows[y1], rows[y1]};
    for (int k = 0; k < 4; ++k) {
      const bool gap = xs[k] < 0 || ys[k] < 0;
      q.colour[k] = gap ? nullptr : tile.Row(ys[k]) + 3 * xs[k];
      q.cover[k] = gap ? nullptr : mask.Row(ys[k]) + 3 * xs[k];
    }
    return q;
  }
};

int32_t byteAt(const uint8_t* p, int ch) { return p ? p[ch] : 0; }

int32_t bilinear(int32_t p00, int32_t p10, int32_t p01, int32_t p11, double fx, double fy) {
  const double top = p00 + (p10 - p00) * fx;
  const double bottom = p01 + (p11 - p01) * fx;
  const double v = roundEven(top + (bottom - top) * fy);
  return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int32_t>(v));
}

}  // namespace

void DrawTurnedTiles(const TFastBMP& tile, const TFastBMP& tileMask, int32_t gap, int32_t side, TFastBMP& dst,
                     int32_t X, int32_t Y, int32_t Opacity, double Angle, bool Centered, int32_t Mode) {
  if (tile.Empty() || tileMask.Empty() || dst.Empty() || side <= 0) return;
  const int32_t tw = std::min(tile.Width, tileMask.Width), th = std::min(tile.Height, tileMask.Height);
  const TileSampler sp{tile, tileMask, tileIndex(side, tw, gap), tileIndex(side, th, gap)};
  const long double theta = -static_cast<long double>(Angle) * std::numbers::pi_v<long double> / 180;
  const double c = std::cos(static_cast<double>(theta)), s = std::sin(static_cast<double>(theta));
  if (!std::isfinite(c) || !std::isfinite(s)) return;
  const int64_t px = Centered ? (int64_t{dst.Width} - side) / 2 : X;
  const int64_t py = Centered ? (int64_t{dst.Height} - side) / 2 : Y;
  const double ox = static_cast<double>(X - px), oy = static_cast<double>(Y - py);
  const int32_t opacity = std::clamp(Opacity, 0, 255);

  gfx::ParallelFor(dst.Height, std::max(1, 16384 / dst.Width), [&](int32_t begin, int32_t end) {
    for (int32_t row = begin; row < end; ++row) {
      uint8_t* out = dst.Row(row);
      const double v = static_cast<double>(2 * (int64_t{row} - Y) + 1);
      const double vs = v * s, vc = v * c;
      for (int32_t col = 0; col < dst.Width; ++col) {
        const double u = static_cast<double>(2 * (int64_t{col} - X) + 1);
        const double sx = (u * c - vs - 1) / 2 + ox;
        const double sy = (u * s + vc - 1) / 2 + oy;
        const double rx = roundEven(sx), ry = roundEven(sy);
        if (!(rx >= 0 && rx < side && ry >= 0 && ry < side)) continue;
        const int32_t ix = static_cast<int32_t>(rx), iy = static_cast<int32_t>(ry);
        const int32_t ix1 = std::min(ix + 1, side - 1), iy1 = std::min(iy + 1, side - 1);
        const double fx = sx - rx, fy = sy - ry;
        uint8_t* d = out + 3 * col;
        const Quad q = sp.around(ix, ix1, iy, iy1);
        for (int ch = 0; ch < 3; ++ch) {
          const int32_t sv = bilinear(byteAt(q.colour[0], ch), byteAt(q.colour[1], ch), byteAt(q.colour[2], ch),
                                      byteAt(q.colour[3], ch), fx, fy);
          const int32_t mv = bilinear(byteAt(q.cover[0], ch), byteAt(q.cover[1], ch), byteAt(q.cover[2], ch),
                                      byteAt(q.cover[3], ch), fx, fy);
          const int32_t dv = d[ch];
          d[ch] = CompositeByte(BlendByte(Mode, static_cast<uint8_t>(sv), static_cast<uint8_t>(dv)), dv, mv, opacity);
        }
      }
    }
  });
}

}  // namespace layers
