#include "platform/gfx/PolygonFill.h"

#include <QPainter>

namespace gfx {

QPainterPath PolygonPath(const TArrayOfFixedPoint& points) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  if (points.empty()) return path;
  path.moveTo(FixedToDouble(points[0].X), FixedToDouble(points[0].Y));
  for (size_t i = 1; i < points.size(); ++i) path.lineTo(FixedToDouble(points[i].X), FixedToDouble(points[i].Y));
  path.closeSubpath();
  return path;
}

void SimpleFill(QImage& target, const TArrayOfFixedPoint& points, TColor32 edgeColor, TColor32 fillColor) {
  if (points.size() < 3 || target.isNull()) return;
  const QPainterPath path = PolygonPath(points);
  QPainter painter(&target);
  painter.setRenderHint(QPainter::Antialiasing);
  if (fillColor >> 24) painter.fillPath(path, QColor::fromRgba(fillColor));
  if (edgeColor >> 24) {
    QPen pen(QColor::fromRgba(edgeColor), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.strokePath(path, pen);
  }
}

}  // namespace gfx
