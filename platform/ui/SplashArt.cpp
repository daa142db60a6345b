/*
 * Paints the start-up picture in layers: the background with its diagonals and border, the droplet
 * at the left, then the title on two lines with a short accent rule between them. Positions and
 * sizes are fractions of the picture's width and height, so the layout follows the requested size,
 * while pen widths and the spacing of the diagonals stay in pixels.
 */
#include "platform/ui/SplashArt.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/ui/Theme.h"

namespace ui {
namespace {

void paintBackground(QPainter& p, const QRectF& r) {
  QLinearGradient fill(r.topLeft(), r.bottomRight());
  fill.setColorAt(0, theme::kSurface);
  fill.setColorAt(1, theme::kWindow);
  p.fillRect(r, fill);
  // Faint diagonal lines: the watermark motif.
  p.setPen(QPen(QColor(255, 255, 255, 10), 1.0));
  // Each line climbs to the right by the full height, so the first starts that far left of the
  // picture; starting at 0 would leave the upper left triangle bare.
  for (qreal x = -r.height(); x < r.width(); x += 14) p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), 0));
  p.setPen(QPen(theme::kBorder, 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

void paintMark(QPainter& p, const QRectF& box) {
  // A droplet cut by the accent: the product's mark.
  QPainterPath drop;
  drop.moveTo(box.center().x(), box.top());
  // Down the right side to the bottom middle, then mirrored back up the left, so the two curves
  // meet in a point at the top.
  drop.cubicTo(box.right(), box.top() + box.height() * 0.45, box.right(), box.bottom(), box.center().x(),
               box.bottom());
  drop.cubicTo(box.left(), box.bottom(), box.left(), box.top() + box.height() * 0.45, box.center().x(), box.top());
  QLinearGradient fill(box.topLeft(), box.bottomRight());
  fill.setColorAt(0, theme::kAccentLight);
  fill.setColorAt(1, theme::kAccentDark);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(drop);
  p.setBrush(QColor(255, 255, 255, 70));
  p.drawEllipse(QRectF(box.left() + box.width() * 0.3, box.top() + box.height() * 0.5, box.width() * 0.18,
                       box.height() * 0.22));
}

}  // namespace

QImage SplashPicture(QSize size, const QString& title) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(theme::kWindow);
  // Returns before a painter is opened on an image without pixels.
  if (size.isEmpty()) return image;
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r(QPointF(0, 0), QSizeF(size));
  paintBackground(p, r);

  const qreal markSide = r.height() * 0.42;
  paintMark(p, QRectF(r.width() * 0.08, (r.height() - markSide) / 2 - r.height() * 0.04, markSide * 0.8, markSide));

  const qreal textLeft = r.width() * 0.08 + markSide * 0.8 + r.width() * 0.05;
  const QRectF textBox(textLeft, 0, r.width() - textLeft - r.width() * 0.05, r.height());
  QFont titleFont = theme::LabelFont(static_cast<int>(r.height() * 0.15));
  const QStringList words = title.split(QLatin1Char(' '));
  // "A B C" puts "A B" on the upper line and "C" on the lower; a single word leaves the upper line
  // empty.
  const QString first = words.mid(0, words.size() - 1).join(QLatin1Char(' '));
  const QString last = words.isEmpty() ? QString() : words.last();
  p.setFont(titleFont);
  p.setPen(theme::kText);
  // At a height of 200 this line ends at 100, the rule lies at 104 and the last word starts at
  // 112.
  p.drawText(textBox.adjusted(0, 0, 0, -r.height() * 0.5), Qt::AlignLeft | Qt::AlignBottom, first);
  titleFont.setPixelSize(static_cast<int>(r.height() * 0.24));
  p.setFont(titleFont);
  p.setPen(theme::kAccent);
  p.drawText(textBox.adjusted(0, r.height() * 0.56, 0, 0), Qt::AlignLeft | Qt::AlignTop, last);

  p.setPen(QPen(theme::kAccent, 2.0));
  p.drawLine(QPointF(textLeft, r.height() * 0.52), QPointF(textLeft + r.width() * 0.12, r.height() * 0.52));
  return image;
}

}  // namespace ui
