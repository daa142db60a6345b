#include "platform/gfx/FastBMP.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace gfx {

TFastBMP::TFastBMP(int width, int height) { SetSize(width, height); }

TFastBMP::TFastBMP(const TFastBMP& other)
    : Width(other.Width), Height(other.Height), Gap(other.Gap), storage_(other.storage_) {
  RebuildRows();
}

TFastBMP& TFastBMP::operator=(const TFastBMP& other) {
  if (this != &other) {
    Width = other.Width;
    Height = other.Height;
    Gap = other.Gap;
    storage_ = other.storage_;
    RebuildRows();
  }
  return *this;
}

TFastBMP::TFastBMP(TFastBMP&& other) noexcept { *this = std::move(other); }

TFastBMP& TFastBMP::operator=(TFastBMP&& other) noexcept {
  if (this != &other) {
    Width = other.Width;
    Height = other.Height;
    Gap = other.Gap;
    storage_ = std::move(other.storage_);
    Pixels = std::move(other.Pixels);
    Bits = storage_.empty() ? nullptr : storage_.data();
    other.Width = other.Height = other.Gap = 0;
    other.Bits = nullptr;
    other.Pixels.clear();
  }
  return *this;
}

void TFastBMP::SetSize(int width, int height) {
  Width = std::max(width, 0);
  Height = std::max(height, 0);
  if (Width == 0 || Height == 0) Width = Height = 0;
  Gap = (4 - (Width * 3) % 4) % 4;
  storage_.assign(static_cast<size_t>(RowBytes()) * Height, 0);
  RebuildRows();
}

void TFastBMP::RebuildRows() {
  Bits = storage_.empty() ? nullptr : storage_.data();
  Pixels.resize(Height);
  for (int y = 0; y < Height; ++y) Pixels[y] = Bits + static_cast<size_t>(y) * RowBytes();
}

TFastBMP TFastBMP::FromImage(const QImage& image) {
  TFastBMP bmp(image.width(), image.height());
  if (bmp.Empty()) return bmp;
  const QImage src = (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
                         ? image
                         : image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < bmp.Height; ++y) {
    const uint8_t* s = src.constScanLine(y);
    uint8_t* d = bmp.Row(y);
    for (int x = 0; x < bmp.Width; ++x, s += 4, d += 3) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
  return bmp;
}

QImage TFastBMP::ToImage() const {
  QImage image(Width, Height, QImage::Format_RGB32);
  if (!Empty()) CopyInto(image);
  return image;
}

void TFastBMP::CopyInto(QImage& image) const {
  const int w = std::min(Width, image.width());
  const int h = std::min(Height, image.height());
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = Row(y);
    uint8_t* d = image.scanLine(y);
    for (int x = 0; x < w; ++x, s += 3, d += 4) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = 0xFF;
    }
  }
}

}  // namespace gfx
