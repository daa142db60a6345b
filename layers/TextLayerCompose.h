#pragma once
// Composition of rasterised text onto 32-bit frames and onto the colour and
// mask buffers of the tile and scroll modes.

#include <QImage>

#include <cstdint>
#include <vector>

#include "layers/Layers.h"
#include "platform/gfx/TextRaster.h"

namespace layers {

struct Rgb {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  bool operator==(const Rgb&) const = default;
};
// A 24-bit colour with red in the low byte.
Rgb ColourOf(TColor c);

// Colours and alphas of one drawn copy of a line: the glyph fill, and in
// outline mode the outline drawn over it. An alpha of 0 leaves a part out.
struct CopyPaint {
  Rgb FillColour;
  int FillAlpha = 0;
  Rgb OutlineColour;
  int OutlineAlpha = 0;
  int MaskFillAlpha = 0;  // white on the mask buffer, where there is one
  int MaskOutlineAlpha = 0;
  bool operator==(const CopyPaint&) const = default;
};

// Blends `colour` at `alpha` through the coverage placed at (x, y) onto a
// 32-bit frame: a = coverage * alpha / 255, d += floor(a * (s - d) / 256).
void BlendOntoFrame(QImage& frame, const gfx::Coverage& cov, int x, int y, Rgb colour, int alpha);

// The same onto a colour buffer (RGB32) and a mask buffer (Grayscale8, in
// white) at once, exact at full coverage so an opaque glyph copies its
// colour, drawn only inside `clip` (buffer coordinates).
void BlendOntoBuffers(QImage& colour, QImage& mask, const gfx::Coverage& cov, int x, int y, Rgb c, int alpha,
                      int maskAlpha, const QRect& clip);

// The part `Rect` of a colour and a mask buffer pair that is composed, and
// what its mask loses by column or by row before it is used (a window's
// edge fades; empty for none).
struct MaskedSource {
  const QImage& Colour;
  const QImage& Mask;
  QRect Rect;
  const std::vector<uint8_t>& ColumnLoss;
  const std::vector<uint8_t>& RowLoss;
};

// Composites the source colour through its grey mask onto the frame with
// its top-left corner at (X, Y): m loses its column's and row's loss
// (stopping at 0), a = max(m + Opacity - 255, 0) and each channel
// d += floor(a * (s - d) / 256), as the masked routines do.
void ComposeMasked(const MaskedSource& source, QImage& frame, int X, int Y, int Opacity);

}  // namespace layers
