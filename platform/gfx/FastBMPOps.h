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
// row at once instead of keeping the whole picture. `src` must not be empty,
// must outlive the resizer, and the sizes must be above 0.
class TSmoothResizer {
 public:
  // Rows of `bytesPerPixel` (3, or 4 with the fourth byte 255) bytes a pixel.
  TSmoothResizer(const TFastBMP& src, int dstWidth, int dstHeight, int bytesPerPixel);
  // Row y on its own: the two source rows it reads are stretched for it.
  void Row(int y, uint8_t* out) const;

  // Source position of a destination column or row: i1's weight of 256.
  struct Tap {
    int i0, i1;
    int w;
  };

  // The rows of one thread, best in rising order: the walk keeps the two
  // source rows the last row read, stretched along x, so that in order each
  // is stretched once.
  class TWalk {
   public:
    explicit TWalk(const TSmoothResizer& resizer);
    // The two stretched rows row y mixes along y with the lower one's weight
    // of 256: per byte a * (256 - w) + b * w of the two source pixels of its
    // column (65280 for a fourth byte). Valid until the next call.
    struct TPair {
      const uint16_t* Top;
      const uint16_t* Bottom;
      int Weight;
    };
    TPair Rows(int y);
    void Row(int y, uint8_t* out);

   private:
    const uint16_t* Held(int srcRow, int keep);
    const TSmoothResizer& resizer_;
    std::vector<uint16_t> rows_[2];
    int held_[2] = {-1, -1};
    std::vector<uint32_t> pixels_;  // a source row four bytes a pixel, for the stretch
  };

  // Values in a stretched row (and bytes in a result row).
  size_t RowValues() const { return rowValues_; }

 private:
  void Stretch(int srcRow, uint16_t* out, std::vector<uint32_t>& pixels) const;
  const TFastBMP& src_;
  int bytesPerPixel_;
  std::vector<Tap> ys_;
  // The columns' taps, one array each, for the vector loop.
  std::vector<int32_t> x0_, x1_, xw_;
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
