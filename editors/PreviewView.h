#pragma once
// The editors' preview: a black area showing a picture centred and scaled
// to fit with nearest-neighbour resampling, and the mapping from a point of
// the area to a pixel of the picture.

#include <QImage>
#include <QPointF>
#include <QWidget>

class TPreviewView : public QWidget {
  Q_OBJECT

 public:
  explicit TPreviewView(QWidget* parent = nullptr);

  void SetBitmap(const QImage& picture);
  const QImage& Bitmap() const { return picture_; }

  // The picture's scale and the offset of its top-left corner in the area.
  double Scale() const;
  QPointF Offset() const;
  // (point - offset) / scale, rounded: the picture pixel under `point`.
  QPoint ToFramePixel(QPointF point) const;

 signals:
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
  void MouseMove(Qt::KeyboardModifiers modifiers, QPoint pos);
  void MouseUp(Qt::MouseButton button, QPoint pos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
};
