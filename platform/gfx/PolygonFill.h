#pragma once
// Filling closed outlines, antialiased by exact pixel coverage, with the
// non-zero winding rule, onto 32-bit frames.

#include <QImage>
#include <QPainterPath>

#include <vector>

#include "platform/gfx/Color32.h"
#include "platform/gfx/FixedPoint.h"

namespace gfx {

// The closed polygon through `points`.
QPainterPath PolygonPath(const TArrayOfFixedPoint& points);

// Fills every closed subpath of `path` (curves flattened) in `color`, blended
// by its alpha; a pixel counts as inside where the winding number is not
// zero. Only 32-bit images are drawn on.
void FillPath(QImage& target, const QPainterPath& path, TColor32 color);

// Fills the union of the outlines in one colour, each outline by its own
// windings, so overlaps are not blended twice.
void FillPaths(QImage& target, const std::vector<QPainterPath>& paths, TColor32 color);

// The one-pixel band along a path's edge that SimpleFill traces.
QPainterPath EdgeOutline(const QPainterPath& path);

// Fills the polygon in `fillColor` and then traces its edge one pixel wide
// in `edgeColor`. Fewer than three points draw nothing.
void SimpleFill(QImage& target, const TArrayOfFixedPoint& points, TColor32 edgeColor, TColor32 fillColor);

}  // namespace gfx
