#include "layers/TextLayerTile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "layers/FastFX_Oxbrel.h"
#include "layers/FastFX_Parallel.h"
#include "layers/Layers.h"
#include "layers/TextLayerModes.h"

namespace layers {

namespace {

constexpr int kRowGrain = 16;

// Colour and mask of the pattern at square pixel (x, y), both inside the square.
struct Sample {
  int B = 0, G = 0, R = 0, M = 0;
};

class PatternReader {
 public:
  explicit PatternReader(const TilePattern& p)
      : p_(p), w_(p.Colour->width()), h_(p.Colour->height()), periodX_(w_ + p.Gap), periodY_(h_ + p.Gap) {}

  Sample At(int x, int y) const {
    const int px = x % periodX_;
    const int py = y % periodY_;
    if (px >= w_ || py >= h_) return {};
    const uint8_t* c = p_.Colour->constScanLine(py) + px * 4;
    return {c[0], c[1], c[2], p_.Mask->constScanLine(py)[px]};
  }

  int PeriodX() const { return periodX_; }
  int PeriodY() const { return periodY_; }
  int Width() const { return w_; }
  int Height() const { return h_; }
  const TilePattern& Pattern() const { return p_; }

 private:
  const TilePattern& p_;
  int w_, h_, periodX_, periodY_;
};

inline void Compose(uint8_t* d, int b, int g, int r, int m, int opacity, const TProductTable& table) {
  const int a = m + opacity - 255;
  if (a <= 0) return;
  const auto& row = table[a];
  d[0] = static_cast<uint8_t>(d[0] + row[b - d[0] + 255]);
  d[1] = static_cast<uint8_t>(d[1] + row[g - d[1] + 255]);
  d[2] = static_cast<uint8_t>(d[2] + row[r - d[2] + 255]);
}

inline int Bilinear(int p00, int p10, int p01, int p11, double fx, double fy) {
  const double top = p00 + (p10 - p00) * fx;
  const double bottom = p01 + (p11 - p01) * fx;
  return std::clamp(static_cast<int>(std::nearbyint(top + (bottom - top) * fy)), 0, 255);
}

}  // namespace

int TileSquareSide(int W, int H) {
  const int diagonal = static_cast<int>(std::ceil(std::hypot(static_cast<double>(W), static_cast<double>(H))));
  return std::max(2 * W, diagonal);
}

void ComposeTiles(const TilePattern& pattern, QImage& frame, int X, int Y, int Opacity) {
  if (Opacity <= 0 || pattern.Colour->isNull()) return;
  Opacity = std::min(Opacity, 255);
  const PatternReader reader(pattern);
  const TProductTable& table = ProductTable();
  const int x0 = std::max(0, X);
  const int x1 = std::min(frame.width(), X + pattern.Side);
  if (x0 >= x1) return;
  uint8_t* const bits = frame.bits();  // detaches once, before the rows are shared out
  const qsizetype stride = frame.bytesPerLine();
  ParallelFor(frame.height(), kRowGrain, [&](int32_t begin, int32_t end) {
    for (int y = begin; y < end; ++y) {
      const int v = y - Y;
      if (v < 0 || v >= pattern.Side) continue;
      const int py = v % reader.PeriodY();
      if (py >= reader.Height()) continue;
      const uint8_t* colourRow = pattern.Colour->constScanLine(py);
      const uint8_t* maskRow = pattern.Mask->constScanLine(py);
      uint8_t* d = bits + y * stride + x0 * 4;
      int px = (x0 - X) % reader.PeriodX();
      for (int x = x0; x < x1; ++x, d += 4) {
        if (px < reader.Width()) {
          const uint8_t* c = colourRow + px * 4;
          Compose(d, c[0], c[1], c[2], maskRow[px], Opacity, table);
        }
        if (++px == reader.PeriodX()) px = 0;
      }
    }
  });
}

void ComposeTilesTurned(const TilePattern& pattern, QImage& frame, int Opacity, double angle) {
  if (Opacity <= 0 || pattern.Colour->isNull()) return;
  Opacity = std::min(Opacity, 255);
  const PatternReader reader(pattern);
  const TProductTable& table = ProductTable();
  const int W = frame.width();
  const int H = frame.height();
  const int side = pattern.Side;
  const int X = W / 2;
  const int Y = H / 2;
  const int PX = (W - side) / 2;
  const int PY = (H - side) / 2;
  const double theta = -angle * std::numbers::pi / 180.0;
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  uint8_t* const bits = frame.bits();  // detaches once, before the rows are shared out
  const qsizetype stride = frame.bytesPerLine();
  ParallelFor(H, kRowGrain, [&](int32_t begin, int32_t end) {
    for (int row = begin; row < end; ++row) {
      uint8_t* d = bits + row * stride;
      const double v = 2.0 * (row - Y) + 1;
      for (int col = 0; col < W; ++col, d += 4) {
        const double u = 2.0 * (col - X) + 1;
        const double sx = (u * c - v * s - 1) / 2 + X - PX;
        const double sy = (u * s + v * c - 1) / 2 + Y - PY;
        const double rx = std::nearbyint(sx);
        const double ry = std::nearbyint(sy);
        if (!(rx >= 0 && rx < side && ry >= 0 && ry < side)) continue;
        const int ix = static_cast<int>(rx);
        const int iy = static_cast<int>(ry);
        const int ix1 = std::min(ix + 1, side - 1);
        const int iy1 = std::min(iy + 1, side - 1);
        const Sample p00 = reader.At(ix, iy);
        const Sample p10 = reader.At(ix1, iy);
        const Sample p01 = reader.At(ix, iy1);
        const Sample p11 = reader.At(ix1, iy1);
        if ((p00.M | p10.M | p01.M | p11.M) == 0) continue;
        const double fx = sx - ix;
        const double fy = sy - iy;
        const int m = Bilinear(p00.M, p10.M, p01.M, p11.M, fx, fy);
        if (m + Opacity - 255 <= 0) continue;
        Compose(d, Bilinear(p00.B, p10.B, p01.B, p11.B, fx, fy), Bilinear(p00.G, p10.G, p01.G, p11.G, fx, fy),
                Bilinear(p00.R, p10.R, p01.R, p11.R, fx, fy), m, Opacity, table);
      }
    }
  });
}

}  // namespace layers
