#pragma once
// Composition of rasterised text onto 32-bit frames and onto the colour and
// mask buffers of the tile and scroll modes.

#include <QImage>

#include <cstdint>

#include "layers/Layers.h"
#include "platform/gfx/TextRaster.h"

namespace layers {

struct Rgb {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
};
// A 24-bit colour with red in the low byte.
Rgb ColourOf(TColor c);

// Blends `colour` at `alpha` through the coverage placed at (x, y) onto a
// 32-bit frame: a = coverage * alpha / 255, d += floor(a * (s - d) / 256).
void BlendOntoFrame(QImage& frame, const gfx::Coverage& cov, int x, int y, Rgb colour, int alpha);

// The same onto a colour buffer (RGB32) and a mask buffer (Grayscale8, in
// white), exact at full coverage so an opaque glyph copies its colour.
void BlendOntoColour(QImage& colour, const gfx::Coverage& cov, int x, int y, Rgb c, int alpha);
void BlendOntoMask(QImage& mask, const gfx::Coverage& cov, int x, int y, int alpha);
// Both at once, for a colour and a mask buffer of the same size: the same
// pixels as BlendOntoColour then BlendOntoMask, in one pass.
void BlendOntoBuffers(QImage& colour, QImage& mask, const gfx::Coverage& cov, int x, int y, Rgb c, int alpha,
                      int maskAlpha);

// Composites `colour` through the grey `mask` onto the frame with its
// top-left corner at (X, Y): a = max(m + Opacity - 255, 0) and each channel
// d += floor(a * (s - d) / 256), as the masked routines do.
void ComposeMasked(const QImage& colour, const QImage& mask, QImage& frame, int X, int Y, int Opacity);

}  // namespace layers
