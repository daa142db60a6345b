/*
 * Draws filled shapes into a small black picture and reads back single pixels to pin down which
 * ones a fill covers and how strongly. The tests start from Canvas(), so a pixel the fill left
 * alone reads as black. SimpleFill takes a loop of points with an edge colour and then a fill
 * colour, and a colour of 0 draws nothing for that part. FillPath takes a painter path and one
 * colour, and is checked for partial coverage, clipping at the frame and winding.
 */
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/PolygonFill.h"

using gfx::FixedPoint;

namespace {

QImage Canvas() {
  // QImage does not initialise the memory it allocates, so without the fill below the checks for
  // black would read random pixels.
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 0));
  return image;
}

TEST(SimpleFill, FillsTheInsideAndLeavesTheOutside) {
  QImage image = Canvas();
  gfx::SimpleFill(image, {FixedPoint(20, 20), FixedPoint(80, 20), FixedPoint(80, 60), FixedPoint(20, 60)}, 0,
                  0xFF00FF00u);
  EXPECT_EQ(image.pixel(21, 21), qRgb(0, 255, 0));
  // The rectangle covers columns 20 to 79 and rows 20 to 59: its right and bottom borders at 80
  // and 60 belong to the outside, so row 59 is filled and row 60 is not.
  EXPECT_EQ(image.pixel(79, 59), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(50, 19), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(50, 60), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(81, 40), qRgb(0, 0, 0));
}

TEST(SimpleFill, BlendsByAlpha) {
  QImage image = Canvas();
  gfx::SimpleFill(image, {FixedPoint(10, 10), FixedPoint(90, 10), FixedPoint(50, 90)}, 0, 0x80FFFFFFu);
  // Alpha 0x80 is 128 of 255, so white over black gives about 128.
  EXPECT_NEAR(qRed(image.pixel(50, 40)), 128, 2);
}

TEST(SimpleFill, OverlappingLoopsFillWithTheNonZeroRule) {
  // A five-pointed star drawn in one stroke: its centre is wound twice.
  gfx::TArrayOfFixedPoint star;
  for (int i = 0; i < 5; ++i) {
    // Each step is 144 degrees, which skips one corner. Five steps make 720 degrees, two full
    // turns, so the centre has winding 2 and an even-odd rule would leave it black.
    const double a = -M_PI / 2 + i * 4 * M_PI / 5;
    star.push_back(FixedPoint(50 + 45 * std::cos(a), 50 + 45 * std::sin(a)));
  }
  QImage image = Canvas();
  gfx::SimpleFill(image, star, 0, 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(50, 52), qRgb(255, 255, 255));
  // The first corner is the top tip at (50, 5), so this pixel lies just below it.
  EXPECT_EQ(image.pixel(50, 8), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));
}

TEST(SimpleFill, TracesTheEdgeInItsOwnColour) {
  QImage image = Canvas();
  // Half coordinates run the outline through pixel middles, so row 20 and column 20 take the full
  // edge colour instead of sharing it with a neighbour.
  gfx::SimpleFill(image, {FixedPoint(20.5, 20.5), FixedPoint(80.5, 20.5), FixedPoint(80.5, 60.5), FixedPoint(20.5, 60.5)},
                  0xFFFF0000u, 0);
  EXPECT_EQ(image.pixel(50, 20), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(20, 40), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(50, 40), qRgb(0, 0, 0)) << "a transparent fill leaves the inside";
}

TEST(FillPath, CoverageIsExactAtPixelAndHalfPixelEdges) {
  QImage image = Canvas();
  QPainterPath path;
  path.addRect(10, 10, 20, 5);      // on pixel borders
  path.addRect(40.5, 10, 10, 5);    // left and right edges through pixel middles
  gfx::FillPath(image, path, 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(29, 14), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(9, 12), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(30, 12), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(20, 15), qRgb(0, 0, 0));
  // The rectangle spans 40.5 to 50.5, so pixels 40 and 50 are each half covered: 255 / 2 is about
  // 128.
  EXPECT_NEAR(qRed(image.pixel(40, 12)), 128, 1);
  EXPECT_NEAR(qRed(image.pixel(50, 12)), 128, 1);
  EXPECT_EQ(image.pixel(45, 12), qRgb(255, 255, 255));
}

TEST(FillPath, OutlinesReachingPastTheFrameAreClipped) {
  QImage image = Canvas();
  QPainterPath path;
  path.addRect(-50, 20, 100, 10);       // over the left edge
  path.addRect(90, 40, 1e7, 10);        // far past the right edge
  path.addRect(-1e7, 60, 1e7 + 5, 10);  // from far left
  path.addRect(20, -40, 10, 30);        // above the frame
  gfx::FillPath(image, path, 0xFF00FF00u);
  EXPECT_EQ(image.pixel(0, 25), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(49, 25), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(50, 25), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(99, 45), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(89, 45), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(0, 65), qRgb(0, 255, 0));
  // The third rectangle ends at -1e7 + 1e7 + 5 = 5, so column 4 is its last. A loss of precision
  // in the far left corner would move this edge.
  EXPECT_EQ(image.pixel(4, 65), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(5, 65), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(25, 0), qRgb(0, 0, 0));
}

TEST(FillPath, OppositeLoopsStillCountAsInside) {
  // The second square runs the other way round: its winding is -1, not 0.
  QPainterPath path;
  path.addRect(10, 10, 30, 30);
  path.moveTo(60, 10);
  path.lineTo(60, 40);
  path.lineTo(90, 40);
  path.lineTo(90, 10);
  path.closeSubpath();
  QImage image = Canvas();
  gfx::FillPath(image, path, 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(25, 25), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(75, 25), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(50, 25), qRgb(0, 0, 0));
}

TEST(SimpleFill, FewerThanThreePointsDrawNothing) {
  QImage image = Canvas();
  // QImage copies share pixels until one of them is written to, so this keeps the blank picture
  // whatever the fills do to the other.
  const QImage before = image;
  gfx::SimpleFill(image, {FixedPoint(10, 10), FixedPoint(90, 90)}, 0xFFFFFFFFu, 0xFFFFFFFFu);
  gfx::SimpleFill(image, {}, 0xFFFFFFFFu, 0xFFFFFFFFu);
  EXPECT_EQ(image, before);
}

}  // namespace
