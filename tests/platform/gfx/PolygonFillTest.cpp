#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/PolygonFill.h"

using gfx::FixedPoint;

namespace {

QImage Canvas() {
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 0));
  return image;
}

TEST(SimpleFill, FillsTheInsideAndLeavesTheOutside) {
  QImage image = Canvas();
  gfx::SimpleFill(image, {FixedPoint(20, 20), FixedPoint(80, 20), FixedPoint(80, 60), FixedPoint(20, 60)}, 0,
                  0xFF00FF00u);
  EXPECT_EQ(image.pixel(21, 21), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(79, 59), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(50, 19), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(50, 60), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(81, 40), qRgb(0, 0, 0));
}

TEST(SimpleFill, BlendsByAlpha) {
  QImage image = Canvas();
  gfx::SimpleFill(image, {FixedPoint(10, 10), FixedPoint(90, 10), FixedPoint(50, 90)}, 0, 0x80FFFFFFu);
  EXPECT_NEAR(qRed(image.pixel(50, 40)), 128, 2);
}

TEST(SimpleFill, OverlappingLoopsFillWithTheNonZeroRule) {
  // A five-pointed star drawn in one stroke: its centre is wound twice.
  gfx::TArrayOfFixedPoint star;
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 4 * M_PI / 5;
    star.push_back(FixedPoint(50 + 45 * std::cos(a), 50 + 45 * std::sin(a)));
  }
  QImage image = Canvas();
  gfx::SimpleFill(image, star, 0, 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(50, 52), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(50, 8), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));
}

TEST(SimpleFill, TracesTheEdgeInItsOwnColour) {
  QImage image = Canvas();
  gfx::SimpleFill(image, {FixedPoint(20.5, 20.5), FixedPoint(80.5, 20.5), FixedPoint(80.5, 60.5), FixedPoint(20.5, 60.5)},
                  0xFFFF0000u, 0);
  EXPECT_EQ(image.pixel(50, 20), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(20, 40), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(50, 40), qRgb(0, 0, 0)) << "a transparent fill leaves the inside";
}

TEST(SimpleFill, FewerThanThreePointsDrawNothing) {
  QImage image = Canvas();
  const QImage before = image;
  gfx::SimpleFill(image, {FixedPoint(10, 10), FixedPoint(90, 90)}, 0xFFFFFFFFu, 0xFFFFFFFFu);
  gfx::SimpleFill(image, {}, 0xFFFFFFFFu, 0xFFFFFFFFu);
  EXPECT_EQ(image, before);
}

}  // namespace
