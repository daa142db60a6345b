#pragma once
// Outlines built from a few defining points: the smooth curve through
// control points and the ellipse inside a rectangle.

#include "platform/gfx/FixedPoint.h"

namespace gfx {

// Quadratic Bézier segments from the first control point to the last, each
// inner point the control of one segment, consecutive segments joined at the
// midpoint between their inner points. Each segment is halved until
// |p0 + p2 - 2 p1| (x and y summed) is below one pixel; the first point and
// the end of every flat part are returned. Fewer than three points give none.
TArrayOfFixedPoint BuildCurve(const TArrayOfFixedPoint& controls);

// Closed outline of the ellipse inscribed in the rectangle with corners
// (x0, y0) and (x1, y1), in pixels: four cubic quarters with control points
// 0.2761424 of the width and height from the ends, flattened, starting and
// ending at the rightmost point and running through the bottom first.
TArrayOfFixedPoint BuildEllipse(double x0, double y0, double x1, double y1);

}  // namespace gfx
