#include <QImage>
#include <gtest/gtest.h>

#include "layers/TextLayerScroll.h"
#include "tests/layers/TextLayerTestSupport.h"

using namespace text_test;

namespace {

constexpr QRgb kGrey = 0xFF808080;
constexpr int64_t kSecond = 1'000'000;

// One line "AB" of box glyphs (text height 20) scrolling up through a window
// of 100 pixels; on a 200 x 300 frame the window's top-left is (20, 65) and it
// is 32 x 118 pixels.
LayerPtr VerticalScroller(double slowness) {
  LayerPtr layer = MakeLayer({"AB"}, true);
  TMyTEXT_LAYER& s = layer->State;
  s.X = 10;
  s.Y = 30;
  s.Scrolling = true;
  s.ScrollDirection = TScrollDirection::Vertical;
  s.ScrollWindow = 100;
  s.ScrollSlowness = slowness;
  return layer;
}

QRect DrawnArea(TTextLayer& layer, int64_t t, bool isOutput = true, QSize size = {200, 300}) {
  const QImage before = Frame(size.width(), size.height(), kGrey);
  QImage frame = before;
  layer.Draw(frame, isOutput, t);
  return ChangedArea(before, frame);
}

}  // namespace

TEST(TextLayerScroll, PreviewMarksExactlyTheWindow) {
  LayerPtr layer = VerticalScroller(50);
  EXPECT_EQ(DrawnArea(*layer, 0, false), QRect(20, 65, 32, 118));
  EXPECT_EQ(layer->State.HitRect, (TRect{20, 70, 52, 188}));

  LayerPtr wide = MakeLayer({"AB", "ABCD"}, true);
  wide->State.X = 10;
  wide->State.Y = 30;
  wide->State.Scrolling = true;
  wide->State.ScrollWindow = 150;
  wide->State.Shadow = true;
  wide->State.ShadowOffset = -3;
  // 150 + 10 + 3 wide; 2 lines of 20 + 10 + 3 + Round(20 * 0.38) high.
  EXPECT_EQ(DrawnArea(*wide, 0, false), QRect(20, 65, 163, 61));
}

TEST(TextLayerScroll, FirstLineStartsOneTextHeightBelowTheWindow) {
  LayerPtr layer = VerticalScroller(100);
  EXPECT_TRUE(DrawnArea(*layer, 0).isEmpty());
  // 10 pixels a second: after one second the top 10 rows of the line show at
  // the bottom of the window (rows 173..182).
  EXPECT_EQ(DrawnArea(*layer, kSecond), QRect(25, 173, 20, 10));
}

TEST(TextLayerScroll, DistanceFollowsSlowness) {
  struct Case {
    double Slowness;
    int PixelsPerSecond;
  } const cases[] = {{50, 20}, {100, 10}, {25, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Slowness);
    LayerPtr layer = VerticalScroller(c.Slowness);
    // Times at which the line lies wholly inside the window.
    const int64_t t1 = 40 * kSecond / c.PixelsPerSecond;
    const int64_t t2 = 60 * kSecond / c.PixelsPerSecond;
    const QRect a = DrawnArea(*layer, t1);
    const QRect b = DrawnArea(*layer, t2);
    EXPECT_EQ(a.height(), 20);
    EXPECT_EQ(a.top() - b.top(), 20);
  }
}

TEST(TextLayerScroll, MovementStartsAtTheFirstKeyTime) {
  LayerPtr layer = VerticalScroller(100);
  layer->State.KeyTime = 5 * kSecond;
  layer->AddKey();
  EXPECT_TRUE(DrawnArea(*layer, 5 * kSecond).isEmpty());
  EXPECT_EQ(DrawnArea(*layer, 6 * kSecond), QRect(25, 173, 20, 10));
}

TEST(TextLayerScroll, HorizontalLinesAllStayInsideTheWindow) {
  LayerPtr layer = MakeLayer({"AAAA", "BBBB", "CCCC"}, true);
  TMyTEXT_LAYER& s = layer->State;
  s.X = 5;  // frame 400 wide: the window's left edge at 20
  s.Y = 30;
  s.Scrolling = true;
  s.ScrollWindow = 300;
  s.ScrollSlowness = 10;  // 100 pixels a second
  s.ShadowOffset = 0;
  // Window 310 x 78 at (20, 65); the lines' tops at 13, 33 and 53 in it.
  const QRect drawn = DrawnArea(*layer, 2 * kSecond, true, {400, 300});
  EXPECT_EQ(drawn, QRect(20 + 110, 65 + 13, 40, 60));
}

TEST(TextLayerScroll, RepeatedCopiesFollowWithoutGap) {
  LayerPtr layer = MakeLayer({"AB"}, true);
  TMyTEXT_LAYER& s = layer->State;
  s.X = 5;  // frame 400 wide: the window's left edge at 20
  s.Y = 30;
  s.Scrolling = true;
  s.ScrollWindow = 200;
  s.ScrollSlowness = 10;
  s.ShadowOffset = 0;
  // Three seconds: the first copy has left the window; only repeats remain.
  EXPECT_TRUE(DrawnArea(*layer, 3 * kSecond).isEmpty());
  s.ScrollRepeat = true;
  const QRect drawn = DrawnArea(*layer, 3 * kSecond, true, {400, 300});
  EXPECT_EQ(drawn.left(), 20);
  EXPECT_EQ(drawn.width(), 210);
  // Far into a long video the copies still fill the window.
  EXPECT_EQ(DrawnArea(*layer, 3600 * kSecond, true, {400, 300}).width(), 210);
}

TEST(TextLayerScroll, RepeatWithoutAPositiveStepDrawsTheFirstCopyOnly) {
  LayerPtr layer = VerticalScroller(100);
  layer->State.LineSpacing = -20;  // line step 0
  const QRect once = DrawnArea(*layer, 5 * kSecond);
  layer->State.ScrollRepeat = true;
  EXPECT_EQ(DrawnArea(*layer, 5 * kSecond), once);
  EXPECT_FALSE(once.isEmpty());
}

TEST(TextLayerScroll, ArcTextIsDrawnStraightWhileScrolling) {
  LayerPtr layer = VerticalScroller(100);
  const QImage before = Frame(200, 300, kGrey);
  QImage straight = before;
  layer->Draw(straight, true, 5 * kSecond);
  layer->State.ArcText = true;
  QImage arc = before;
  layer->Draw(arc, true, 5 * kSecond);
  EXPECT_EQ(arc, straight);
  EXPECT_NE(arc, before);
}

TEST(TextLayerScroll, FadeColumnsFollowTheWindowQuarter) {
  QImage mask(100, 2, QImage::Format_Grayscale8);
  mask.fill(255);
  layers::ApplyScrollFades(mask, false, false, true);
  const uint8_t* row = mask.constScanLine(1);
  EXPECT_EQ(row[0], 0);     // column 1 cleared
  EXPECT_EQ(row[1], 10);    // 255 - Round(255 - 10.2)
  EXPECT_EQ(row[23], 235);  // column 24, the last faded one
  EXPECT_EQ(row[24], 255);
  for (int c = 1; c < 24; ++c) EXPECT_LT(row[c - 1], row[c]);

  mask.fill(255);
  layers::ApplyScrollFades(mask, false, true, false);
  EXPECT_EQ(row[73], 255);  // column 74
  EXPECT_EQ(row[74], 245);  // column 75: 255 - Round(10.2)
  EXPECT_EQ(row[99], 0);    // the last column cleared

  QImage tall(3, 40, QImage::Format_Grayscale8);
  tall.fill(255);
  layers::ApplyScrollFades(tall, true, true, true);
  EXPECT_EQ(tall.constScanLine(0)[1], 0);
  EXPECT_EQ(tall.constScanLine(9)[1], 255);   // q = 10: rows 10..29 untouched
  EXPECT_EQ(tall.constScanLine(28)[1], 255);
  EXPECT_EQ(tall.constScanLine(29)[1], 229);  // row 30: 255 - Round(25.5)
  EXPECT_EQ(tall.constScanLine(30)[1], 204);  // row 31: 255 - Round(51)
  EXPECT_EQ(tall.constScanLine(39)[1], 0);
}

TEST(TextLayerScroll, NearFadeKeepsTheFrameAtTheWindowEdge) {
  LayerPtr layer = MakeLayer({"AB"}, true);
  TMyTEXT_LAYER& s = layer->State;
  s.X = 5;  // frame 400 wide: the window's left edge at 20
  s.Y = 30;
  s.Scrolling = true;
  s.ScrollWindow = 200;
  s.ScrollSlowness = 10;
  s.ShadowOffset = 0;
  s.ScrollRepeat = true;
  s.FadeNear = true;
  const QImage before = Frame(400, 300, kGrey);
  QImage frame = before;
  layer->Draw(frame, true, 3 * kSecond);
  const int row = 65 + 25 - 10;  // inside the line (baseline 25 + 5 margin in the window)
  EXPECT_EQ(frame.pixel(20, row), kGrey);
  EXPECT_GT(qRed(frame.pixel(40, row)), qRed(frame.pixel(25, row)));
  EXPECT_EQ(qRed(frame.pixel(100, row)), 254);  // beyond the fade, white at full coverage
}

// A window placed at the far ends of the coordinate range lies off the frame;
// its corner plus its size must not wrap round onto it.
TEST(TextLayerScroll, WindowAtTheEdgesOfTheCoordinateRangeLeavesTheFrameAlone) {
  const struct {
    double X, Y;
  } places[] = {{-1e9, 30}, {1e9, 30}, {10, -1e9}, {10, 1e9}, {-1e12, -1e12}};
  for (const auto& place : places) {
    SCOPED_TRACE(testing::Message() << place.X << ", " << place.Y);
    LayerPtr layer = VerticalScroller(50);
    layer->State.X = place.X;
    layer->State.Y = place.Y;
    EXPECT_TRUE(DrawnArea(*layer, kSecond).isNull());
  }
}
