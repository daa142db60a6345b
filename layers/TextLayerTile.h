#pragma once
// The tiled pattern of a text block: the block repeated with a gap over a
// square centred on the frame, composed straight or turned, by indexing the
// block modulo the tile period instead of materialising the square.

#include <QImage>

#include <cstdint>

namespace layers {

struct TilePattern {
  const QImage* Colour = nullptr;  // RGB32 block
  const QImage* Mask = nullptr;    // Grayscale8 block
  int Gap = 0;
  int Side = 0;  // side of the square the pattern fills
};

// Side of the tiled square for a W x H frame: twice the width, and never
// less than the diagonal, so that a turned square still covers the frame.
int TileSquareSide(int W, int H);

// The square with its top-left corner at (X, Y), unturned.
void ComposeTiles(const TilePattern& pattern, QImage& frame, int X, int Y, int Opacity);

// The square centred on the frame, turned by `angle` degrees (clockwise on
// the screen) about the frame point (W div 2, H div 2), bilinear sampling.
void ComposeTilesTurned(const TilePattern& pattern, QImage& frame, int Opacity, double angle);

}  // namespace layers
