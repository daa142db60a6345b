/*
 * Checks tiled text at two levels: whole layers drawn onto a plain grey frame, and the tile
 * helpers called directly on a hand-made pattern. The layer tests rely on the box glyphs' fixed
 * metrics, which make the block size and so the repeat period known in advance. The direct tests
 * cover the side of the square that is tiled and the direction in which a turn goes.
 */
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>

#include "layers/TextLayerTile.h"
#include "tests/layers/TextLayerTestSupport.h"

using namespace text_test;

namespace {

constexpr QRgb kGrey = 0xFF808080;

// "AB" in box glyphs: the block is 20 + 6 by 20 + 6 pixels.
LayerPtr Tiler(int gap) {
  LayerPtr layer = MakeLayer({"AB"}, true);
  layer->State.Tile = true;
  layer->State.TileGap = gap;
  layer->State.ShadowOffset = 0;
  return layer;
}

// Both images must have the same width and contain row y; the scan stops at the first differing
// pixel.
bool RowHasChange(const QImage& before, const QImage& after, int y) {
  for (int x = 0; x < before.width(); ++x) {
    if (before.pixel(x, y) != after.pixel(x, y)) return true;
  }
  return false;
}

}  // namespace

TEST(TextLayerTile, PatternRepeatsWithItsPeriodAndGapsKeepTheFrame) {
  for (int gap : {0, 10}) {
    SCOPED_TRACE(gap);
    LayerPtr layer = Tiler(gap);
    const QImage before = Frame(320, 180, kGrey);
    QImage frame = before;
    layer->Draw(frame, true, 0);
    const int period = 26 + gap;
    // The loops end one period short of the frame so that x + period and y + period stay inside
    // it.
    for (int y = 0; y + period < frame.height(); ++y) {
      for (int x = 0; x + period < frame.width(); ++x) {
        ASSERT_EQ(frame.pixel(x, y), frame.pixel(x + period, y)) << x << "," << y;
        ASSERT_EQ(frame.pixel(x, y), frame.pixel(x, y + period)) << x << "," << y;
      }
    }
    // The square of side 640 starts at 160 - 320 = -160 on both axes.
    const int origin = -160;
    for (int x = 0; x < frame.width(); ++x) {
      // With gap 10 the period is 36: x = 10 lies 170 pixels from the origin, and 170 % 36 = 26
      // makes it the first column of a gap. With gap 0 the remainder stays below 26, so no column
      // counts as a gap.
      const int inPattern = ((x - origin) % period + period) % period;
      const bool gapColumn = inPattern >= 26;
      if (gapColumn) {
        for (int y = 0; y < frame.height(); ++y) ASSERT_EQ(frame.pixel(x, y), kGrey) << x << "," << y;
      }
    }
    // The glyph boxes sit 3 pixels in and one line step (20) down in the block.
    const int blockLeft = 160 - 4 * period;  // a block start inside the frame
    EXPECT_EQ(frame.pixel(blockLeft + 3 + 5, -160 + 7 * period + 3 + 10), 0xFFFEFEFE);
  }
}

TEST(TextLayerTile, TurnedSquareCoversATallFrame) {
  for (int64_t rotation : {0, 30, 90}) {
    SCOPED_TRACE(rotation);
    LayerPtr layer = Tiler(0);
    layer->State.RotationTotal = rotation;
    // Far taller than wide, so a square sized from the width alone would leave the top and bottom
    // bare.
    const QImage before = Frame(60, 400, kGrey);
    QImage frame = before;
    layer->Draw(frame, true, 0);
    int rowsWithText = 0;
    for (int y = 0; y < 30; ++y) rowsWithText += RowHasChange(before, frame, y);
    for (int y = 370; y < 400; ++y) rowsWithText += RowHasChange(before, frame, y);
    // Each band has 30 rows and a row adds at most 1, so a total above 30 cannot come from one
    // band alone.
    EXPECT_GT(rowsWithText, 30) << "text reaches the top and bottom bands";
  }
}

TEST(TextLayerTile, SquareSideIsAtLeastTheDiagonal) {
  EXPECT_EQ(layers::TextTileSquareSide(1920, 1080), 3840);
  // The diagonal is sqrt(100 * 100 + 400 * 400) = 412.3, rounded up. In the case above the
  // diagonal is only about 2203, and the expected side is twice the width.
  EXPECT_EQ(layers::TextTileSquareSide(100, 400), 413);
}

TEST(TextLayerTile, TurningByAPositiveAngleTurnsClockwise) {
  // A pattern of 2-pixel horizontal lines 40 pixels apart; turned clockwise
  // by 20 degrees, a line goes down by tan(20) * 50 = 18 over 50 columns.
  QImage colour(40, 40, QImage::Format_RGB32);
  colour.fill(0xFFFFFFFF);
  QImage mask(40, 40, QImage::Format_Grayscale8);
  mask.fill(0);
  for (int y : {0, 1}) std::fill_n(mask.scanLine(y), 40, uint8_t{255});
  const layers::TileCell cell = layers::MakeTileCell(colour, mask, 0, 400);
  QImage frame = Frame(200, 200, 0xFF000000);
  layers::ComposeTilesTurned(cell, frame, 255, 20);
  auto bright = [&](int x, int y) { return qRed(frame.pixel(x, y)) > 100; };
  // Measured straight down, the turned lines are 40 / cos(20), about 43 rows, apart, so the 80
  // rows searched in column 60 must meet one.
  int y0 = 60;
  while (y0 < 140 && !bright(60, y0)) ++y0;
  ASSERT_LT(y0, 140);
  auto brightNear = [&](int x, int y) { return bright(x, y - 1) || bright(x, y) || bright(x, y + 1) || bright(x, y + 2); };
  EXPECT_TRUE(brightNear(110, y0 + 18));
  // A turn the other way would put the line here. The next line up crosses column 110 at about y0
  // - 24, outside the rows y0 - 19 to y0 - 16 that are looked at, so it cannot be mistaken for it.
  EXPECT_FALSE(brightNear(110, y0 - 18));
}

TEST(TextLayerTile, TileModeLeavesMeasuresAlone) {
  LayerPtr layer = Tiler(0);
  // Arbitrary values that a measuring pass would overwrite, so finding them again shows that
  // drawing tiles left them alone.
  layer->State.HitRect = {1, 2, 3, 4};
  QImage frame = Frame(100, 100, kGrey);
  layer->Draw(frame, true, 0);
  EXPECT_EQ(layer->State.HitRect, (TRect{1, 2, 3, 4}));
  EXPECT_EQ(layer->State.BlockWidth, 0);
}
