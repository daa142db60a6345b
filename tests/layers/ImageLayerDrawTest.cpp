/*
 * Draws image layers made from small PNG files onto flat frames and checks which pixels change and
 * what the draw leaves in the layer's state. The layer tests write a picture, build a layer from
 * its path, set the state and then call Draw; the picture size and hit box are read only
 * afterwards, because the draw fills them in. The last test calls the turning geometry directly.
 * At opacity 255 a picture still gets only 255/256 of the way from frame to result, which is why
 * white over grey is expected as 254.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "layers/ImageLayerGeometry.h"
#include "tests/layers/ImageLayerTestSupport.h"

using namespace image_layer_testing;

namespace {

// The flat background against which changed pixels are found; a picture drawn in this same grey
// would go unnoticed.
const QRgb kGrey = qRgb(90, 90, 90);

// The turned box is measured from corners at whole-degree angles and
// whole-pixel distances, so it may miss the exact box by a pixel.
void ExpectNear(const TRect& r, const TRect& exact) {
  EXPECT_NEAR(r.Left, exact.Left, 1);
  EXPECT_NEAR(r.Top, exact.Top, 1);
  EXPECT_NEAR(r.Right, exact.Right, 1);
  EXPECT_NEAR(r.Bottom, exact.Bottom, 1);
}

// GoogleTest builds a new fixture for each test, so each has its own directory and file names may
// repeat between tests. The directory and its pictures are removed when the fixture is destroyed.
class ImageLayerDraw : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
};

TEST_F(ImageLayerDraw, SizeFollowsThePercentagesOrTheFrameWidth) {
  const QString png = WriteSolidPng(dir_, "wide.png", 200, 100, 0xFFFF0000);
  struct Case {
    int widthPercent, heightPercent;
    bool autoSize;
    double widthRatio;
    int frameWidth;
    int expectedW, expectedH;
  };
  // Up to 100 the percentage is a plain factor, so 50 halves the width; above 100 the factor
  // counts twice, so 150 gives 200 * 1.5 * 1.5 = 450. Automatic size takes the width from the
  // frame, 0.25 * 640 = 160, and the height from the picture's proportions. A side that would come
  // to zero is drawn as 1.
  const Case cases[] = {
      {100, 100, false, 0, 1000, 200, 100}, {50, 100, false, 0, 1000, 100, 100},
      {150, 150, false, 0, 1000, 450, 225}, {200, 200, false, 0, 1000, 800, 400},
      {0, 1, false, 0, 1000, 1, 1},         {100, 100, true, 0.25, 640, 160, 80},
      {10, 10, true, 0.0001, 640, 1, 1},
  };
  for (const Case& c : cases) {
    LayerPtr layer(png);
    layer->State.WidthPercent = c.widthPercent;
    layer->State.HeightPercent = c.heightPercent;
    layer->State.AutoSize = c.autoSize;
    layer->State.WidthRatio = c.widthRatio;
    layer->State.X = 10;
    layer->State.Y = 10;
    QImage frame = Frame(c.frameWidth, 500, kGrey);
    layer->Draw(frame, true, 0);
    EXPECT_EQ(layer->State.PictureWidth, c.expectedW) << c.widthPercent << "/" << c.heightPercent;
    EXPECT_EQ(layer->State.PictureHeight, c.expectedH) << c.widthPercent << "/" << c.heightPercent;
    // X and Y are percentages of the frame's width and height, so 10 means a tenth of each; the
    // frame is 500 high.
    const int ox = c.frameWidth / 10, oy = 50;
    // Right and Bottom lie one past the last pixel, being the origin plus the size.
    EXPECT_EQ(layer->State.HitRect, (TRect{ox, oy, ox + c.expectedW, oy + c.expectedH}));
    const QRect drawn = ChangedBounds(frame, kGrey);
    EXPECT_EQ(drawn, QRect(ox, oy, c.expectedW, c.expectedH) & frame.rect());
    EXPECT_EQ(layer->Picture.Width, 200) << "the picture keeps its own size";
  }
}

TEST_F(ImageLayerDraw, PositionRoundsThePercentOfTheFrame) {
  LayerPtr layer(WriteSolidPng(dir_, "dot.png", 4, 4, 0xFFFFFFFF));
  layer->State.X = 10.1;  // 64.64 on a 640-pixel frame
  layer->State.Y = 12.5;  // 60 on 480
  QImage frame = Frame(640, 480, kGrey);
  layer->Draw(frame, true, 0);
  // Truncation would put the dot at column 64 instead of 65.
  EXPECT_EQ(ChangedBounds(frame, kGrey), QRect(65, 60, 4, 4));
}

TEST_F(ImageLayerDraw, TransparentPartsLeaveTheFrame) {
  QImage half(8, 4, QImage::Format_ARGB32);
  half.fill(Qt::transparent);
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x) half.setPixel(x, y, qRgba(0, 0, 255, 255));
  ASSERT_TRUE(half.save(dir_.filePath("half.png")));
  LayerPtr layer(dir_.filePath("half.png"));
  QImage frame = Frame(20, 20, kGrey);
  layer->Draw(frame, true, 0);
  // Columns 0 to 3 have zero alpha and must leave the grey as it was, so the changed area starts
  // at column 4 and is only half the picture's width.
  EXPECT_EQ(ChangedBounds(frame, kGrey), QRect(4, 0, 4, 4));
}

// Picture red 200 and green 60 over frame red 100 and green 180, mask 255.
TEST_F(ImageLayerDraw, BlendModesMixPictureAndFrame) {
  const QString png = WriteSolidPng(dir_, "mix.png", 6, 6, qRgba(200, 60, 0, 255));
  struct Case {
    int mode, opacity, red, green;
  };
  // A channel moves from the frame toward the mixed value by opacity / 256, rounded down. Mode 1
  // adds: red 200 + 100 is limited to 255, and 100 + (155 * 255 >> 8) = 254. Mode 3 multiplies:
  // 200 * 100 / 255 = 78. Mode 8 takes the difference: green |60 - 180| = 120, and at opacity 128
  // it stops halfway from 180, at 150. Modes 9 and -1 give the same numbers as mode 0.
  const Case cases[] = {
      {0, 255, 199, 60},  {1, 255, 254, 239}, {2, 255, 45, 0},    {3, 255, 78, 42},   {4, 255, 221, 197},
      {5, 255, 199, 180}, {6, 255, 100, 60},  {7, 255, 143, 156}, {8, 255, 100, 120}, {9, 255, 199, 60},
      {-1, 255, 199, 60}, {0, 128, 150, 120}, {1, 128, 177, 210}, {2, 128, 72, 90},   {3, 128, 89, 111},
      {4, 128, 161, 189}, {5, 128, 150, 180}, {6, 128, 100, 120}, {7, 128, 122, 168}, {8, 128, 100, 150},
  };
  for (const bool turned : {false, true}) {
    for (const Case& c : cases) {
      LayerPtr layer(png);
      layer->State.BlendMode = static_cast<layers::TBlendMode>(c.mode);
      layer->State.Opacity = c.opacity;
      // A full turn goes through the turned compositing and lands on the same pixels.
      layer->State.RotationTotal = turned ? 360 : 0;
      // The second pass draws the same layer onto a fresh frame; had the first draw changed the
      // layer's picture, the mixed values would differ.
      for (int pass = 0; pass < 2; ++pass) {
        QImage frame = Frame(10, 10, qRgb(100, 180, 0));
        layer->Draw(frame, true, 0);
        const QRgb p = frame.pixel(2, 2);
        EXPECT_EQ(qRed(p), c.red) << "mode " << c.mode << " opacity " << c.opacity << " turned " << turned;
        EXPECT_EQ(qGreen(p), c.green) << "mode " << c.mode << " opacity " << c.opacity << " turned " << turned;
        // The picture covers pixels 0 to 5 each way, so this one must keep the frame's colour.
        EXPECT_EQ(frame.pixel(7, 7), qRgb(100, 180, 0));
      }
      // Three bytes per pixel put pixel 2 at offset 6, and red is the third byte of a pixel.
      const uint8_t* px = layer->Picture.Row(2) + 6;
      EXPECT_EQ(px[2], 200) << "the layer's picture is never blended into";
    }
  }
}

TEST_F(ImageLayerDraw, TilesRepeatFromTheCornerOfACentredDiagonalSquare) {
  const QString png = WriteSolidPng(dir_, "tile.png", 5, 3, 0xFFFFFFFF);
  LayerPtr layer(png);
  layer->State.Tile = true;
  layer->State.TileGap = 2;
  layer->State.X = 50;  // the position does not matter to tiles
  QImage frame = Frame(64, 48, kGrey);
  layer->Draw(frame, true, 0);
  // A tiled layer gets a fixed box at negative coordinates, so no point of the frame lies inside
  // it.
  EXPECT_EQ(layer->State.HitRect, (TRect{-100, -100, -10, -10}));
  // Diagonal 80: the square's corner lies at (32 - 40, 24 - 40).
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      // Tile plus gap repeats every 7 pixels across and 5 down. Adding 8 and 16 measures from the
      // square's corner and keeps the remainders from going negative.
      const bool onTile = (x + 8) % 7 < 5 && (y + 16) % 5 < 3;
      ASSERT_EQ(frame.pixel(x, y), onTile ? qRgb(254, 254, 254) : kGrey) << x << "," << y;
    }
}

TEST_F(ImageLayerDraw, TurnedTilesStillCoverTheFrameWithTheTurnedPeriod) {
  const QString png = WriteSolidPng(dir_, "tile.png", 5, 3, 0xFFFFFFFF);
  LayerPtr layer(png);
  layer->State.Tile = true;
  layer->State.TileGap = 2;
  layer->State.RotationTotal = 90;
  QImage frame = Frame(64, 48, kGrey);
  layer->Draw(frame, true, 0);
  EXPECT_EQ(layer->State.HitRect, (TRect{-100, -100, -10, -10}));
  int tiled = 0;
  // The limits keep x + 5 and y + 7 inside the frame, leaving 59 by 41 positions to compare. Only
  // the period is tested, not where the pattern starts.
  for (int y = 0; y + 7 < 48; ++y)
    for (int x = 0; x + 5 < 64; ++x) {
      // A quarter turn swaps the periods: 5 down becomes 5 across, 7 across becomes 7 down.
      ASSERT_EQ(frame.pixel(x, y), frame.pixel(x + 5, y)) << x << "," << y;
      ASSERT_EQ(frame.pixel(x, y), frame.pixel(x, y + 7)) << x << "," << y;
      tiled += frame.pixel(x, y) != kGrey;
    }
  // An untouched frame would also pass the period checks, so the covered share is tested too: a 5
  // by 3 tile in a 7 by 5 cell fills 15 of 35 pixels.
  EXPECT_NEAR(tiled / double(59 * 41), 15.0 / 35, 0.03);
}

TEST_F(ImageLayerDraw, QuarterTurnAboutTheCentreWithTheTurnedBox) {
  QImage arrow(200, 100, QImage::Format_ARGB32);
  arrow.fill(qRgba(255, 255, 255, 255));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) arrow.setPixel(x, y, qRgba(255, 0, 0, 255));  // marks the top-left corner
  ASSERT_TRUE(arrow.save(dir_.filePath("marked.png")));
  LayerPtr layer(dir_.filePath("marked.png"));
  layer->State.X = 25;  // 100 of 400
  layer->State.Y = 25;  // 100 of 400
  layer->State.RotationTotal = 90;
  QImage frame = Frame(400, 400, kGrey);
  layer->Draw(frame, true, 0);
  // Centre (200, 150); turned, the picture is 100 wide and 200 tall.
  ExpectNear(layer->State.HitRect, {150, 50, 250, 250});
  // QRect's right and bottom are the last pixels inside, hence 249 where the hit box has 250.
  const QRect drawn = ChangedBounds(frame, kGrey);
  EXPECT_NEAR(drawn.left(), 150, 1);
  EXPECT_NEAR(drawn.right(), 249, 1);
  EXPECT_NEAR(drawn.top(), 50, 1);
  EXPECT_NEAR(drawn.bottom(), 249, 1);
  // Counterclockwise, the top-left corner ends at the bottom left.
  EXPECT_EQ(qGreen(frame.pixel(155, 244)), 0);
  // The marker now covers about 150 to 159 across and 240 to 249 down. The sample lies some five
  // pixels inside, so an error of one pixel in the turn does not matter.
  EXPECT_EQ(qRed(frame.pixel(155, 244)), 254);
  EXPECT_EQ(frame.pixel(155, 55), qRgb(254, 254, 254));
}

TEST_F(ImageLayerDraw, OffFramePicturesAreClippedAndFarOnesChangeNothing) {
  LayerPtr layer(WriteSolidPng(dir_, "block.png", 30, 30, 0xFFFFFFFF));
  layer->State.X = -10;  // -20 of 200
  layer->State.Y = 90;   // 180 of 200
  QImage frame = Frame(200, 200, kGrey);
  layer->Draw(frame, true, 0);
  // The 30-pixel block starts at column -20 and row 180, so 10 columns and 20 rows remain on the
  // frame.
  EXPECT_EQ(ChangedBounds(frame, kGrey), QRect(0, 180, 10, 20));
  layer->State.X = 500;
  frame = Frame(200, 200, kGrey);
  layer->Draw(frame, true, 0);
  EXPECT_TRUE(ChangedBounds(frame, kGrey).isNull());
  // The hit box is not clipped to the frame: it keeps its full size at 1000, which is 500 percent
  // of 200.
  EXPECT_EQ(layer->State.HitRect, (TRect{1000, 180, 1030, 210}));
}

TEST_F(ImageLayerDraw, NotDrawnBeforeTimeZeroOrTheFirstKeyOrAtOpacityZero) {
  LayerPtr layer(WriteSolidPng(dir_, "block.png", 30, 30, 0xFFFFFFFF));
  QImage frame = Frame(100, 100, kGrey);
  layer->Draw(frame, true, -1);
  EXPECT_TRUE(ChangedBounds(frame, kGrey).isNull());
  layer->State.Opacity = 0;
  layer->Draw(frame, true, 0);
  EXPECT_TRUE(ChangedBounds(frame, kGrey).isNull());
  // Opacity must be back at 255 before the key is tested, or the empty frame just before the key
  // would prove nothing.
  layer->State.Opacity = 255;
  layer->State.KeyTime = 2'000'000;
  layer->AddKey();
  layer->Draw(frame, true, 1'999'999);
  EXPECT_TRUE(ChangedBounds(frame, kGrey).isNull());
  // The first key's own time already counts as drawn. The frame can be reused because the earlier
  // calls left it unchanged.
  layer->Draw(frame, true, 2'000'000);
  EXPECT_FALSE(ChangedBounds(frame, kGrey).isNull());
}

TEST(ImageLayerGeometry, TurnedCornerIsTheTopLeftTurnedAboutTheCentre) {
  const layers::TTurnedPicture none = layers::TurnPicture(10, 20, 200, 100, 0);
  EXPECT_EQ(none.CornerX, 10);
  EXPECT_EQ(none.CornerY, 20);
  ExpectNear(none.HitRect, {10, 20, 210, 120});
  // Half a turn: the corner goes to the bottom right and the box stays put.
  const layers::TTurnedPicture half = layers::TurnPicture(10, 20, 200, 100, 180);
  EXPECT_EQ(half.CornerX, 210);
  EXPECT_EQ(half.CornerY, 120);
  ExpectNear(half.HitRect, {10, 20, 210, 120});
}

}  // namespace
