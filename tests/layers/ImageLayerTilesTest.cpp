/*
 * Compares two routes to the same pixels for a tiled, masked pattern turned by an angle. The
 * reference route builds a whole square of tiles or works on a 24-bit copy of the frame, while the
 * other samples the tiles directly or draws straight onto the 32-bit frame. Both must start from
 * equal pixels, so the copy is taken before either one draws, and the results have to agree byte
 * for byte.
 */
#include <QImage>
#include <gtest/gtest.h>

#include <random>

#include "layers/ImageLayerTiles.h"
#include "platform/gfx/FastBMPOps.h"
#include "tests/support/ImageChecks.h"

using gfx::TFastBMP;
using test_images::NoisyBitmap;

namespace {

// Sizes are not compared: a sets the row count and row length, so b must be at least as large. The
// callers here make both from one bitmap.
bool SamePixels(const TFastBMP& a, const TFastBMP& b) {
  for (int y = 0; y < a.Height; ++y)
    if (!std::equal(a.Row(y), a.Row(y) + 3 * a.Width, b.Row(y))) return false;
  return true;
}

struct Case {
  int tileW, tileH, gap, side, frameW, frameH, x, y, opacity;
  double angle;
  bool centred;
  int mode;
};
// The sides 50, 25 and 60 equal the diagonals of the 40x30, 20x15 and 48x36 frames, while 37 falls
// just short of the 38.6 of 31x23. Only the first row has mode 0, so it alone reaches the later
// compositing in the second test.
const Case kCases[] = {
    {7, 5, 2, 50, 40, 30, 20, 15, 255, -30, true, 0},  {7, 5, 0, 50, 40, 30, 20, 15, 200, 90, true, 3},
    {3, 4, 5, 37, 31, 23, 15, 11, 128, 45, true, 7},   {6, 6, 1, 40, 35, 35, 3, 4, 255, 17, false, 8},
    {1, 1, 0, 25, 20, 15, 10, 7, 255, -3600, true, 1}, {9, 2, 3, 60, 48, 36, 24, 18, 90, 123.0, true, 4},
};

// Reading the tiles by index must give what turning the made square gives.
TEST(DrawTurnedTiles, MatchesTurningTheWholeSquare) {
  for (const Case& c : kCases) {
    const TFastBMP tile = NoisyBitmap(c.tileW, c.tileH, 1);
    const TFastBMP tileMask = NoisyBitmap(c.tileW, c.tileH, 2);
    TFastBMP square(c.side, c.side), squareMask(c.side, c.side);
    // The same gap in both calls keeps colour and cover in step.
    gfx::TileInto(tile, square, c.gap);
    gfx::TileInto(tileMask, squareMask, c.gap);
    TFastBMP expected = NoisyBitmap(c.frameW, c.frameH, 3);
    TFastBMP actual = expected;
    layers::DrawMaskedRotatedBlend(square, squareMask, expected, c.x, c.y, c.opacity, c.angle, c.centred, c.mode);
    layers::DrawTurnedTiles(tile, tileMask, c.gap, c.side, actual, c.x, c.y, c.opacity, c.angle, c.centred, c.mode);
    EXPECT_TRUE(SamePixels(expected, actual)) << "tile " << c.tileW << "x" << c.tileH << " angle " << c.angle;
  }
}

// Sampled once onto a 32-bit frame, the pattern gives what DrawTurnedTiles
// gives on the frame's 24-bit copy (copied back opaque), and the kept samples
// composited later give it again at any opacity.
TEST(RenderTurnedTilesOnto, DrawsAndKeepsWhatDrawTurnedTilesDraws) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.angle);
    const TFastBMP tile = NoisyBitmap(c.tileW, c.tileH, 1);
    const TFastBMP tileMask = NoisyBitmap(c.tileW, c.tileH, 2);
    const TFastBMP background = NoisyBitmap(c.frameW, c.frameH, 3);
    QImage frame(c.frameW, c.frameH, QImage::Format_ARGB32);
    frame.fill(0x10000000);  // the fourth byte is made opaque
    gfx::CopyToFrame(background, frame, 0, 0);
    // Set after the background is copied in, so that this pixel enters with alpha 0x20 and must
    // still come out opaque.
    frame.setPixel(0, 0, 0x20304050);
    QImage expected = frame.copy();
    TFastBMP copy(c.frameW, c.frameH);
    gfx::CopyFromFrame(expected, 0, 0, copy);
    layers::DrawTurnedTiles(tile, tileMask, c.gap, c.side, copy, c.x, c.y, c.opacity, c.angle, c.centred, c.mode);
    gfx::CopyToFrame(copy, expected, 0, 0);

    TFastBMP picture, mask;
    layers::RenderTurnedTilesOnto(tile, tileMask, c.gap, c.side, c.x, c.y, c.angle, c.centred, picture, mask,
                                  gfx::ViewOf(frame), c.opacity, c.mode);
    EXPECT_EQ(frame, expected);

    // DrawMasked takes no blend mode, so its result is comparable in mode 0 alone.
    if (c.mode != 0) continue;
    // The row that gets here was rendered at 255, so a match at 77 shows that the kept cover does
    // not have that opacity worked into it.
    for (const int opacity : {255, 77}) {
      TFastBMP later = background, laterExpected = background;
      layers::DrawTurnedTiles(tile, tileMask, c.gap, c.side, laterExpected, c.x, c.y, opacity, c.angle, c.centred, 0);
      layers::DrawMasked(picture, mask, later, 0, 0, opacity);
      EXPECT_TRUE(SamePixels(later, laterExpected)) << opacity;
    }
  }
}

// Straight onto the 32-bit frame must give what the 24-bit copy, composited
// and copied back, gives: colour bytes composited, the fourth byte opaque.
TEST(DrawMaskedOntoFrame, EqualsCompositingTheFramesCopy) {
  // 300 lies above the byte range, and both routes must treat it alike.
  for (const int opacity : {255, 200, 1, 300}) {
    SCOPED_TRACE(opacity);
    const TFastBMP picture = NoisyBitmap(23, 11, 4), mask = NoisyBitmap(23, 11, 5);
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
