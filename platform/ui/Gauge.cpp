/*
 * Sets the bar's value and text from one clamped number, so 130 reads "100 %".
 */
#include "platform/ui/Gauge.h"

#include <algorithm>

namespace ui {

TGauge::TGauge(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setTextVisible(true);
  setAlignment(Qt::AlignCenter);
  SetProgress(0);
}

void TGauge::SetProgress(int value) {
  value = std::clamp(value, minimum(), maximum());
  setValue(value);
  setFormat(QStringLiteral("%1 %").arg(value));
}

void TGauge::SetProgressNow(int value) {
  SetProgress(value);
  // Paints without waiting for the event loop, which a busy caller may hold up.
  repaint();
}

}  // namespace ui
