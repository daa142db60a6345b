/*
 * Converts doubles to 16.16 fixed point and turns point lists in double arithmetic, so that each
 * result coordinate is rounded just once.
 */
#include "platform/gfx/FixedPoint.h"

#include <cmath>

#include "platform/gfx/Rounding.h"

namespace gfx {

int32_t DoubleToFixed(double v) {
  // Saturates: turned or offset outlines may reach past the 16.16 range.
  return RoundHalfEvenInt32(v * 65536.0);
}

TArrayOfFixedPoint RotatePoints(const TArrayOfFixedPoint& points, double cx, double cy, double radians) {
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  TArrayOfFixedPoint out;
  out.reserve(points.size());
  for (const TFixedPoint& p : points) {
    const double dx = FixedToDouble(p.X) - cx;
    const double dy = FixedToDouble(p.Y) - cy;
    // A quarter turn takes an offset of (1, 0) to (0, -1), which is upwards on the screen.
    out.push_back(FixedPoint(cx + dx * c + dy * s, cy - dx * s + dy * c));
  }
  return out;
}

}  // namespace gfx
