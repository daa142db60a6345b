#pragma once

#include <cstdint>
#include <vector>

namespace gfx {

// A point in frame pixels, each coordinate 16.16 fixed point.
struct TFixedPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TFixedPoint&) const = default;
};
using TArrayOfFixedPoint = std::vector<TFixedPoint>;

constexpr int32_t kFixedOne = 65536;

inline double FixedToDouble(int32_t v) { return v / 65536.0; }
// Nearest 16.16 unit, halves to even; values past the range give its ends.
int32_t DoubleToFixed(double v);
inline TFixedPoint FixedPoint(double x, double y) { return {DoubleToFixed(x), DoubleToFixed(y)}; }

// Turns points about (cx, cy) by `radians`; a positive angle turns
// counterclockwise on the screen (y grows downwards). Results are rounded to
// the nearest 16.16 unit.
TArrayOfFixedPoint RotatePoints(const TArrayOfFixedPoint& points, double cx, double cy, double radians);

}  // namespace gfx
