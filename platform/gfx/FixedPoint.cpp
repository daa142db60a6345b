#include "platform/gfx/FixedPoint.h"

#include <cmath>

namespace gfx {

int32_t DoubleToFixed(double v) { return static_cast<int32_t>(std::nearbyint(v * 65536.0)); }

TArrayOfFixedPoint RotatePoints(const TArrayOfFixedPoint& points, double cx, double cy, double radians) {
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  TArrayOfFixedPoint out;
  out.reserve(points.size());
  for (const TFixedPoint& p : points) {
    const double dx = FixedToDouble(p.X) - cx;
    const double dy = FixedToDouble(p.Y) - cy;
    out.push_back(FixedPoint(cx + dx * c + dy * s, cy - dx * s + dy * c));
  }
  return out;
}

}  // namespace gfx
