/*
 * Builds, reverses and shifts fixed-point polylines. ArcPoints samples the ellipse in doubles and
 * bounds each coordinate before converting it to 16.16. ReversePoints and OffsetPoints return
 * changed copies and leave their input alone.
 */
#include "platform/gfx/TextPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx {

namespace {
// fmod keeps the sign of its dividend, so -90 stays -90 there and is then lifted to 270.
double Modulo360(double a) {
  double m = std::fmod(a, 360.0);
  if (m < 0) m += 360.0;
  return m;
}
constexpr int kMaxArcPoints = 20000;
// The 16.16 range, with room left for offsets and turns.
constexpr double kMaxCoordinate = 16000;
double Bounded(double v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); }
}  // namespace

TArrayOfFixedPoint ArcPoints(double left, double top, double right, double bottom, double fromDeg, double toDeg) {
  const double cx = (left + right) / 2;
  const double cy = (top + bottom) / 2;
  const double rx = std::fabs(right - left) / 2;
  const double ry = std::fabs(bottom - top) / 2;
  const double from = Modulo360(fromDeg);
  double sweep = Modulo360(toDeg) - from;
  // From 350 to 10 the difference is -340, which becomes a sweep of 20; equal angles give 0, which
  // becomes 360.
  if (sweep <= 0) sweep += 360.0;
  const double sweepRad = sweep * std::numbers::pi / 180.0;
  // About one point every two pixels of the larger radius.
  const int steps = std::clamp(static_cast<int>(std::ceil(sweepRad * std::max(rx, ry) / 2.0)), 8, kMaxArcPoints);
  TArrayOfFixedPoint points;
  // Both ends of the arc are included: radius 100 over 90 degrees gives 79 steps and 80 points.
  points.reserve(steps + 1);
  const double a0 = from * std::numbers::pi / 180.0;
  for (int i = 0; i <= steps; ++i) {
    const double a = a0 + sweepRad * i / steps;
    points.push_back(FixedPoint(Bounded(cx + rx * std::cos(a)), Bounded(cy - ry * std::sin(a))));
  }
  return points;
}

TArrayOfFixedPoint ReversePoints(const TArrayOfFixedPoint& points) { return {points.rbegin(), points.rend()}; }

TArrayOfFixedPoint OffsetPoints(const TArrayOfFixedPoint& points, double dx, double dy) {
  // Converted once, so each point moves by the same number of units and the shape is kept.
  const int32_t fx = DoubleToFixed(dx);
  const int32_t fy = DoubleToFixed(dy);
  TArrayOfFixedPoint out(points);
  for (TFixedPoint& p : out) {
    p.X += fx;
    p.Y += fy;
  }
  return out;
}

}  // namespace gfx
