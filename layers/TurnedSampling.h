#pragma once
// Turned drawing, sampled: the centre of each destination pixel is turned
// back onto the source, and the source is read with bilinear weights about
// the source pixel nearest to that point. The turned pictures, the turned
// picture tiles and the turned text tiles all sample through here.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/gfx/Rounding.h"

namespace layers {

// The inverse turn: destination pixel (col, row) samples the source at
//   sx = (u C - v S - 1) / 2 + Ox - Px,  sy = (u S + v C - 1) / 2 + Oy - Py
// with u = 2 (col - X) + 1 and v = 2 (row - Y) + 1, (X, Y) the destination
// point the turn is about. Ox - Px is the source coordinate of that point,
// kept as two terms so that each sum rounds the same way for every caller.
struct TurnedMap {
  double C = 1, S = 0;  // cosine and sine of the inverse turn
  double Ox = 0, Oy = 0;
  double Px = 0, Py = 0;
  int64_t X = 0, Y = 0;

  bool Valid() const { return std::isfinite(C) && std::isfinite(S); }
};

// Cosine and sine of the inverse of a turn by `degrees` clockwise on the screen.
inline void InverseTurn(double degrees, double& c, double& s) {
  const long double theta = -static_cast<long double>(degrees) * std::numbers::pi_v<long double> / 180;
  c = std::cos(static_cast<double>(theta));
  s = std::sin(static_cast<double>(theta));
}

// Where one destination pixel reads the source.
struct TurnedSample {
  int32_t X, Y;    // nearest source pixel
  int32_t X1, Y1;  // its right and lower neighbours; itself on the last column or row
  double Fx, Fy;   // the sample point less (X, Y), within -0.5..0.5
};

// fn(col, sample) for each column in [col0, col1) of `row` whose sample lies
// in the w x h source, left to right.
template <typename Fn>
[[gnu::always_inline]] inline void ForEachTurnedSample(const TurnedMap& t, int32_t w, int32_t h, int32_t row,
                                                       int32_t col0, int32_t col1, Fn&& fn) {
  const double v = static_cast<double>(2 * (int64_t{row} - t.Y) + 1);
  const double vs = v * t.S;
  const double vc = v * t.C;
  for (int32_t col = col0; col < col1; ++col) {
    const double u = static_cast<double>(2 * (int64_t{col} - t.X) + 1);
    const double sx = (u * t.C - vs - 1) / 2 + t.Ox - t.Px;
    const double sy = (u * t.S + vc - 1) / 2 + t.Oy - t.Py;
    const double rx = gfx::RoundHalfEvenValue(sx);
    const double ry = gfx::RoundHalfEvenValue(sy);
    if (!(rx >= 0 && rx < w && ry >= 0 && ry < h)) continue;
    TurnedSample p;
    p.X = static_cast<int32_t>(rx);
    p.Y = static_cast<int32_t>(ry);
    p.X1 = p.X + 1 < w ? p.X + 1 : p.X;
    p.Y1 = p.Y + 1 < h ? p.Y + 1 : p.Y;
    p.Fx = sx - rx;
    p.Fy = sy - ry;
    fn(col, p);
  }
}

// One channel read at the sample from the pixel p00 = (X, Y), p10 = (X1, Y),
// p01 = (X, Y1) and p11 = (X1, Y1). The fractions may be negative, so the
// value may overshoot; it is clamped to a byte.
[[gnu::always_inline]] inline int32_t TurnedBilinear(int32_t p00, int32_t p10, int32_t p01, int32_t p11,
                                                     const TurnedSample& p) {
  const double top = p00 + (p10 - p00) * p.Fx;
  const double bottom = p01 + (p11 - p01) * p.Fx;
  const double v = gfx::RoundHalfEvenValue(top + (bottom - top) * p.Fy);
  return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int32_t>(v));
}

}  // namespace layers
