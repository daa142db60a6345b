/*
 * Checks the point lists that arcs, reversals, shifts and turns produce. The y axis grows
 * downwards, so a counterclockwise turn on the screen first lowers y when it starts from the
 * right. Coordinates are converted back from fixed point before comparing, and computed ones are
 * allowed a small error.
 */
#include <gtest/gtest.h>

#include "platform/gfx/TextPath.h"

namespace {
double X(const gfx::TFixedPoint& p) { return gfx::FixedToDouble(p.X); }
double Y(const gfx::TFixedPoint& p) { return gfx::FixedToDouble(p.Y); }
}  // namespace

TEST(TextPath, ArcRunsCounterclockwiseOnTheScreen) {
  const gfx::TArrayOfFixedPoint arc = gfx::ArcPoints(-10, -20, 10, 20, 0, 90);
  ASSERT_GE(arc.size(), 3u);
  EXPECT_NEAR(X(arc.front()), 10, 1e-4);
  EXPECT_NEAR(Y(arc.front()), 0, 1e-4);
  EXPECT_NEAR(X(arc.back()), 0, 1e-4);
  EXPECT_NEAR(Y(arc.back()), -20, 1e-4);  // up on the screen
  for (const gfx::TFixedPoint& p : arc) {
    // The box has half axes 10 and 20, so points on its ellipse satisfy x²/100 + y²/400 = 1.
    EXPECT_NEAR(X(p) * X(p) / 100 + Y(p) * Y(p) / 400, 1, 1e-3);
  }
}

TEST(TextPath, AnglesAreTakenModuloAFullTurn) {
  // 450 - 360 = 90 and -180 + 360 = 180, so both calls describe the same arc.
  EXPECT_EQ(gfx::ArcPoints(0, 0, 50, 30, 450, -180), gfx::ArcPoints(0, 0, 50, 30, 90, 180));
  // Equal angles give the whole ellipse.
  const gfx::TArrayOfFixedPoint whole = gfx::ArcPoints(0, 0, 40, 40, 30, 390);
  // 390 is 30 plus a full turn, so the list closes on its first point instead of being empty.
  EXPECT_NEAR(X(whole.front()), X(whole.back()), 1e-4);
  EXPECT_NEAR(Y(whole.front()), Y(whole.back()), 1e-4);
  EXPECT_GT(whole.size(), 20u);
}

TEST(TextPath, NewLayerArcStartsLeftAndRunsClockwiseWhenReversed) {
  // Stored angles 180 and -179, built from the second to the first and reversed.
  const gfx::TArrayOfFixedPoint path = gfx::ReversePoints(gfx::ArcPoints(-100, -100, 100, 100, -179, 180));
  // The arc runs 359 degrees from -179 to 180 and ends at the leftmost point, which the reversal
  // puts first.
  EXPECT_NEAR(X(path.front()), -100, 1e-3);
  EXPECT_NEAR(Y(path.front()), 0, 1e-3);
  // Clockwise on the screen from the leftmost point: upwards first.
  EXPECT_LT(Y(path[1]), Y(path[0]));
}

TEST(TextPath, OffsetAndTurn) {
  const gfx::TArrayOfFixedPoint pts{gfx::FixedPoint(10, 0)};
  const gfx::TArrayOfFixedPoint moved = gfx::OffsetPoints(pts, 2.5, -1);
  EXPECT_DOUBLE_EQ(X(moved[0]), 12.5);
  EXPECT_DOUBLE_EQ(Y(moved[0]), -1);
  const gfx::TArrayOfFixedPoint turned = gfx::TurnPoints(pts, 0, 0, 3.14159265358979323846 / 2);
  EXPECT_NEAR(X(turned[0]), 0, 1e-4);
  EXPECT_NEAR(Y(turned[0]), -10, 1e-4);  // counterclockwise: up
}
