/*
 * Draws a timeline from public fields its owner fills in and passes mouse input on as signals,
 * keeping no drag or selection state of its own. Each paint builds a ruler strip for the scroll
 * position, lays it at its timeline offset, then draws the end margins, the cursor and the
 * diamonds over it, in that order. Assigning the fields does not repaint by itself; the owner has
 * to request an update.
 */
#include "editors/TimelineView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {

constexpr int kStripWidth = 1100;
constexpr int kSegment = 50;
constexpr int kSegments = 23;
const QColor kTick{0, 70, 0};
const QColor kDim{0, 100, 0};
const QColor kBright{0, 200, 0};
const QColor kGrey{180, 180, 180};

void DrawSegment(QPainter& p, int c, int label) {
  p.setPen(kTick);
  for (int x = c; x < c + kSegment; x += 5) p.drawLine(x, 0, x, 13);
  p.drawLine(c, 13, c + kSegment, 13);
  p.setPen(kDim);
  p.drawLine(c, 15, c + kSegment, 15);
  p.setPen(kBright);
  p.drawLine(c, 14, c + kSegment, 14);
  p.setPen(kDim);
  p.drawLine(c, 46, c + kSegment, 46);
  p.drawLine(c, 31, c, 61);
  p.setPen(kBright);
  const QString text = label < 1 ? QStringLiteral("0") : QString::number(label);
  const int width = p.fontMetrics().horizontalAdvance(text);
  // Zero starts at its tick so that the strip's left edge does not cut it; other labels are
  // centred on theirs.
  const int left = label < 1 ? c : c - width / 2;
  p.drawText(left, 18 + p.fontMetrics().ascent(), text);
  p.setPen(kDim);
  for (int d : {5, 10, 15, 20, 30, 35, 40, 45}) p.drawLine(c + d, 41, c + d, 51);
  p.drawLine(c + 25, 36, c + 25, 56);
}

}  // namespace

TTimelineView::TTimelineView(QWidget* parent) : QWidget(parent) {
  // With this attribute Qt does not clear the background, so paintEvent has to fill the whole
  // widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

int32_t TTimelineView::FirstLabel(int32_t scroll) {
  int32_t k0 = scroll / kSegment;
  // One label early puts the strip's start left of the visible part: scroll 120 gives 2, then 1,
  // so the strip begins at x 60.
  if (k0 > 0) --k0;
  return k0;
}

QImage TTimelineView::RulerStrip(int32_t scroll, int height) {
  QImage strip(kStripWidth, std::max(height, 1), QImage::Format_RGB32);
  strip.fill(Qt::black);
  QPainter p(&strip);
  const int32_t k0 = FirstLabel(scroll);
  // The last segment starts at 1100, just past the strip's edge, so only the left half of its
  // centred label shows.
  for (int i = 0; i < kSegments; ++i) DrawSegment(p, kSegment * i, k0 + i);
  return strip;
}

void TTimelineView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int W = width();
  const int H = height();
  p.fillRect(rect(), Qt::black);
  p.drawImage(10 + kSegment * FirstLabel(ScrollPosition), 0, RulerStrip(ScrollPosition, H));
  p.fillRect(0, 0, 10, H, Qt::black);
  p.fillRect(W - 10, 0, 10, H, Qt::black);
  p.setPen(kDim);
  p.drawLine(10, 0, 10, H);
  p.drawLine(W - 11, 0, W - 11, H);

  const int X = CursorX;
  const int Y = CursorY;
  p.setPen(Qt::red);
  p.drawLine(X, Y, X, H);
  p.setPen(kGrey);
  p.setBrush(Qt::black);
  p.drawPolygon(QPolygon({QPoint(X, Y), QPoint(X + 5, Y - 3), QPoint(X, Y + 10)}));
  p.setBrush(QColor(100, 100, 100));
  p.drawPolygon(QPolygon({QPoint(X, Y), QPoint(X - 5, Y - 3), QPoint(X, Y + 10)}));

  // Drawn last, so the cursor line does not cover a diamond on its pixel.
  for (const editors::TTimelineDiamond& d : Diamonds) {
    p.setBrush(d.UnderCursor ? QColor(Qt::white) : QColor(0, 255, 0));
    p.drawPolygon(QPolygon({QPoint(d.X, 38), QPoint(d.X + 8, 46), QPoint(d.X, 54), QPoint(d.X - 8, 46)}));
  }
}

void TTimelineView::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TTimelineView::mouseMoveEvent(QMouseEvent* event) {
  emit MouseMove(event->modifiers(), event->position().toPoint());
}

void TTimelineView::mouseReleaseEvent(QMouseEvent* event) {
  emit MouseUp(event->button(), event->position().toPoint());
}
