/*
 * Keeps a padded 24-bit pixel buffer together with raw pointers into it, Bits and the row table.
 * Copying has to rebuild those pointers for the new buffer, while moving hands them over, since a
 * moved vector keeps its allocation. Any other change to storage_ must be followed by RebuildRows.
 */
#include "platform/gfx/FastBMP.h"

#include <algorithm>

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
  // Set before RowBytes is used. Width 5 takes 15 bytes, so Gap is 1; the outer remainder turns 4
  // into 0 for rows already aligned.
  Gap = (4 - (Width * 3) % 4) % 4;
  storage_.assign(static_cast<size_t>(RowBytes()) * Height, 0);
  RebuildRows();
}

void TFastBMP::RebuildRows() {
  Bits = storage_.empty() ? nullptr : storage_.data();
  Pixels.resize(Height);
  for (int y = 0; y < Height; ++y) Pixels[y] = Bits + static_cast<size_t>(y) * RowBytes();
}

}  // namespace gfx
