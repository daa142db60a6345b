#include <QImage>
#include <gtest/gtest.h>

#include <random>

#include "layers/ImageLayerTiles.h"
#include "platform/gfx/FastBMPOps.h"

using gfx::TFastBMP;

namespace {

TFastBMP Noise(int w, int h, unsigned seed) {
  TFastBMP b(w, h);
  std::mt19937 gen(seed);
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < 3 * w; ++i) b.Row(y)[i] = static_cast<uint8_t>(gen());
  return b;
}

bool SamePixels(const TFastBMP& a, const TFastBMP& b) {
  for (int y = 0; y < a.Height; ++y)
    if (!std::equal(a.Row(y), a.Row(y) + 3 * a.Width, b.Row(y))) return false;
  return true;
}

// Reading the tiles by index must give what turning the made square gives.
TEST(DrawTurnedTiles, MatchesTurningTheWholeSquare) {
  struct Case {
    int tileW, tileH, gap, side, frameW, frameH, x, y, opacity;
    double angle;
    bool centred;
    int mode;
  };
  const Case cases[] = {
      {7, 5, 2, 50, 40, 30, 20, 15, 255, -30, true, 0},  {7, 5, 0, 50, 40, 30, 20, 15, 200, 90, true, 3},
      {3, 4, 5, 37, 31, 23, 15, 11, 128, 45, true, 7},   {6, 6, 1, 40, 35, 35, 3, 4, 255, 17, false, 8},
      {1, 1, 0, 25, 20, 15, 10, 7, 255, -3600, true, 1}, {9, 2, 3, 60, 48, 36, 24, 18, 90, 123.0, true, 4},
  };
  for (const Case& c : cases) {
    const TFastBMP tile = Noise(c.tileW, c.tileH, 1);
    const TFastBMP tileMask = Noise(c.tileW, c.tileH, 2);
    TFastBMP square(c.side, c.side), squareMask(c.side, c.side);
    gfx::TileInto(tile, square, c.gap);
    gfx::TileInto(tileMask, squareMask, c.gap);
    TFastBMP expected = Noise(c.frameW, c.frameH, 3);
    TFastBMP actual = expected;
    layers::DrawMaskedRotatedBlend(square, squareMask, expected, c.x, c.y, c.opacity, c.angle, c.centred, c.mode);
    layers::DrawTurnedTiles(tile, tileMask, c.gap, c.side, actual, c.x, c.y, c.opacity, c.angle, c.centred, c.mode);
    EXPECT_TRUE(SamePixels(expected, actual)) << "tile " << c.tileW << "x" << c.tileH << " angle " << c.angle;
  }
}

// Straight onto the 32-bit frame must give what the 24-bit copy, composited
// and copied back, gives: colour bytes composited, the fourth byte opaque.
TEST(DrawMaskedOntoFrame, EqualsCompositingTheFramesCopy) {
  for (const int opacity : {255, 200, 1, 300}) {
    SCOPED_TRACE(opacity);
    const TFastBMP picture = Noise(23, 11, 4), mask = Noise(23, 11, 5);
    QImage frame(23, 11, QImage::Format_ARGB32);
    std::mt19937 gen(opacity);
    for (int y = 0; y < frame.height(); ++y)
      for (int i = 0; i < 4 * frame.width(); ++i) frame.scanLine(y)[i] = static_cast<uint8_t>(gen());
    QImage expected = frame.copy();
    TFastBMP copy(23, 11);
    gfx::CopyFromFrame(expected, 0, 0, copy);
    layers::DrawMasked(picture, mask, copy, 0, 0, opacity);
    gfx::CopyToFrame(copy, expected, 0, 0);
    layers::DrawMaskedOntoFrame(picture, mask, gfx::ViewOf(frame), opacity);
    for (int y = 0; y < frame.height(); ++y)
      ASSERT_TRUE(std::equal(frame.constScanLine(y), frame.constScanLine(y) + 4 * frame.width(),
                             expected.constScanLine(y)))
          << "row " << y;
  }
}

}  // namespace
