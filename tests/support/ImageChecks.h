#pragma once
// Frames and structural checks shared by the drawing tests.

#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>
#include <random>
#include <type_traits>

#include "platform/gfx/FastBMPOps.h"

namespace test_images {

// An opaque frame of seeded noise, so that every composited pixel shows.
inline QImage NoisyFrame(int w, int h, unsigned seed) {
  QImage frame(w, h, QImage::Format_RGB32);
  std::mt19937 gen(seed);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(frame.scanLine(y));
    for (int x = 0; x < w; ++x) line[x] = 0xFF000000u | (gen() & 0xFFFFFFu);
  }
  return frame;
}

// A 24-bit bitmap of seeded noise.
inline gfx::TFastBMP NoisyBitmap(int w, int h, unsigned seed) {
  gfx::TFastBMP b(w, h);
  std::mt19937 gen(seed);
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < 3 * w; ++i) b.Row(y)[i] = static_cast<uint8_t>(gen());
  return b;
}

// What `layer` draws at T on a copy of `background`.
template <typename Layer>
QImage DrawOn(Layer& layer, const QImage& background, int64_t T) {
  QImage frame = background.copy();
  layer.Draw(frame, true, T);
  return frame;
}

// Gives `to` copies of `from`'s keyframes.
template <typename Layer>
void CopyKeys(const Layer& from, Layer& to) {
  using Key = std::remove_cvref_t<decltype(*from.Keys.front())>;
  to.Keys.clear();
  for (const auto& k : from.Keys) to.Keys.push_back(std::make_unique<Key>(*k));
}

// The bounding box of the pixels that are no longer `background`.
inline QRect ChangedBounds(const QImage& image, QRgb background) {
  QRect r;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) r |= QRect(x, y, 1, 1);
  return r;
}

}  // namespace test_images
