/*
 * Checks the layers' geometry helpers and the data a layer holds before it is drawn. A test fills
 * in State, AddKey stores a copy of it in Keys, and the key is then compared with State, so values
 * have to be set before AddKey. Each layer is created with new and ended with Release, not delete.
 */
#include <gtest/gtest.h>

#include "layers/Layers.h"

namespace {

// Allowed error, in pixels, for a coordinate that has been through the sine and cosine of a turn.
constexpr double kUnit = 1.0 / 65536;

TEST(VectorAngle, MeasuresFromThePositiveYAxis) {
  // The angle grows from +Y towards +X, and coinciding points give 45. Directions along an axis
  // come out about 0.0057 degrees off the exact quarter turn, and the tolerance of 1e-4 pins that:
  // an exact 90 for (1, 0) would fail.
  const struct {
    double x2, y2, expected;
  } cases[] = {{0, 0, 45}, {1, 1, 45}, {1, 0, 89.9943}, {0, -1, 180.0057}, {-1, 0, 269.9943}};
  for (const auto& c : cases) EXPECT_NEAR(VectorAngle(0, 0, c.x2, c.y2), c.expected, 1e-4) << c.x2 << "," << c.y2;
}

TEST(PointInRectF, AcceptsCornersInAnyOrderWithTolerance) {
  EXPECT_TRUE(PointInRectF(5, 5, 10, 10, 0, 0));
  EXPECT_TRUE(PointInRectF(10, 5, 0, 0, 10, 10));
  // The edge itself counts as inside, but 0.001 beyond it is outside, so any tolerance has to be
  // smaller than that.
  EXPECT_FALSE(PointInRectF(10.001, 5, 0, 0, 10, 10));
  EXPECT_FALSE(PointInRectF(5, -0.5, 0, 0, 10, 10));
}

TEST(PointRoutines, DistanceAndMinimumCoordinates) {
  EXPECT_DOUBLE_EQ(PointDistance(1, 2, 4, 6), 5);
  const gfx::TArrayOfFixedPoint pts = {gfx::FixedPoint(5, 9), gfx::FixedPoint(2.5, 7), gfx::FixedPoint(-1, -3)};
  // The second argument is the last index included, not a count: 1 compares 5 with 2.5 and leaves
  // out the -1 at index 2.
  EXPECT_DOUBLE_EQ(MinPointX(pts, 1), 2.5);
  EXPECT_DOUBLE_EQ(MinPointY(pts, 1), 7);
  EXPECT_DOUBLE_EQ(MinPointX(pts, 2), -1);
}

TEST(TextLayer, KeyframesAreIndependentCopies) {
  auto* layer = new TTextLayer(QStringList{QStringLiteral("Hello")});
  EXPECT_EQ(KindNumber(layer->LayerKind), 0);
  EXPECT_TRUE(layer->Visible);
  layer->State.FontName = QStringLiteral("DejaVu Sans");
  layer->AddKey();
  layer->State.FontName = QStringLiteral("Liberation Serif");
  ASSERT_EQ(layer->Keys.size(), 1u);
  // LastKey is a plain pointer to the object held in Keys, so it is only good while that key
  // exists.
  EXPECT_EQ(layer->LastKey, layer->Keys[0].get());
  EXPECT_EQ(layer->Keys[0]->FontName, QStringLiteral("DejaVu Sans"));
  layer->Release();
}

TEST(SignLayer, StartsWithOnePointAndNoColour) {
  auto* layer = new TSignLayer(TShapeKind::Circle);
  EXPECT_EQ(KindNumber(layer->LayerKind), 2);
  EXPECT_EQ(KindNumber(layer->ShapeKind), 3);
  ASSERT_EQ(layer->State.Points.size(), 1u);
  EXPECT_EQ(layer->State.LineColor, -1);
  EXPECT_EQ(layer->SelectedPoint, -1);
  layer->Release();
}

// A segment's points are stored turned by RotationApplied; its keyframe holds
// them turned back about the first point.
TEST(SignLayer, SegmentKeyTurnsBackTheAppliedRotation) {
  auto* layer = new TSignLayer(TShapeKind::Segment);
  // (100,100)-(100,50): the segment (100,100)-(150,100) after a 90 degree
  // counterclockwise turn about its first point.
  layer->State.Points = {gfx::FixedPoint(100, 100), gfx::FixedPoint(100, 50)};
  layer->State.RotationTotal = 90;
  layer->State.RotationApplied = 90;
  layer->AddKey();
  const auto& pts = layer->Keys[0]->Points;
  EXPECT_NEAR(gfx::FixedToDouble(pts[0].X), 100, kUnit);
  EXPECT_NEAR(gfx::FixedToDouble(pts[0].Y), 100, kUnit);
  EXPECT_NEAR(gfx::FixedToDouble(pts[1].X), 150, kUnit);
  EXPECT_NEAR(gfx::FixedToDouble(pts[1].Y), 100, kUnit);
  EXPECT_EQ(layer->State.Points[1], gfx::FixedPoint(100, 50)) << "State keeps its points";
  layer->Release();
}

TEST(SignLayer, RectangleAndCircleKeysKeepTheirCorners) {
  for (int kind : {2, 3}) {
    auto* layer = new TSignLayer(static_cast<TShapeKind>(kind));
    layer->State.Points = {gfx::FixedPoint(10, 20), gfx::FixedPoint(110, 70)};
    // Two-point boxes carry their turn in RotationTotal alone, so their corners are compared
    // exactly, without kUnit.
    layer->State.RotationTotal = 90;
    layer->AddKey();
    EXPECT_EQ(layer->Keys[0]->Points, layer->State.Points) << "kind " << kind;
    layer->Release();
  }
}

TEST(SignLayer, SegmentWithNothingAppliedIsStoredUnturned) {
  auto* layer = new TSignLayer(TShapeKind::Curve);
  layer->State.Points = {gfx::FixedPoint(1, 2), gfx::FixedPoint(3, 4), gfx::FixedPoint(5, 6)};
  layer->State.RotationTotal = 45;  // not drawn yet: nothing baked in
  layer->AddKey();
  EXPECT_EQ(layer->Keys[0]->Points, layer->State.Points);
  layer->Release();
}

}  // namespace
