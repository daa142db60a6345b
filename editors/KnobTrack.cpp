/*
 * Draws a thin groove behind a slider knob and keeps it in step by watching the knob's events. The
 * knob's geometry is read afresh at each paint, so no position is stored here; an event only has
 * to cause a move, a visibility change or a repaint.
 */
#include "editors/KnobTrack.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

#include "platform/ui/ZarvButton.h"
#include "platform/ui/Theme.h"

namespace {
constexpr int kGroove = 4;  // the groove's height
}

TKnobTrack::TKnobTrack(QWidget* parent, TZarvButton* knob, int left, int right) : QWidget(parent), knob_(knob) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // A knob's x is its left edge, so its own width is added: a run of 669 to 711 with an 18 wide
  // knob gives a 60 wide track.
  setGeometry(left, GrooveTop(), right + knob->width() - left, kGroove);
  stackUnder(knob);
  knob->installEventFilter(this);
}

int TKnobTrack::GrooveTop() const { return knob_->y() + (knob_->height() - kGroove) / 2; }

int TKnobTrack::FillEnd() const { return knob_->x() + knob_->width() / 2; }

bool TKnobTrack::eventFilter(QObject* watched, QEvent* event) {
  if (watched == knob_) {
    switch (event->type()) {
      case QEvent::Move:
        move(x(), GrooveTop());
        update();
        break;
      case QEvent::EnabledChange:
      case QEvent::Show:
      case QEvent::Hide:
        // isVisibleTo leaves aside whether the parent itself is on screen, so a knob in a closed
        // window still counts as shown.
        setVisible(knob_->isVisibleTo(parentWidget()));
        update();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TKnobTrack::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRectF groove(0, 0, width(), height());
  const qreal radius = height() / 2.0;
  const bool enabled = knob_->isEnabled();
  p.setBrush(enabled ? ui::theme::kSurface.lighter(125) : ui::theme::kSurfaceLow);
  p.drawRoundedRect(groove, radius, radius);
  if (!enabled) {
    // Dimmed and hollow: only a rim, no fill, reads as out of use.
    p.setPen(QPen(ui::theme::kBorder, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(groove.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return;
  }
  // FillEnd is in the parent's coordinates and the painter in the track's, hence the subtraction.
  const qreal fill = std::clamp<qreal>(FillEnd() - x(), 0, width());
  if (fill <= 0) return;
  p.setBrush(ui::theme::kAccent);
  p.drawRoundedRect(QRectF(0, 0, fill, height()), radius, radius);
}
