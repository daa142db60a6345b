#pragma once
// Whole-bitmap operations on TFastBMP: smooth resize, tiling, rectangle copies
// and the exchange with 32-bit frames.

#include <QImage>

#include "platform/gfx/FastBMP.h"

namespace gfx {

// Resizes `src` bilinearly into `dst` at the size `dst` already has.
void SmoothResize(const TFastBMP& src, TFastBMP& dst);

// Fills `dst` with `src` repeated right and down with a period of its size
// plus `gap`; gap pixels are black. Pattern coordinate (phaseX, phaseY) lands
// on dst (0, 0), so a zero phase puts the source's corner at dst's corner.
void TileInto(const TFastBMP& src, TFastBMP& dst, int gap, int phaseX = 0, int phaseY = 0);

// Copies the w x h pixels at (sx, sy) of `src` to (dx, dy) of `dst`, clipped
// to both bitmaps.
void CopyRect(const TFastBMP& src, int sx, int sy, TFastBMP& dst, int dx, int dy, int w, int h);

// The region of a 32-bit frame at (x, y) with the size of `dst`, into `dst`;
// parts outside the frame are left as they are. Rows firstRow up to endRow
// of `dst` only (-1: to the last), so row bands can be copied in parallel.
void CopyFromFrame(const QImage& frame, int x, int y, TFastBMP& dst, int firstRow = 0, int endRow = -1);
// `src` into a 32-bit frame at (x, y), opaque, clipped to the frame; rows
// firstRow up to endRow of `src` only.
void CopyToFrame(const TFastBMP& src, QImage& frame, int x, int y, int firstRow = 0, int endRow = -1);

}  // namespace gfx
