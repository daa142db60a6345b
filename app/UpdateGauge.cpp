/*
 * Draws a bar for the part of the range that the value has reached, with the text centred over it.
 * The setters store and ask for a repaint; the text is not derived from the value, so the caller
 * sets both.
 */
#include "app/UpdateGauge.h"

#include <QPainter>

#include <algorithm>

#include "platform/ui/Theme.h"

TUpdateGauge::TUpdateGauge(QWidget* parent) : QWidget(parent) {}

void TUpdateGauge::SetRange(qint64 minimum, qint64 maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  update();
}

void TUpdateGauge::SetValue(qint64 value) {
  value_ = value;
  update();
}

void TUpdateGauge::SetProgressText(const QString& text) {
  text_ = text;
  update();
}

void TUpdateGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(ui::theme::kBorder);
  painter.setBrush(ui::theme::kSurfaceLow);
  painter.drawRoundedRect(frame, 4, 4);

  const qint64 span = maximum_ - minimum_;
  // An empty range draws no bar. A value of 50 in 0..200 gives 0.25, and one outside the range is
  // held to 0 or 1.
  const double part = span > 0 ? std::clamp(double(value_ - minimum_) / double(span), 0.0, 1.0) : 0.0;
  if (part > 0) {
    QRectF fill = frame.adjusted(2, 2, -2, -2);
    fill.setWidth(fill.width() * part);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::theme::kAccentDark);
    painter.drawRoundedRect(fill, 3, 3);
  }
  painter.setPen(ui::theme::kText);
  painter.setFont(ui::theme::LabelFont(12));
  painter.drawText(rect(), Qt::AlignCenter, text_);
}
