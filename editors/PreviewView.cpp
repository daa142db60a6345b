/*
 * Holds a picture and works out its fit from the current widget size on demand, so a resize leaves
 * nothing stale. Painting and ToFramePixel share Scale and Offset, which keeps clicks aligned with
 * what is shown. The mouse signals carry widget coordinates, not picture pixels.
 */
#include "editors/PreviewView.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "layers/KeyframeRule.h"

TPreviewView::TPreviewView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt sends move events just while a button is held, and hovering would go
  // unreported.
  setMouseTracking(true);
}

void TPreviewView::SetBitmap(const QImage& picture) {
  picture_ = picture;
  update();
}

double TPreviewView::Scale() const {
  if (picture_.isNull()) return 1.0;
  // The smaller ratio makes both sides fit: 640 x 480 in 800 x 480 gives 1, and Offset gives 80,
  // 0.
  return std::min(static_cast<double>(width()) / picture_.width(), static_cast<double>(height()) / picture_.height());
}

QPointF TPreviewView::Offset() const {
  if (picture_.isNull()) return {};
  const double s = Scale();
  return {(width() - picture_.width() * s) / 2, (height() - picture_.height() * s) / 2};
}

// The result is not clamped, so points on the black border can map outside the picture.
QPoint TPreviewView::ToFramePixel(QPointF point) const {
  const double s = Scale();
  const QPointF o = Offset();
  return {static_cast<int>(layers::RoundHalfEven((point.x() - o.x()) / s)),
          static_cast<int>(layers::RoundHalfEven((point.y() - o.y()) / s))};
}

void TPreviewView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (picture_.isNull()) return;
  const double s = Scale();
  const QPointF o = Offset();
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QRectF(o.x(), o.y(), picture_.width() * s, picture_.height() * s), picture_);
}

void TPreviewView::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TPreviewView::mouseMoveEvent(QMouseEvent* event) {
  emit MouseMove(event->modifiers(), event->position().toPoint());
}

void TPreviewView::mouseReleaseEvent(QMouseEvent* event) {
  emit MouseUp(event->button(), event->position().toPoint());
}
