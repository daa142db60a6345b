#pragma once
// The track a value knob runs along: a groove over the knob's whole run,
// filled with the accent up to the knob, as the main window's seek and
// volume bars are. It follows the knob's moves and enabled state; a
// disabled knob's track is dimmed and unfilled.

#include <QWidget>

class TZarvButton;

class TKnobTrack : public QWidget {
 public:
  // `left` and `right` are the knob's lowest and highest x; the track lies
  // behind the knob's middle row.
  TKnobTrack(QWidget* parent, TZarvButton* knob, int left, int right);

  // The x up to which the track is filled: the knob's middle.
  int FillEnd() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The groove's y: centred on the knob's row.
  int GrooveTop() const;

  TZarvButton* knob_;
};
