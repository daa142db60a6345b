#pragma once
// The outlines of rectangle and circle shapes: built from their two corners
// and turned about the centre of those corners on every use.

#include <cstdint>

#include "platform/gfx/FixedPoint.h"

namespace layers {

// The corners (x0, y0), (x1, y0), (x1, y1), (x0, y1) of the rectangle with
// Points[0] and Points[1] as opposite corners, turned by `degrees`
// (counterclockwise on the screen); with `closed` the first corner is
// repeated at the end. Empty with fewer than two points.
gfx::TArrayOfFixedPoint RectangleOutline(const gfx::TArrayOfFixedPoint& points, int64_t degrees, bool closed);

// The ellipse inscribed in the same rectangle, turned likewise.
gfx::TArrayOfFixedPoint EllipseOutline(const gfx::TArrayOfFixedPoint& points, int64_t degrees);

// Points turned by `degrees` about the point (cx, cy); unchanged at 0.
gfx::TArrayOfFixedPoint TurnedAbout(const gfx::TArrayOfFixedPoint& points, double cx, double cy, int64_t degrees);

}  // namespace layers
