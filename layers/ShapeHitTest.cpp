#include "layers/ShapeHitTest.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "layers/SignLayerOutline.h"
#include "platform/gfx/PointBuilders.h"

namespace {

constexpr float kTolerance = 5;

gfx::TArrayOfFixedPoint outlineOf(const TSignLayer& layer) {
  const TMySign_LAYER& s = layer.State;
  switch (layer.ShapeKind) {
    case TShapeKind::Segment: return s.Points;  // already turned by the last draw
    case TShapeKind::Curve: return gfx::BuildCurve(s.Points);
    case TShapeKind::Rectangle: return layers::RectangleOutline(s.Points, s.RotationTotal, true);
    case TShapeKind::Circle: return layers::EllipseOutline(s.Points, s.RotationTotal);
    default: return {};
  }
}

bool sideHit(float ax, float ay, float bx, float by, const TFloatPoint& p) {
  // The distance below is to an endless line; this box keeps points far beyond the side's ends
  // from counting.
  if (!(std::min(ax, bx) - kTolerance < p.X && p.X < std::max(ax, bx) + kTolerance)) return false;
  if (!(std::min(ay, by) - kTolerance < p.Y && p.Y < std::max(ay, by) + kTolerance)) return false;
  const float length = std::sqrt((by - ay) * (by - ay) + (bx - ax) * (bx - ax));
  // Two coinciding points have no line through them: measure to the point.
  if (length == 0) return std::hypot(p.X - ax, p.Y - ay) <= kTolerance;
  // Cross product over length is the perpendicular distance: for (0,0)-(10,0) and P (4,3) it is 30
  // / 10 = 3, a hit.
  return std::fabs((ay - by) * (p.X - ax) - (ax - bx) * (p.Y - ay)) / length <= kTolerance;
}

}  // namespace

bool ShapeHitTest(const TSignLayer& Layer, const TFloatPoint& P) {
  const gfx::TArrayOfFixedPoint outline = outlineOf(Layer);
  // Written as i + 1 so that an empty outline does not wrap the unsigned size.
  for (size_t i = 0; i + 1 < outline.size(); ++i) {
    const float ax = float(gfx::FixedToDouble(outline[i].X)), ay = float(gfx::FixedToDouble(outline[i].Y));
    const float bx = float(gfx::FixedToDouble(outline[i + 1].X)), by = float(gfx::FixedToDouble(outline[i + 1].Y));
    if (sideHit(ax, ay, bx, by, P)) return true;
  }
  return false;
}
