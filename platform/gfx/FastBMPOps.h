#pragma once
// Whole-bitmap operations on TFastBMP: smooth resize, tiling, rectangle copies
// and the exchange with 32-bit frames.

#include <QImage>

#include <cstddef>
#include <cstdint>

#include <vector>

#include "platform/gfx/FastBMP.h"

namespace gfx {

// Resizes `src` bilinearly into `dst` at the size `dst` already has.
void SmoothResize(const TFastBMP& src, TFastBMP& dst);

// The rows of SmoothResize's result one at a time, for loops that use each
// row at once instead of keeping the whole picture. `src` must not be empty
// and the sizes must be above 0. The source rows the result reads are
// stretched along x once, when it is made.
class TSmoothResizer {
 public:
  // Rows of `bytesPerPixel` (3, or 4 with the fourth byte 255) bytes a pixel.
  TSmoothResizer(const TFastBMP& src, int dstWidth, int dstHeight, int bytesPerPixel);
  void Row(int y, uint8_t* out) const;

  // Source position of a destination column or row: i1's weight of 256.
  struct Tap {
    int i0, i1;
    int w;
  };

 private:
  const uint16_t* Stretched(int srcRow) const { return &stretched_[size_t(slot_[srcRow]) * rowValues_]; }
  std::vector<Tap> ys_;
  std::vector<int> slot_;  // each source row's place in stretched_, -1 when unused
  // Per byte a * (256 - w) + b * w of the two source pixels of its column
  // (65280 for a fourth byte).
  std::vector<uint16_t> stretched_;
  size_t rowValues_ = 0;
};

// Gaps beyond this are taken as this; no frame is that large.
constexpr int kMaxTileGap = 1 << 20;

// Fills `dst` with `src` repeated right and down with a period of its size
// plus `gap`; gap pixels are black. Pattern coordinate (phaseX, phaseY) lands
// on dst (0, 0), so a zero phase puts the source's corner at dst's corner.
void TileInto(const TFastBMP& src, TFastBMP& dst, int gap, int phaseX = 0, int phaseY = 0);

// Copies the w x h pixels at (sx, sy) of `src` to (dx, dy) of `dst`, clipped
// to both bitmaps.
void CopyRect(const TFastBMP& src, int sx, int sy, TFastBMP& dst, int dx, int dy, int w, int h);

// The pixels of a 32-bit frame, taken once so that row bands can be copied
// from several threads without touching the image object.
struct TFrameView {
  uint8_t* Bits = nullptr;
  int Width = 0;
  int Height = 0;
  ptrdiff_t Stride = 0;  // bytes from one row to the next
  uint8_t* Row(int y) const { return Bits + Stride * y; }
};
// Null when the image is not 32 bits a pixel. Detaches a shared image.
TFrameView ViewOf(QImage& frame);

// The region of a 32-bit frame at (x, y) with the size of `dst`, into `dst`;
// parts outside the frame are left as they are. Rows firstRow up to endRow
// of `dst` only (-1: to the last).
void CopyFromFrame(const TFrameView& frame, int x, int y, TFastBMP& dst, int firstRow = 0, int endRow = -1);
void CopyFromFrame(const QImage& frame, int x, int y, TFastBMP& dst);
// `src` into a 32-bit frame at (x, y), opaque, clipped to the frame; rows
// firstRow up to endRow of `src` only.
void CopyToFrame(const TFastBMP& src, const TFrameView& frame, int x, int y, int firstRow = 0, int endRow = -1);
void CopyToFrame(const TFastBMP& src, QImage& frame, int x, int y);

}  // namespace gfx
