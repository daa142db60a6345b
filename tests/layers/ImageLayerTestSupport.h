#pragma once
// Picture layers over pictures the tests write themselves.

#include <QImage>
#include <QTemporaryDir>

#include "layers/Layers.h"
#include "tests/support/ImageChecks.h"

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

using test_images::ChangedBounds;

}  // namespace image_layer_testing
