#pragma once
// A gauge with a range of 0..100, a value and a progress text "N %".

#include <QProgressBar>

namespace ui {

class TGauge : public QProgressBar {
 public:
  explicit TGauge(QWidget* parent = nullptr);
  // Clamped to the range; the text follows the value.
  void SetProgress(int value);
  int Progress() const { return value(); }
  // Sets the value and paints at once.
  void SetProgressNow(int value);
};

}  // namespace ui
