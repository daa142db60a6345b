#pragma once
// Point builders for text along arcs: the arc of an ellipse, reversal,
// offsetting and turning of a fixed-point polyline.

#include "platform/gfx/FixedPoint.h"

namespace gfx {

// Points along the arc of the ellipse inscribed in the rectangle
// (left, top)-(right, bottom), from angle `fromDeg` counterclockwise on the
// screen to `toDeg`: the point at angle a lies at (cx + rx cos a, cy - ry sin a).
// Angles are taken modulo 360; equal angles give the whole ellipse.
TArrayOfFixedPoint ArcPoints(double left, double top, double right, double bottom, double fromDeg, double toDeg);

TArrayOfFixedPoint ReversePoints(const TArrayOfFixedPoint& points);

TArrayOfFixedPoint OffsetPoints(const TArrayOfFixedPoint& points, double dx, double dy);

// Turns about (cx, cy) by `radians`, counterclockwise on the screen, rounded to
// the 16.16 unit.
inline TArrayOfFixedPoint TurnPoints(const TArrayOfFixedPoint& points, double cx, double cy, double radians) {
  return RotatePoints(points, cx, cy, radians);
}

}  // namespace gfx
