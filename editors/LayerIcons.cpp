/*
 * Paints small pictures with QPainter into in-memory images, so no picture files are needed. The
 * icon helpers each start from a transparent square, and Icon builds all five on its first call,
 * then hands out references to those same images. LockStrip keeps nothing: each call paints four
 * padlock frames that differ just in their colours and joins them side by side.
 */
#include "editors/LayerIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

#include "platform/ui/Theme.h"

namespace layer_icons {

namespace {

// Side of a layer icon in pixels. The shapes below use literal coordinates chosen for this size,
// so changing it alone would not rescale them.
constexpr int kSize = 25;

QImage Blank() {
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  // A QImage made from a size has uninitialised pixels, so the fill is what makes the background
  // transparent.
  image.fill(Qt::transparent);
  return image;
}

QImage TextIcon() {
  QImage image = Blank();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0x2f, 0x6f, 0xd0));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(1.5, 1.5, 22, 22), 4, 4);
  p.setPen(Qt::white);
  p.setFont(ui::theme::LabelFont(17));
  p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("T"));
  return image;
}

QImage PictureIcon() {
  QImage image = Blank();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x30, 0x80, 0x40), 1.5));
  p.setBrush(QColor(0xd8, 0xf0, 0xff));
  p.drawRoundedRect(QRectF(2.5, 4.5, 20, 16), 2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x30, 0x90, 0x40));
  p.drawPolygon(QPolygonF({QPointF(4, 19), QPointF(10, 11), QPointF(14, 16), QPointF(17, 13), QPointF(21, 19)}));
  p.setBrush(QColor(0xf0, 0xb0, 0x20));
  p.drawEllipse(QPointF(17, 9), 2, 2);
  return image;
}

QImage ShapeIcon() {
  QImage image = Blank();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0xc0, 0x40, 0x20), 2));
  p.setBrush(QColor(0xff, 0xd0, 0xa0));
  p.drawRect(QRectF(3, 9, 11, 11));
  p.setBrush(QColor(0xff, 0xa0, 0x60, 200));
  p.drawEllipse(QRectF(10, 3, 12, 12));
  return image;
}

QImage EyeIcon(bool open) {
  QImage image = Blank();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath eye;
  eye.moveTo(2, 12.5);
  // A quadratic curve reaches halfway to its control point, so the lids peak at y 7.25 and 17.75,
  // not at 2 and 23.
  eye.quadTo(12.5, 2, 23, 12.5);
  eye.quadTo(12.5, 23, 2, 12.5);
  p.setPen(QPen(open ? QColor(0x20, 0x20, 0x20) : QColor(0xa0, 0xa0, 0xa0), 1.6));
  p.setBrush(open ? Qt::white : QColor(0xe0, 0xe0, 0xe0));
  p.drawPath(eye);
  if (open) {
    p.setBrush(QColor(0x20, 0x60, 0xc0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12.5, 12.5), 4, 4);
  } else {
    p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 2));
    p.drawLine(QPointF(4, 21), QPointF(21, 4));
  }
  return image;
}

QImage LockFrame(bool closed, QColor background, QColor body) {
  QImage image(22, 22, QImage::Format_RGB32);
  image.fill(background);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(body, 2));
  p.setBrush(Qt::NoBrush);
  // drawArc counts in sixteenths of a degree, so 180 * 16 from 0 is the upper half circle. The
  // open shackle is the same arc moved 4 pixels right and 1 up.
  if (closed)
    p.drawArc(QRectF(6, 3, 10, 11), 0, 180 * 16);
  else
    p.drawArc(QRectF(10, 2, 10, 11), 0, 180 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(body);
  p.drawRoundedRect(QRectF(4, 9, 14, 10), 2, 2);
  return image;
}

}  // namespace

const QImage& Icon(int number) {
  // The order must match kText to kEyeClosed, since those constants index this array.
  static const std::array<QImage, 5> icons{TextIcon(), PictureIcon(), ShapeIcon(), EyeIcon(true), EyeIcon(false)};
  static const QImage none;
  // An unknown number gets a null image, which is static too, so the returned reference stays
  // valid.
  return number >= 0 && number < 5 ? icons[number] : none;
}

QImage LockStrip(bool closed) {
  using namespace ui::theme;
  const QColor body = closed ? kAccent : kTextDim;
  const QImage frames[4] = {LockFrame(closed, kPanel, body), LockFrame(closed, kSurface, closed ? kAccentLight : kText),
                            LockFrame(closed, kSurfaceLow, body), LockFrame(closed, kPanel, kTextDisabled)};
  // The strip is not filled first because the four 22-pixel frames cover all 88 columns.
  QImage strip(88, 22, QImage::Format_RGB32);
  QPainter p(&strip);
  for (int i = 0; i < 4; ++i) p.drawImage(22 * i, 0, frames[i]);
  return strip;
}

}  // namespace layer_icons
