#pragma once
// Antialiased coverage of text outlines: the 8-bit alpha of a filled or
// outlined path over the integer rectangle it touches.

#include <QPainterPath>
#include <QRect>

#include <cstdint>
#include <vector>

namespace gfx {

struct Coverage {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Alpha;  // Width * Height, row by row

  bool Empty() const { return Width <= 0 || Height <= 0; }
  const uint8_t* Row(int y) const { return Alpha.data() + static_cast<size_t>(y) * Width; }
};

// Fills `path` (penWidth 0) or strokes its outline with a pen of `penWidth`
// pixels centred on it. Only the part inside `limit` is rasterised.
Coverage RasterisePath(const QPainterPath& path, double penWidth, const QRect& limit);

// The pixel rectangle a fill or stroke of `path` touches (empty when the path
// is empty or not finite).
QRect CoverageBounds(const QPainterPath& path, double penWidth);

}  // namespace gfx
