/*
 * Checks the renderer's layout arithmetic with an engine whose glyphs are plain boxes, so widths
 * and positions can be worked out by hand. The renderer has the engine shape a line, then applies
 * spacing, scale and angle, or spreads the glyphs along a path. The engine counts its Shape calls,
 * which shows whether shapes are reused.
 */
#include <QPainterPath>
#include <gtest/gtest.h>

#include "platform/gfx/TextEngine.h"
#include "platform/gfx/TextRenderer.h"

namespace {

// Boxes 10 wide from the baseline up to 20; spaces empty.
class Boxes final : public gfx::TextEngine {
 public:
  void SetFont(const gfx::TextFont&) override {}
  double Ascent() const override { return 20; }
  gfx::ShapedLine Shape(const QString& line) override {
    gfx::ShapedLine shaped;
    for (int i = 0; i < line.size(); ++i) {
      gfx::ShapedGlyph g;
      // The baseline is y = 0, so a box reaches from -20 down to it. A space gets no outline but
      // still takes its 10 units of advance.
      if (line[i] != QLatin1Char(' ')) g.Outline.addRect(0, -20, 10, 20);
      g.X = i * 10;
      g.Advance = 10;
      g.Unit = i;
      shaped.Glyphs.push_back(g);
    }
    shaped.Advance = line.size() * 10;
    shaped.Units = static_cast<int>(line.size());
    ++shapes;
    return shaped;
  }
  int shapes = 0;
};

void ExpectRect(const QRectF& r, double l, double t, double w, double h) {
  EXPECT_NEAR(r.left(), l, 1e-6);
  EXPECT_NEAR(r.top(), t, 1e-6);
  EXPECT_NEAR(r.width(), w, 1e-6);
  EXPECT_NEAR(r.height(), h, 1e-6);
}

}  // namespace

TEST(TextRenderer, MeasuresWithSpacingAndScale) {
  Boxes engine;
  gfx::TextRenderer r(engine);
  r.SetSpacing(5);
  r.SetScale(2, 0.5);
  // Scale stretches the glyphs but not the spacing: 3 * 10 * 2 = 60 plus two gaps of 5 gives 70.
  EXPECT_DOUBLE_EQ(r.TextWidth("ABC"), 3 * 10 * 2 + 2 * 5);
  EXPECT_DOUBLE_EQ(r.TextHeight("ABC"), 10);
  EXPECT_DOUBLE_EQ(r.TextHeight(""), 0);
  EXPECT_DOUBLE_EQ(r.TextWidth(""), 0);
  r.SetAngle(45);
  EXPECT_DOUBLE_EQ(r.TextWidth("ABC"), 70) << "widths are measured unturned";
  // "ABC" was measured three times and the empty string twice, yet only two shapings took place;
  // changing the angle does not discard them.
  EXPECT_EQ(engine.shapes, 2) << "each string is shaped once";
}

TEST(TextRenderer, LinePathStandsOnTheBaselineAndTurnsCounterclockwise) {
  Boxes engine;
  gfx::TextRenderer r(engine);
  r.SetSpacing(4);
  // The width is 10 + 4 + 10 = 24, and the boxes stand on y = 50, so their top is at 30.
  ExpectRect(r.LinePath("AB", 100, 50).boundingRect(), 100, 30, 24, 20);
  r.SetAngle(90);
  // Counterclockwise on the screen: the line now runs upwards from (100, 50).
  ExpectRect(r.LinePath("AB", 100, 50).boundingRect(), 80, 26, 20, 24);
}

TEST(TextRenderer, TextAlongAPathSpreadsOverItWithTopsOnIt) {
  Boxes engine;
  gfx::TextRenderer r(engine);
  const gfx::TArrayOfFixedPoint line{gfx::FixedPoint(0, 0), gfx::FixedPoint(100, 0)};
  const QPainterPath path = r.PathAlong("AB", line);
  // Each glyph is 10 wide, so the first covers 0 to 10 and the last 90 to 100; the 80 units left
  // over become the gap tested at x = 50.
  ExpectRect(path.boundingRect(), 0, 0, 100, 20);
  EXPECT_TRUE(path.contains(QPointF(5, 10)));
  EXPECT_TRUE(path.contains(QPointF(95, 10)));
  EXPECT_FALSE(path.contains(QPointF(50, 10)));
  // Going up, the glyphs hang to the right of the direction of travel.
  const gfx::TArrayOfFixedPoint up{gfx::FixedPoint(0, 100), gfx::FixedPoint(0, 0)};
  ExpectRect(r.PathAlong("AB", up).boundingRect(), 0, 0, 20, 100);
}
