#pragma once
// Structural checks of drawn frames shared by the drawing tests.

#include <QImage>
#include <QRect>

namespace test_images {

// The bounding box of the pixels that are no longer `background`.
inline QRect ChangedBounds(const QImage& image, QRgb background) {
  QRect r;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) r |= QRect(x, y, 1, 1);
  return r;
}

}  // namespace test_images
