#include "platform/ui/TrayArt.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "platform/ui/Theme.h"

namespace ui {

QImage TrayProgressImage(int index) {
  index = std::clamp(index, 0, kTrayImageCount - 1);
  constexpr int kSide = 32;
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  const QRectF ring(3, 3, kSide - 6, kSide - 6);
  p.setPen(Qt::NoPen);
  p.setBrush(theme::kPanel);
  p.drawEllipse(ring.adjusted(-2, -2, 2, 2));

  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(theme::kBorder, 4));
  p.drawEllipse(ring);
  if (index > 0) {
    p.setPen(QPen(theme::kAccent, 4, Qt::SolidLine, Qt::FlatCap));
    // Qt counts sixteenths of a degree, counter-clockwise from three o'clock.
    p.drawArc(ring, 90 * 16, -index * 36 * 16);
  }

  // The mark in the middle: a play triangle, white once the run is done.
  QPainterPath mark;
  mark.moveTo(12.5, 10);
  mark.lineTo(22, 16);
  mark.lineTo(12.5, 22);
  mark.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(index == kTrayImageCount - 1 ? QColor(Qt::white) : theme::kAccentLight);
  p.drawPath(mark);
  return image;
}

}  // namespace ui
