#pragma once
// The child widget the player shows its pictures on: it fills its parent,
// paints black and puts the picture in the middle at its aspect ratio.

#include <QImage>
#include <QWidget>

#include <functional>

namespace media {

class PlayerSurface : public QWidget {
 public:
  // `picture` gives the picture to show now (null: black); `aspect` the
  // display aspect (0: the picture's own).
  PlayerSurface(QWidget* parent, std::function<QImage()> picture, std::function<float()> aspect);

  // Where a picture of `size` lands in `area` at `aspect` (0: size's own).
  static QRect Letterbox(QSize size, QRect area, float aspect);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<QImage()> picture_;
  std::function<float()> aspect_;
};

}  // namespace media
