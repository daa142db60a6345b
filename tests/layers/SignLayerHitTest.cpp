/*
 * Checks which positions count as touching a sign layer's shape. Each test sets State.Points, and
 * in places RotationTotal, then passes a list of probes to ExpectHits, which compares ShapeHitTest
 * with the expected answer. No draw comes first, so the hit test has to work out turns and curves
 * from State by itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "layers/ShapeHitTest.h"

using gfx::FixedPoint;

namespace {

struct LayerPtr {
  explicit LayerPtr(int kind) : layer(new TSignLayer(static_cast<TShapeKind>(kind))) {}
  ~LayerPtr() { layer->Release(); }
  TSignLayer* operator->() const { return layer; }
  TSignLayer& operator*() const { return *layer; }
  TSignLayer* layer;
};

struct Probe {
  float x, y;
  bool hit;
};

void ExpectHits(const TSignLayer& layer, std::initializer_list<Probe> probes, const char* what) {
  for (const Probe& p : probes)
    EXPECT_EQ(ShapeHitTest(layer, {p.x, p.y}), p.hit) << what << " at " << p.x << "," << p.y;
}

TEST(ShapeHitTest, SegmentWithinFivePixels) {
  LayerPtr seg(0);
  seg->State.Points = {FixedPoint(100, 100), FixedPoint(200, 100)};
  // The reach is round the ends as well as beside the line: 3 pixels past x = 200 hits and 6
  // misses, while 4.5 above the line hits and 5.1 misses.
  ExpectHits(*seg,
             {{150, 104, true}, {150, 106, false}, {203, 100, true}, {206, 100, false}, {96, 100, true},
              {150, 95.5f, true}, {150, 94.9f, false}},
             "segment");
}

TEST(ShapeHitTest, CoincidingPointsMeasureToThePoint) {
  LayerPtr seg(0);
  // Both sides have length zero, so projecting a position onto them would divide by zero; the
  // distance to the point has to be used instead.
  seg->State.Points = {FixedPoint(100, 100), FixedPoint(100, 100), FixedPoint(100, 100)};
  // Inside the widened box at (104, 104), but 5.66 pixels from the point.
  ExpectHits(*seg, {{103, 100, true}, {100, 104.9f, true}, {104, 104, false}}, "coinciding points");
}

TEST(ShapeHitTest, PolylineTestsEverySide) {
  LayerPtr seg(0);
  seg->State.Points = {FixedPoint(0, 0), FixedPoint(100, 0), FixedPoint(100, 100)};
  // (50, 50) lies exactly on the line from the last point back to the first, so it would hit if
  // that side were tested.
  ExpectHits(*seg, {{100, 50, true}, {50, 50, false}, {2, 98, false}}, "open polyline has no closing side");
}

TEST(ShapeHitTest, RectangleIsTurnedAboutItsCentre) {
  LayerPtr rect(2);
  rect->State.Points = {FixedPoint(100, 100), FixedPoint(200, 200)};
  ExpectHits(*rect, {{150, 100, true}, {100, 150, true}, {150, 150, false}}, "unturned");
  rect->State.RotationTotal = 45;
  // Half the diagonal: after 45 degrees the corners lie 70.7 pixels from the centre (150, 150),
  // straight above, below and beside it. The old corner (100, 100) is then about 20 pixels from
  // the nearest side.
  const float reach = float(50 * std::sqrt(2.0));
  ExpectHits(*rect, {{150, 150 - reach, true}, {150 + reach, 150, true}, {100, 100, false}, {150, 101, false}},
             "turned 45");
  EXPECT_EQ(rect->State.Points[0], FixedPoint(100, 100)) << "the corners stay unturned";
}

TEST(ShapeHitTest, CircleFollowsTheEllipse) {
  LayerPtr circle(3);
  circle->State.Points = {FixedPoint(100, 100), FixedPoint(300, 200)};
  // The centre is (200, 150) with radii 100 and 50. (200, 203) is 3 pixels below the lowest point
  // and still hits; the centre misses, as only the outline counts here.
  ExpectHits(*circle, {{300, 150, true}, {200, 100, true}, {200, 203, true}, {200, 150, false}, {110, 110, false}},
             "ellipse");
  circle->State.RotationTotal = 90;
  // The quarter turn swaps the radii: the top moves up to y = 50 and the right end moves in to x =
  // 250, leaving (300, 150) 50 pixels away.
  ExpectHits(*circle, {{200, 50, true}, {300, 150, false}}, "turned a quarter");
}

TEST(ShapeHitTest, CurveFollowsItsBezier) {
  LayerPtr curve(1);
  curve->State.Points = {FixedPoint(0, 100), FixedPoint(100, 0), FixedPoint(200, 100)};
  // The quadratic's apex lies halfway to its control point.
  ExpectHits(*curve, {{100, 50, true}, {100, 100, false}, {100, 10, false}}, "curve");
}

TEST(ShapeHitTest, TooFewPointsOrUnknownKindsNeverHit) {
  struct Case {
    int kind;
    gfx::TArrayOfFixedPoint points;
  };
  // Where a case has points, the first one is the probed position itself, so any fallback to
  // measuring the distance to a point would report a hit.
  const Case cases[] = {{0, {FixedPoint(10, 10)}},
                        {1, {FixedPoint(10, 10), FixedPoint(20, 10)}},
                        {2, {FixedPoint(10, 10)}},
                        {3, {}},
                        {4, {FixedPoint(10, 10), FixedPoint(20, 10)}}};
  for (const Case& c : cases) {
    LayerPtr layer(c.kind);
    layer->State.Points = c.points;
    EXPECT_FALSE(ShapeHitTest(*layer, {10, 10})) << "kind " << c.kind;
  }
}

}  // namespace
