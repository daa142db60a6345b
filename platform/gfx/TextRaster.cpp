/*
 * Paints a path into an 8-bit alpha buffer cropped to a rectangle around it. CoverageBounds picks
 * the rectangle, RasterisePath cuts it to the limit and lets QPainter draw straight into the
 * result's own vector. When nothing is left inside the limit, the result has zero size and no
 * buffer, so Empty has to be checked before Row is used.
 */
#include "platform/gfx/TextRaster.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace gfx {

QRect CoverageBounds(const QPainterPath& path, double penWidth) {
  if (path.isEmpty()) return {};
  const QRectF r = path.boundingRect().adjusted(-penWidth / 2 - 1, -penWidth / 2 - 1, penWidth / 2 + 1, penWidth / 2 + 1);
  constexpr double kFar = 1 << 28;  // beyond any bitmap; keeps the integer conversion defined
  if (!std::isfinite(r.left()) || !std::isfinite(r.right()) || !std::isfinite(r.top()) || !std::isfinite(r.bottom()) ||
      std::fabs(r.left()) > kFar || std::fabs(r.right()) > kFar || std::fabs(r.top()) > kFar ||
      std::fabs(r.bottom()) > kFar) {
    return {};
  }
  const int left = static_cast<int>(std::floor(r.left()));
  const int top = static_cast<int>(std::floor(r.top()));
  const int right = static_cast<int>(std::ceil(r.right()));
  const int bottom = static_cast<int>(std::ceil(r.bottom()));
  // QRect corners are inclusive, hence the minus one: x from 10.2 to 20.5 with pen 2 widens to 8.2
  // to 22.5 and gives columns 8 to 22.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

Coverage RasterisePath(const QPainterPath& path, double penWidth, const QRect& limit) {
  Coverage cov;
  const QRect area = CoverageBounds(path, penWidth).intersected(limit);
  if (area.isEmpty()) return cov;
  cov.Left = area.left();
  cov.Top = area.top();
  cov.Width = area.width();
  cov.Height = area.height();
  cov.Alpha.assign(static_cast<size_t>(cov.Width) * cov.Height, 0);
  // The image borrows Alpha instead of owning pixels, so the vector must not be resized while
  // painting. The explicit stride of Width keeps the rows packed, as Row expects, without padding
  // to four bytes.
  QImage image(cov.Alpha.data(), cov.Width, cov.Height, cov.Width, QImage::Format_Alpha8);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The path keeps its own coordinates; the shift brings the corner of the area to pixel (0, 0).
  painter.translate(-cov.Left, -cov.Top);
  if (penWidth > 0) {
    QPen pen(Qt::black);
    pen.setWidthF(penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.strokePath(path, pen);
  } else {
    painter.fillPath(path, Qt::black);
  }
  return cov;
}

}  // namespace gfx
