/*
 * Checks the polylines that BuildCurve and BuildEllipse make out of control points or a bounding
 * rectangle. Results are fixed-point, so X and Y convert them to doubles for the geometry, while
 * end points and joints are compared exactly. The curve test samples the ideal quadratic and
 * measures its distance to the polyline.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/PointBuilders.h"

using gfx::FixedPoint;
using gfx::FixedToDouble;
using gfx::TArrayOfFixedPoint;

namespace {

double X(const gfx::TFixedPoint& p) { return FixedToDouble(p.X); }
double Y(const gfx::TFixedPoint& p) { return FixedToDouble(p.Y); }

// Projects the point onto each segment and keeps the shortest distance. For (5, 3) and the segment
// (0, 0) to (10, 0), t is 50 / 100 = 0.5 and the distance 3. Clamping t keeps the foot on the
// segment, and a zero-length one counts as its start point. Fewer than two points return 1e300,
// which fails the caller's limit.
double DistanceToPolyline(double px, double py, const TArrayOfFixedPoint& line) {
  double best = 1e300;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const double ax = X(line[i]), ay = Y(line[i]), bx = X(line[i + 1]), by = Y(line[i + 1]);
    const double len2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
    double t = len2 > 0 ? ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay))));
  }
  return best;
}

TEST(BuildCurve, FewerThanThreePointsGiveNoCurve) {
  EXPECT_TRUE(gfx::BuildCurve({}).empty());
  EXPECT_TRUE(gfx::BuildCurve({FixedPoint(0, 0), FixedPoint(50, 50)}).empty());
}

TEST(BuildCurve, ThreeEvenCollinearPointsAreAlreadyFlat) {
  // The middle point is the exact midpoint of the ends, so the quadratic is a straight line and
  // needs no points between them.
  const TArrayOfFixedPoint pts = gfx::BuildCurve({FixedPoint(0, 0), FixedPoint(50, 20), FixedPoint(100, 40)});
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[0], FixedPoint(0, 0));
  EXPECT_EQ(pts[1], FixedPoint(100, 40));
}

TEST(BuildCurve, ThreePointsFollowOneQuadraticWithinAPixel) {
  const double x0 = 10, y0 = 100, x1 = 60, y1 = -50, x2 = 200, y2 = 120;
  const TArrayOfFixedPoint pts = gfx::BuildCurve({FixedPoint(x0, y0), FixedPoint(x1, y1), FixedPoint(x2, y2)});
  ASSERT_GT(pts.size(), 8u);
  EXPECT_EQ(pts.front(), FixedPoint(x0, y0));
  EXPECT_EQ(pts.back(), FixedPoint(x2, y2));
  for (int i = 0; i <= 200; ++i) {
    const double t = i / 200.0, u = 1 - t;
    const double bx = u * u * x0 + 2 * u * t * x1 + t * t * x2;
    const double by = u * u * y0 + 2 * u * t * y1 + t * t * y2;
    ASSERT_LT(DistanceToPolyline(bx, by, pts), 0.5) << "t " << t;
  }
}

TEST(BuildCurve, SegmentsJoinAtTheMidpointsOfInnerPoints) {
  const TArrayOfFixedPoint controls = {FixedPoint(0, 0), FixedPoint(40, 80), FixedPoint(120, 80), FixedPoint(160, 0)};
  const TArrayOfFixedPoint pts = gfx::BuildCurve(controls);
  EXPECT_EQ(pts.front(), controls.front());
  EXPECT_EQ(pts.back(), controls.back());
  // The inner points (40, 80) and (120, 80) meet halfway at (80, 80), where one quadratic ends and
  // the next begins.
  EXPECT_NE(std::find(pts.begin(), pts.end(), FixedPoint(80, 80)), pts.end());
  // It bends towards, but never reaches past, the control polygon.
  for (const auto& p : pts) EXPECT_LE(Y(p), 80.0);
}

TEST(BuildEllipse, LiesOnTheInscribedEllipseStartingRightThenDown) {
  struct Case {
    double x0, y0, x1, y1;
  };
  // The second case swaps the corners of the first and must give the same ellipse, centred on
  // (200, 100) with radii 100 and 50.
  for (const Case c : {Case{100, 50, 300, 150}, Case{300, 150, 100, 50}, Case{0, 0, 40, 40}}) {
    const TArrayOfFixedPoint pts = gfx::BuildEllipse(c.x0, c.y0, c.x1, c.y1);
    const double cx = (c.x0 + c.x1) / 2, cy = (c.y0 + c.y1) / 2;
    const double rx = std::fabs(c.x1 - c.x0) / 2, ry = std::fabs(c.y1 - c.y0) / 2;
    ASSERT_GT(pts.size(), 12u);
    EXPECT_EQ(pts.front(), FixedPoint(cx + rx, cy));
    EXPECT_EQ(pts.back(), pts.front()) << "closed";
    EXPECT_GT(Y(pts[1]), cy) << "runs through the bottom first";
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& p : pts) {
      // Dividing by the radii maps the ellipse to the unit circle, so one tolerance serves both
      // axes.
      const double r = std::hypot((X(p) - cx) / rx, (Y(p) - cy) / ry);
      EXPECT_NEAR(r, 1.0, 0.01);
      minX = std::min(minX, X(p)), maxX = std::max(maxX, X(p));
      minY = std::min(minY, Y(p)), maxY = std::max(maxY, Y(p));
    }
    // The extremes must match exactly, so the polyline needs a point at each of the four axis
    // ends.
    EXPECT_DOUBLE_EQ(minX, cx - rx);
    EXPECT_DOUBLE_EQ(maxX, cx + rx);
    EXPECT_DOUBLE_EQ(minY, cy - ry);
    EXPECT_DOUBLE_EQ(maxY, cy + ry);
  }
}

TEST(BuildEllipse, ACollapsedRectangleGivesItsPoint) {
  const TArrayOfFixedPoint pts = gfx::BuildEllipse(7, 9, 7, 9);
  ASSERT_FALSE(pts.empty());
  for (const auto& p : pts) EXPECT_EQ(p, FixedPoint(7, 9));
}

}  // namespace
