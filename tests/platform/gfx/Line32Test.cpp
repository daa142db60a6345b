/*
 * Draws lines with TLine32 onto a small QImage and reads pixels back to check width, ends,
 * blending, arrow heads and stipple. Points and styles are set on the line before drawing; the
 * draw call takes the image, the width and a colour or pattern. Canvas and ChangedBounds share one
 * background colour, so a pixel counts as touched when it differs from it.
 */
#include <QImage>
#include <gtest/gtest.h>

#include "platform/gfx/Line32.h"
#include "tests/support/ImageChecks.h"

using gfx::FixedPoint;
using gfx::TLine32;

namespace {

// Red is 0 here, so one blend of a red or white line leaves its alpha in the red channel; blue 64
// keeps black strokes distinguishable.
const QRgb kBackground = qRgb(0, 0, 64);

QImage Canvas(int w = 120, int h = 100) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kBackground);
  return image;
}

QRect ChangedBounds(const QImage& image) { return test_images::ChangedBounds(image, kBackground); }

// Width 10 about y 50 gives rows 45 to 54, and the butt end at x 80 leaves 79 as the last column;
// QRect includes both corners.
TEST(Line32, ThickLineCoversItsWidthAndLength) {
  QImage image = Canvas();
  TLine32 line;
  line.SetPoints({FixedPoint(20, 50), FixedPoint(80, 50)});
  line.Draw(image, 10, 0xFFFFFFFFu);
  EXPECT_EQ(ChangedBounds(image), QRect(QPoint(20, 45), QPoint(79, 54)));
  EXPECT_EQ(image.pixel(50, 50), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(50, 46), qRgb(255, 255, 255));
}

// Alpha 0x80 over red 0 gives 128, while blending the crossing twice would give about 191. (30,
// 30) lies on the first diagonal alone.
TEST(Line32, AlphaBlendsOnceWhereTheLineCrossesItself) {
  QImage image = Canvas();
  TLine32 line;
  line.SetPoints({FixedPoint(10, 10), FixedPoint(90, 90), FixedPoint(90, 10), FixedPoint(10, 90)});
  line.Draw(image, 8, 0x80FF0000u);
  EXPECT_NEAR(qRed(image.pixel(50, 50)), 128, 2) << "crossing";
  EXPECT_NEAR(qRed(image.pixel(30, 30)), 128, 2) << "single pass";
}

TEST(Line32, TransparentColourOrTooFewPointsDrawNothing) {
  QImage image = Canvas();
  TLine32 line;
  line.SetPoints({FixedPoint(10, 10), FixedPoint(90, 90)});
  line.Draw(image, 5, 0x00FFFFFFu);
  line.SetPoints({FixedPoint(10, 10)});
  line.Draw(image, 5, 0xFFFFFFFFu);
  EXPECT_TRUE(ChangedBounds(image).isNull());
}

// The side from (100, 80) back to (20, 20) passes through (60, 50), which no other side touches.
TEST(Line32, ClosedLinesDrawTheClosingSide) {
  const gfx::TArrayOfFixedPoint triangle = {FixedPoint(20, 20), FixedPoint(100, 20), FixedPoint(100, 80)};
  for (const bool closed : {false, true}) {
    QImage image = Canvas();
    TLine32 line;
    line.EndStyle = closed ? gfx::TEndStyle::Closed : gfx::TEndStyle::Butt;
    line.SetPoints(triangle);
    line.Draw(image, 4, 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(60, 50) != kBackground, closed) << "closing side, closed " << closed;
  }
}

TEST(Line32, FourPointArrowHeadSitsOnTheEnd) {
  TLine32 line;
  line.SetPoints({FixedPoint(10, 50), FixedPoint(100, 50)});
  line.ArrowEnd = {gfx::TArrowStyle::FourPoint, 20, 0xFF00FF00u, 1.0, 0xFF00FF00u};
  const gfx::TArrayOfFixedPoint head = line.ArrowHeadPoints();
  ASSERT_EQ(head.size(), 4u);
  EXPECT_EQ(head[0], FixedPoint(100, 50));
  EXPECT_DOUBLE_EQ(gfx::FixedToDouble(head[1].X), 80);
  EXPECT_DOUBLE_EQ(gfx::FixedToDouble(head[3].X), 80);
  EXPECT_NEAR(std::abs(gfx::FixedToDouble(head[1].Y - head[3].Y)), 20, 1e-4) << "barbs either side";
  EXPECT_GT(gfx::FixedToDouble(head[2].X), 80) << "the notch lies between barbs and tip";
  EXPECT_LT(gfx::FixedToDouble(head[2].X), 100);

  QImage image = Canvas();
  line.Draw(image, 2, 0xFFFFFFFFu);
  // At x 84 the head reaches 8 above the axis, to y 42, while the shaft of width 2 stops at y 49,
  // so this green comes from the head.
  EXPECT_EQ(image.pixel(84, 43), qRgb(0, 255, 0)) << "barb";
  EXPECT_EQ(image.pixel(94, 50), qRgb(0, 255, 0)) << "near the tip";
  EXPECT_EQ(image.pixel(102, 50), kBackground) << "nothing beyond the tip and its edge";
}

TEST(Line32, ShaftAndHeadOfOneColourBlendOnce) {
  QImage image = Canvas();
  TLine32 line;
  line.SetPoints({FixedPoint(10, 50), FixedPoint(100, 50)});
  line.ArrowEnd = {gfx::TArrowStyle::FourPoint, 20, 0x80FFFFFFu, 1.0, 0x80FFFFFFu};
  line.Draw(image, 8, 0x80FFFFFFu);
  // At x 86 the shaft reaches 4 pixels off the axis and the head's wing 2.5 to 7.
  EXPECT_NEAR(qRed(image.pixel(86, 53)), 128, 2) << "shaft under the wing";
  EXPECT_NEAR(qRed(image.pixel(40, 50)), 128, 2) << "shaft";
  EXPECT_NEAR(qRed(image.pixel(94, 50)), 128, 2) << "head";
}

TEST(Line32, ClosedLinesAndRepeatedEndsKeepTheArrowSane) {
  TLine32 line;
  line.ArrowEnd = {gfx::TArrowStyle::FourPoint, 20, 0xFFFFFFFFu, 1.0, 0xFFFFFFFFu};
  // The repeated last point gives no direction, so the head is aimed from (10, 50) and its barbs
  // fall at 60 - 20 = 40.
  line.SetPoints({FixedPoint(10, 50), FixedPoint(60, 50), FixedPoint(60, 50)});
  const auto head = line.ArrowHeadPoints();
  ASSERT_EQ(head.size(), 4u);
  EXPECT_DOUBLE_EQ(gfx::FixedToDouble(head[1].X), 40) << "direction from the last distinct point";
  // A closed line has no end to carry a head; the style change takes effect without another
  // SetPoints.
  line.EndStyle = gfx::TEndStyle::Closed;
  EXPECT_TRUE(line.ArrowHeadPoints().empty());
  line.EndStyle = gfx::TEndStyle::Butt;
  line.SetPoints({FixedPoint(10, 50), FixedPoint(10, 50)});
  EXPECT_TRUE(line.ArrowHeadPoints().empty());
}

TEST(Line32, StippleRepeatsItsColoursAlongTheLine) {
  QImage image = Canvas(200, 40);
  TLine32 line;
  line.SetPoints({FixedPoint(0, 20), FixedPoint(200, 20)});
  const std::vector<gfx::TColor32> pattern = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u,
                                              0xFF000000u, 0xFF000000u, 0xFF000000u};
  line.DrawStippled(image, 6, pattern);
  int red = 0, black = 0;
  // 189 is 27 periods of 7: x + 7 stays within the canvas, and the shares come to 108 red and 81
  // black.
  for (int x = 0; x < 189; ++x) {
    const QRgb p = image.pixel(x, 20);
    ASSERT_NE(p, kBackground) << x;
    EXPECT_EQ(p, image.pixel(x + 7, 20)) << "period 7 at " << x;
    red += p == qRgb(255, 0, 0);
    black += p == qRgb(0, 0, 0);
  }
  EXPECT_NEAR(red, 189 * 4 / 7, 2);
  EXPECT_NEAR(black, 189 * 3 / 7, 2);
  EXPECT_EQ(image.pixel(100, 26), kBackground) << "width 6 about y 20";
}

}  // namespace
