#include "platform/ui/ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "platform/ui/Theme.h"

namespace ui {

QImage ProgramIcon(int side) {
  side = std::max(side, 1);
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = side;
  // Small sizes keep a one-pixel margin; large ones a proportional one.
  const double margin = std::max(1.0, s * 0.06);
  const QRectF tile(margin, margin, s - 2 * margin, s - 2 * margin);
  QLinearGradient g(tile.topLeft(), tile.bottomRight());
  g.setColorAt(0, theme::kAccentLight);
  g.setColorAt(1, theme::kAccentDark.darker(135));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(tile, tile.width() * 0.22, tile.height() * 0.22);

  // The play triangle, its centre of mass on the tile's centre.
  const QPointF c = tile.center() + QPointF(tile.width() * 0.05, 0);
  const double h = tile.height() * 0.5;
  QPainterPath play;
  play.moveTo(c + QPointF(-h * 0.42, -h / 2));
  play.lineTo(c + QPointF(h * 0.5, 0));
  play.lineTo(c + QPointF(-h * 0.42, h / 2));
  play.closeSubpath();
  p.setBrush(Qt::white);
  p.drawPath(play);

  // The watermark: a small translucent disc in the lower right corner.
  if (side >= 24) {
    QColor mark(Qt::white);
    mark.setAlpha(150);
    p.setBrush(mark);
    const double r = tile.width() * 0.08;
    p.drawEllipse(QPointF(tile.right() - tile.width() * 0.2, tile.bottom() - tile.height() * 0.2), r, r);
  }
  return image;
}

}  // namespace ui
