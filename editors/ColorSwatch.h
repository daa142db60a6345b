#pragma once
// A colour swatch of the font dialog: a framed square of one colour that
// reports a mouse button released over it.

#include <QWidget>

#include "layers/Layers.h"

class TColorSwatch : public QWidget {
  Q_OBJECT

 public:
  explicit TColorSwatch(QWidget* parent = nullptr);
  TColor Colour() const { return colour_; }
  void SetColour(TColor colour);

 signals:
  void Released(Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TColor colour_ = 0;
};

// 24-bit colours keep red in the low byte.
QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);
