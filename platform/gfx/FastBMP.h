#pragma once

#include <cstdint>
#include <vector>

namespace gfx {

// 24-bit top-down bitmap: three bytes per pixel in the order blue, green, red,
// each row padded to a multiple of four bytes, with a table of row starts.
// Copies to and from 32-bit frames are in FastBMPOps.h.
class TFastBMP {
 public:
  TFastBMP() = default;
  TFastBMP(int width, int height);  // black
  TFastBMP(const TFastBMP& other);
  TFastBMP& operator=(const TFastBMP& other);
  TFastBMP(TFastBMP&& other) noexcept;
  TFastBMP& operator=(TFastBMP&& other) noexcept;

  // Resizes and clears to black. Sizes below zero count as zero.
  void SetSize(int width, int height);
  bool Empty() const { return Width <= 0 || Height <= 0; }

  int RowBytes() const { return Width * 3 + Gap; }
  uint8_t* Row(int y) { return Pixels[y]; }
  const uint8_t* Row(int y) const { return Pixels[y]; }

  int Width = 0;
  int Height = 0;
  int Gap = 0;                   // padding bytes after each row
  uint8_t* Bits = nullptr;       // first byte of row 0
  std::vector<uint8_t*> Pixels;  // row start addresses, row 0 at the top

 private:
  void RebuildRows();
  std::vector<uint8_t> storage_;
};

}  // namespace gfx
