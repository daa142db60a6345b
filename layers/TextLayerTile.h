#pragma once
// The tiled pattern of a text block: the block repeated with a gap over a
// square centred on the frame, composed straight or turned, by indexing the
// block modulo the tile period instead of materialising the square.

#include <QImage>

#include <cstdint>
#include <vector>

namespace layers {

// One period of the pattern (block, then the gap to its right and below) as
// colour with the mask in the top byte, one column and one row longer than
// the period, which repeat the first ones: bilinear neighbours are then read
// without wrapping or tests. A period longer than the square is cut to it.
struct TileCell {
  int PeriodX = 0;
  int PeriodY = 0;
  int Stride = 0;
  int Side = 0;  // side of the square the pattern fills
  std::vector<uint32_t> Pixels;

  bool Empty() const { return Pixels.empty(); }
  const uint32_t* At(int px, int py) const { return Pixels.data() + static_cast<size_t>(py) * Stride + px; }
};

// `colour` RGB32 and `mask` Grayscale8 of the same size.
TileCell MakeTileCell(const QImage& colour, const QImage& mask, int gap, int side);

// Side of the tiled square for a W x H frame: twice the width, and never
// less than the diagonal, so that a turned square still covers the frame.
int TextTileSquareSide(int W, int H);

// The square with its top-left corner at (X, Y), unturned.
void ComposeTiles(const TileCell& cell, QImage& frame, int X, int Y, int Opacity);

// The turned square sampled for a W x H frame: colour with the cover in the
// top byte for every frame pixel, 0 where no tile covers it.
struct TurnedTileFrame {
  int Width = 0;
  int Height = 0;
  std::vector<uint32_t> Pixels;
};

// The square centred on a W x H frame, turned by `angle` degrees (clockwise
// on the screen) about the frame point (W div 2, H div 2), bilinear sampling.
// With `onto` (of that size), each sample is also composed onto it at
// `Opacity` as it is made, as ComposeTurnedFrame would.
void RenderTilesTurned(const TileCell& cell, int W, int H, double angle, TurnedTileFrame& out,
                       QImage* onto = nullptr, int Opacity = 0);

// A rendered turned square onto a frame of its size at `Opacity`.
void ComposeTurnedFrame(const TurnedTileFrame& turned, QImage& frame, int Opacity);

// RenderTilesTurned onto the frame, nothing kept.
void ComposeTilesTurned(const TileCell& cell, QImage& frame, int Opacity, double angle);

}  // namespace layers
