/*
 * Turns two opposite corner points into the outline of a rectangle or an ellipse. The fixed-point
 * corners become doubles, the upright shape is built from them, and TurnedAbout then rotates it
 * about their midpoint. Nothing is kept between calls, so each result depends on its arguments
 * alone.
 */
#include "layers/SignLayerOutline.h"

#include <numbers>

#include "platform/gfx/PointBuilders.h"

namespace layers {

gfx::TArrayOfFixedPoint TurnedAbout(const gfx::TArrayOfFixedPoint& points, double cx, double cy, int64_t degrees) {
  if (degrees == 0) return points;
  return gfx::RotatePoints(points, cx, cy, static_cast<double>(degrees) * std::numbers::pi / 180.0);
}

namespace {
struct Corners {
  double x0, y0, x1, y1;
  double cx() const { return (x0 + x1) / 2; }
  double cy() const { return (y0 + y1) / 2; }
};
// Reads two points without a size check; both callers return early when there are fewer.
Corners cornersOf(const gfx::TArrayOfFixedPoint& points) {
  return {gfx::FixedToDouble(points[0].X), gfx::FixedToDouble(points[0].Y), gfx::FixedToDouble(points[1].X),
          gfx::FixedToDouble(points[1].Y)};
}
}  // namespace

gfx::TArrayOfFixedPoint RectangleOutline(const gfx::TArrayOfFixedPoint& points, int64_t degrees, bool closed) {
  if (points.size() < 2) return {};
  const Corners c = cornersOf(points);
  gfx::TArrayOfFixedPoint outline = {gfx::FixedPoint(c.x0, c.y0), gfx::FixedPoint(c.x1, c.y0),
                                     gfx::FixedPoint(c.x1, c.y1), gfx::FixedPoint(c.x0, c.y1)};
  // Added before the turn, so the closing point gets the same rotation and rounding as the first.
  if (closed) outline.push_back(outline.front());
  return TurnedAbout(outline, c.cx(), c.cy(), degrees);
}

gfx::TArrayOfFixedPoint EllipseOutline(const gfx::TArrayOfFixedPoint& points, int64_t degrees) {
  if (points.size() < 2) return {};
  const Corners c = cornersOf(points);
  return TurnedAbout(gfx::BuildEllipse(c.x0, c.y0, c.x1, c.y1), c.cx(), c.cy(), degrees);
}

}  // namespace layers
