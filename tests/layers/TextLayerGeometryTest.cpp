/*
 * Checks where a text layer puts its lines, what it measures and which pixels it may change. Most
 * tests start from TwoLines, whose box glyphs have fixed sizes, so the expected coordinates can be
 * worked out by hand. Draw stores the block's measures and HitRect in State, and the tests read
 * them after drawing. Frames are compared with an untouched copy, and DrawWithinBounds does this
 * for values too extreme to predict exact pixels.
 */
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/layers/TextLayerTestSupport.h"

using namespace text_test;

namespace {

constexpr QRgb kGrey = 0xFF808080;

// Columns changed in rows [top, bottom] of the frame.
QRect ChangedInRows(const QImage& before, const QImage& after, int top, int bottom) {
  // Bottom is included, hence the + 1. The copy starts at row 0, so the result is moved back down
  // by top to be in frame coordinates.
  return ChangedArea(before.copy(0, top, before.width(), bottom - top + 1),
                     after.copy(0, top, after.width(), bottom - top + 1))
      .translated(0, top);
}

// Two lines of box glyphs on a 200 x 100 frame: the first baseline at (20, 50),
// text height 20, widths 20 and 40, line spacing 10.
LayerPtr TwoLines() {
  LayerPtr layer = MakeLayer({"AB", "ABCD"}, true);
  // X and Y are percentages of the frame: 10 of the width 200 is pixel 20, and 50 of the height
  // 100 is pixel 50.
  layer->State.X = 10;
  layer->State.Y = 50;
  layer->State.LineSpacing = 10;
  return layer;
}

// Draws `layer` at T onto a grey w x h frame and checks what holds for any
// values: the frame keeps its size and format, the layer's drawn bounds lie
// within it and no pixel outside them changes.
void DrawWithinBounds(TTextLayer& layer, int w, int h, bool isOutput, int64_t T) {
  // Asked for before drawing, so the bounds have to follow from the layer's values and not from
  // what an earlier Draw left in State.
  const TRect bounds = layer.DrawnBounds(T, w, h);
  EXPECT_TRUE(0 <= bounds.Left && bounds.Left <= bounds.Right && bounds.Right <= w && 0 <= bounds.Top &&
              bounds.Top <= bounds.Bottom && bounds.Bottom <= h)
      << "bounds " << bounds.Left << "," << bounds.Top << " - " << bounds.Right << "," << bounds.Bottom;
  const QImage before = Frame(w, h, kGrey);
  // QImage shares its pixels until one copy is written to, so drawing on frame leaves before as it
  // was.
  QImage frame = before;
  layer.Draw(frame, isOutput, T);
  ASSERT_EQ(frame.size(), before.size());
  EXPECT_EQ(frame.format(), before.format());
  const QRect changed = ChangedArea(before, frame);
  // Right and Bottom of the TRect are exclusive, while a QRect made from two points includes both,
  // hence the - 1. Empty bounds give an empty box, and then nothing may change at all.
  const QRect box(QPoint(bounds.Left, bounds.Top), QPoint(bounds.Right - 1, bounds.Bottom - 1));
  EXPECT_TRUE(changed.isEmpty() || box.contains(changed))
      << "changed " << changed.x() << "," << changed.y() << " " << changed.width() << "x" << changed.height();
}

}  // namespace

TEST(TextLayerGeometry, UnrotatedBlockSetsMeasuresAndHitRect) {
  LayerPtr layer = TwoLines();
  QImage frame = Frame(200, 100, kGrey);
  layer->Draw(frame, true, 0);
  const TMyTEXT_LAYER& s = layer->State;
  EXPECT_EQ(s.BlockWidth, 40);
  EXPECT_EQ(s.BlockHeight, 50);
  EXPECT_EQ(s.LineHeight, 20);
  // The top is the baseline 50 less the text height 20. Two lines of 20 and the spacing of 10 make
  // the block 50 high, so it ends at 80.
  EXPECT_EQ(s.HitRect, (TRect{20, 30, 60, 80}));
}

TEST(TextLayerGeometry, LinesStartAtTheirAlignmentOffset) {
  struct Case {
    const char* Name;
    bool Right, Center;
    int FirstLineLeft;
  } const cases[] = {
      {"left", false, false, 20},
      {"right", true, false, 40},
      {"centre", false, true, 30},
      {"centre wins over right", true, true, 30},
  };
  // The block is as wide as its longest line, 40. The first line is 20 wide, so it moves by the
  // full difference of 20 to stand right and by half of it to stand centred; the second line fills
  // the block and never moves.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayerPtr layer = TwoLines();
    layer->State.AlignLeft = !c.Right && !c.Center;
    layer->State.AlignRight = c.Right;
    layer->State.AlignCenter = c.Center;
    const QImage before = Frame(200, 100, kGrey);
    QImage frame = before;
    layer->Draw(frame, true, 0);
    const QRect first = ChangedInRows(before, frame, 30, 49);
    EXPECT_EQ(first.left(), c.FirstLineLeft);
    EXPECT_EQ(first.width(), 20);
    const QRect second = ChangedInRows(before, frame, 60, 79);
    EXPECT_EQ(second.left(), 20);
    EXPECT_EQ(second.width(), 40);
    EXPECT_TRUE(ChangedInRows(before, frame, 50, 59).isEmpty()) << "the line spacing stays clear";
  }
}

TEST(TextLayerGeometry, QuarterTurnSwapsTheHitRectAboutTheBlockCentre) {
  LayerPtr layer = TwoLines();
  layer->State.RotationTotal = 90;
  const QImage before = Frame(200, 100, kGrey);
  QImage frame = before;
  layer->Draw(frame, true, 0);
  const TRect& hit = layer->State.HitRect;
  // The block is 40 x 50 around (40, 55); turned it is 50 x 40 around the same centre.
  EXPECT_NEAR(hit.Right - hit.Left, 50, 1);
  EXPECT_NEAR(hit.Bottom - hit.Top, 40, 1);
  EXPECT_NEAR((hit.Left + hit.Right) / 2.0, 40, 1);
  EXPECT_NEAR((hit.Top + hit.Bottom) / 2.0, 55, 1);
  const QRect changed = ChangedArea(before, frame);
  // One extra pixel on each side allows for blended edges after the turn.
  EXPECT_TRUE(QRect(QPoint(hit.Left, hit.Top), QPoint(hit.Right, hit.Bottom)).adjusted(-1, -1, 1, 1).contains(changed));
  // Counterclockwise: the first line, at the top of the block, ends on its left side.
  EXPECT_LT(ChangedArea(before.copy(0, 0, 40, 100), frame.copy(0, 0, 40, 100)).width(), 25);
}

TEST(TextLayerGeometry, OpacityZeroLeavesFrameAndLayerAsTheyWere) {
  LayerPtr layer = TwoLines();
  QImage frame = Frame(200, 100, kGrey);
  layer->Draw(frame, true, 1'000'000);
  const TRect hit = layer->State.HitRect;
  layer->State.Opacity = 0;
  // Were the layer still measured at opacity 0, this would move the left of HitRect from 20 to 80.
  // Draw has to return before it touches the time or the measures.
  layer->State.X = 40;
  const QImage before = Frame(200, 100, kGrey);
  frame = before;
  layer->Draw(frame, true, 5'000'000);
  EXPECT_EQ(frame, before);
  EXPECT_EQ(layer->CurrentTime, 1'000'000);
  EXPECT_EQ(layer->State.HitRect, hit);
}

TEST(TextLayerGeometry, ShadowIsOffsetCopyAtHalfOpacity) {
  LayerPtr layer = MakeLayer({"A"}, true);
  layer->State.X = 10;
  layer->State.Y = 50;
  layer->State.Shadow = true;
  layer->State.ShadowOffset = 3;
  layer->State.ShadowColor = 0x000000;
  layer->State.Color = 0x0000FF;
  QImage frame = Frame(200, 100, 0xFFFFFFFF);
  layer->Draw(frame, true, 0);
  // Box from (20, 30) to (30, 50); the shadow shows at its right and bottom.
  const QRgb shadow = frame.pixel(31, 52);
  EXPECT_EQ(qRed(shadow), 127);  // black at alpha 128 over white
  // The text covers its own shadow: red over the shadow as over the white.
  EXPECT_NEAR(qRed(frame.pixel(25, 40)), qRed(frame.pixel(21, 31)), 1);
  EXPECT_EQ(qGreen(frame.pixel(25, 40)), 0);
  EXPECT_EQ(frame.pixel(35, 40), 0xFFFFFFFF);
}

TEST(TextLayerGeometry, SizesOfZeroOrBelowDrawNothingAndHugeSizesStayBounded) {
  // The untouched layer would draw here, so an unchanged frame comes from the size alone.
  for (int size : {0, -5}) {
    LayerPtr layer = TwoLines();
    layer->State.FontSize = size;
    const QImage before = Frame(200, 100, kGrey);
    QImage frame = before;
    layer->Draw(frame, true, 0);
    EXPECT_EQ(frame, before) << size;
  }
  LayerPtr layer = MakeLayer({"Big"}, false);
  layer->State.FontSize = 2'000'000'000;
  // Size times scale is far beyond 32 bits, so the product has to be limited before it becomes a
  // pixel size.
  layer->State.ScaleX = layer->State.ScaleY = 500;
  DrawWithinBounds(*layer, 320, 180, true, 0);
  // 32 is a tenth of the frame's width of 320.
  EXPECT_EQ(layer->State.HitRect.Left, 32) << "measured and placed, not dropped";
  EXPECT_GT(layer->State.LineHeight, 0);
}

TEST(TextLayerGeometry, EmptyFirstLineIsMeasuredAsASpace) {
  LayerPtr layer = MakeLayer({""}, true);
  const QImage before = Frame(200, 100, kGrey);
  QImage frame = before;
  layer->Draw(frame, true, 0);
  EXPECT_EQ(frame, before);
  EXPECT_EQ(layer->State.LineHeight, 20);
  // One box glyph wide, although nothing is drawn: the layer still has a measurable place on the
  // frame.
  EXPECT_EQ(layer->State.BlockWidth, 10);
}

TEST(TextLayerGeometry, AutoSizeTakesFontSizeAndSpacingFromTheFrame) {
  LayerPtr layer = TwoLines();
  auto engine = std::make_unique<BoxTextEngine>();
  // The cache takes ownership of the engine, so this pointer is good only until FontCache is reset
  // or the layer goes.
  BoxTextEngine* seen = engine.get();
  layer->FontCache.reset(new layers::TextRenderCache(std::move(engine)));
  layer->State.AutoSize = true;
  layer->State.FontSizeRatio = 0.15;    // of the width 200
  layer->State.LineSpacingRatio = 0.2;  // of the height 100
  QImage frame = Frame(200, 100, kGrey);
  layer->Draw(frame, true, 0);
  // 0.15 * 200 = 30 is the size asked of the engine. The box glyphs stay 20 high whatever the
  // size, so the block is two lines of 20 plus a spacing of 0.2 * 100 = 20.
  EXPECT_EQ(seen->font_.PixelSize, 30);
  EXPECT_EQ(layer->State.BlockHeight, 2 * 20 + 20);

  // Converting NaN to an integer is undefined in C++, so such a ratio has to be caught before it
  // becomes a size.
  layer->State.FontSizeRatio = std::numeric_limits<double>::quiet_NaN();
  const QImage before = Frame(200, 100, kGrey);
  frame = before;
  layer->Draw(frame, true, 0);
  EXPECT_EQ(frame, before);
}

TEST(TextLayerGeometry, OutlinedArcTextIsStraightTextInEveryRespect) {
  LayerPtr straight = TwoLines();
  straight->State.Stroke = true;
  straight->State.RotationTotal = 30;
  LayerPtr arc = TwoLines();
  arc->State.Stroke = true;
  arc->State.RotationTotal = 30;
  // The only difference between the two layers. With Stroke set it must have no effect on the
  // pixels or on HitRect, and the 30 degree turn still applies.
  arc->State.ArcText = true;
  QImage a = Frame(200, 100, kGrey);
  QImage b = Frame(200, 100, kGrey);
  straight->Draw(a, true, 0);
  arc->Draw(b, true, 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(arc->State.HitRect, straight->State.HitRect);
}

TEST(TextLayerGeometry, ExtremeValuesDrawWithoutFault) {
  struct Case {
    const char* Name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*Set)(TMyTEXT_LAYER&);
  } const cases[] = {
      {"far position", [](TMyTEXT_LAYER& s) { s.X = 1e300; s.Y = -1e300; }},
      {"huge arc", [](TMyTEXT_LAYER& s) { s.ArcText = true; s.ArcRadiusX = INT32_MAX; s.ArcRadiusY = INT32_MIN + 1; }},
      {"huge tiled arc", [](TMyTEXT_LAYER& s) { s.Tile = true; s.ArcText = true; s.ArcRadiusX = 2'000'000'000; }},
      {"huge spacing", [](TMyTEXT_LAYER& s) { s.CharSpacing = 2'000'000'000; s.LineSpacing = -2'000'000'000; }},
      {"huge scroll", [](TMyTEXT_LAYER& s) { s.Scrolling = true; s.ScrollWindow = 1e300; s.ScrollSlowness = 0; }},
      {"huge rotation", [](TMyTEXT_LAYER& s) { s.RotationTotal = INT64_MAX; s.Tile = true; }},
      {"huge tile gap", [](TMyTEXT_LAYER& s) { s.Tile = true; s.TileGap = INT32_MAX; s.RotationTotal = 10; }},
      {"wide pen", [](TMyTEXT_LAYER& s) { s.Stroke = true; s.StrokeWidth = 2'000'000'000; }},
  };
  // Each case changes only a few fields of the ordinary block. The values are chosen so that plain
  // 32-bit sums, or conversions from double to int, would leave the range; INT32_MIN + 1 is the
  // lowest value that can still be negated. The same layer is drawn as output and then as a
  // preview at a later time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayerPtr layer = TwoLines();
    c.Set(layer->State);
    DrawWithinBounds(*layer, 200, 100, true, 10'000'000);
    DrawWithinBounds(*layer, 200, 100, false, 20'000'000);
  }
}

TEST(TextLayerGeometry, ArcLinesHangInsideTheEllipseFromItsLeftmostPoint) {
  LayerPtr layer = MakeLayer({"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKL"}, true);
  layer->State.X = 50;
  layer->State.Y = 50;
  layer->State.ArcText = true;  // a new layer's arc: radius 100, once round
  const QImage before = Frame(400, 400, kGrey);
  QImage frame = before;
  layer->Draw(frame, true, 0);
  // X and Y of 50 percent put the centre at (200, 200), and the radius of 100 gives the square
  // around it.
  EXPECT_EQ(layer->State.HitRect, (TRect{100, 100, 300, 300}));
  int changed = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 400; ++x) {
      if (frame.pixel(x, y) == before.pixel(x, y)) continue;
      ++changed;
      // Adding 0.5 measures from the pixel's centre. Glyphs 20 high hanging inwards from radius
      // 100 fill the ring from 80 to 100, and the limits below leave a little room for flat glyph
      // edges and blending.
      const double d = std::hypot(x + 0.5 - 200, y + 0.5 - 200);
      ASSERT_GE(d, 79) << x << "," << y;  // the glyph bottoms, 20 inside
      ASSERT_LE(d, 101.5) << x << "," << y;  // the glyph tops on the ellipse
    }
  }
  // Each of the 38 glyphs is a box of 10 x 20 = 200 pixels, so asking for 150 apiece shows that
  // the ring is filled and not just begun.
  EXPECT_GT(changed, 38 * 150);
  // The first glyph stands at the leftmost point, just above it (clockwise).
  EXPECT_NE(frame.pixel(110, 196), kGrey);
}
