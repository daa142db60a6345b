#pragma once
// Filling a closed polygon, antialiased, with the non-zero winding rule.

#include <QImage>
#include <QPainterPath>

#include "platform/gfx/Color32.h"
#include "platform/gfx/FixedPoint.h"

namespace gfx {

// The closed polygon through `points` as a path with the non-zero winding rule.
QPainterPath PolygonPath(const TArrayOfFixedPoint& points);

// Fills the polygon in `fillColor` and then traces its edge one pixel wide
// in `edgeColor`, both blended by their alpha. Fewer than three points draw
// nothing.
void SimpleFill(QImage& target, const TArrayOfFixedPoint& points, TColor32 edgeColor, TColor32 fillColor);

}  // namespace gfx
