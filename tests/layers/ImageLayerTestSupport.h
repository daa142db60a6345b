#pragma once
// Picture layers over pictures the tests write themselves.

#include <QImage>
#include <QTemporaryDir>

#include "layers/Layers.h"

namespace image_layer_testing {

// Owns a layer and releases it the way the program does.
struct LayerPtr {
  explicit LayerPtr(const QString& file, const gfx::TFastBMP& picture = {}, const gfx::TFastBMP& mask = {})
      : layer(new TImageLayer(picture, mask, file)) {
    layer->State.Opacity = 255;
    layer->State.WidthPercent = 100;
    layer->State.HeightPercent = 100;
  }
  ~LayerPtr() { layer->Release(); }
  TImageLayer* operator->() const { return layer; }
  TImageLayer* layer;
};

inline QImage Frame(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

inline QString WriteSolidPng(const QTemporaryDir& dir, const char* name, int w, int h, QRgb argb) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(QColor::fromRgba(argb));
  const QString path = dir.filePath(name);
  image.save(path);
  return path;
}

inline QRect ChangedBounds(const QImage& image, QRgb background) {
  QRect r;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) r |= QRect(x, y, 1, 1);
  return r;
}

}  // namespace image_layer_testing
