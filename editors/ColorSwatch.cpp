/*
 * Paints one stored colour in a frame and passes mouse releases on as a signal, leaving any change
 * of colour to the receiver; the two converters translate between TColor and QColor.
 */
#include "editors/ColorSwatch.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/Theme.h"

// 0x0000FF is pure red here. Bits above the low 24 are ignored, and FromQColor drops alpha.
QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
TColor FromQColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

TColorSwatch::TColorSwatch(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

void TColorSwatch::SetColour(TColor colour) {
  colour_ = colour;
  update();
}

void TColorSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(ui::theme::kBorder);
  p.setBrush(ToQColor(colour_));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  // A disabled swatch shows its colour faded into the window.
  if (!isEnabled()) {
    QColor veil = palette().color(QPalette::Window);
    veil.setAlpha(170);
    p.fillRect(rect(), veil);
  }
}

void TColorSwatch::mouseReleaseEvent(QMouseEvent* event) { emit Released(event->button()); }
