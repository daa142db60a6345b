/*
 * Draws sign layers onto a plain dark blue frame and checks single pixels and the bounds of what
 * changed. LayerPtr supplies opaque yellow lines and cyan fill, so a test sets only the geometry
 * and flags it is about. Draw also writes to State: segments have their points turned in place,
 * while a rectangle keeps its corners. Tests that draw more than once therefore check State as
 * well as the image. The second argument of Draw tells output frames from previews, and the third
 * is the time that keys are matched against.
 */
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

#include "layers/Layers.h"
#include "tests/support/ImageChecks.h"

using gfx::FixedPoint;

namespace {

// Differs from the line, fill, handle and border colours used here, so ChangedBounds sees each of
// them. Its blue of 80 also makes blending measurable.
const QRgb kBackground = qRgb(0, 0, 80);
constexpr TColor kYellow = 0x00FFFF;  // red in the low byte
// Blue and green are the two high bytes, so this shows up in the image as qRgb(0, 255, 255).
constexpr TColor kCyan = 0xFFFF00;

// Calls Release once when it goes out of scope. Build it in place: a copy would call Release a
// second time on the same layer.
struct LayerPtr {
  explicit LayerPtr(int kind) : layer(new TSignLayer(static_cast<TShapeKind>(kind))) {
    layer->State.Opacity = 255;
    layer->State.LineWidth = 3;
    layer->State.LineColor = kYellow;
    layer->State.FillColor = kCyan;
  }
  ~LayerPtr() { layer->Release(); }
  TSignLayer* operator->() const { return layer; }
  TSignLayer* layer;
};

QImage Frame(int w = 320, int h = 240) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(kBackground);
  return image;
}

QRect ChangedBounds(const QImage& image) { return test_images::ChangedBounds(image, kBackground); }

TEST(SignLayerDraw, SegmentDrawsInTheLineColourWithItsOpacity) {
  LayerPtr seg(0);
  seg->State.Points = {FixedPoint(50, 100), FixedPoint(250, 100)};
  QImage frame = Frame();
  seg->Draw(frame, true, 0);
  EXPECT_EQ(frame.pixel(150, 100), qRgb(255, 255, 0));
  const QRect bounds = ChangedBounds(frame);
  EXPECT_EQ(bounds.left(), 50);
  // The ends are cut flat at the points: x from 50 up to 250 covers pixels 50 to 249, with nothing
  // added for the pen's width.
  EXPECT_EQ(bounds.right(), 249);
  // A pen of 3 centred on y = 100 spans 98.5 to 101.5 and so touches rows 98 to 101.
  EXPECT_LE(bounds.height(), 4);

  seg->State.Opacity = 128;
  frame = Frame();
  seg->Draw(frame, true, 0);
  // At opacity 128 red is 255 * 128 / 255 = 128, and the background's blue falls to 80 * 127 /
  // 255, about 40.
  EXPECT_NEAR(qRed(frame.pixel(150, 100)), 128, 2);
  EXPECT_NEAR(qBlue(frame.pixel(150, 100)), 40, 2);
}

TEST(SignLayerDraw, NothingAtOpacityZeroOrBeforeTheFirstKey) {
  LayerPtr seg(0);
  seg->State.Points = {FixedPoint(50, 100), FixedPoint(250, 100)};
  seg->State.Opacity = 0;
  QImage frame = Frame();
  seg->Draw(frame, true, 0);
  EXPECT_TRUE(ChangedBounds(frame).isNull());

  seg->State.Opacity = 255;
  seg->State.KeyTime = 1'000'000;
  seg->AddKey();
  // One unit before the only key the layer is still hidden; at exactly the key's time it shows.
  // The frame can be reused because the earlier draws must have left it untouched.
  seg->Draw(frame, true, 999'999);
  EXPECT_TRUE(ChangedBounds(frame).isNull());
  seg->Draw(frame, true, 1'000'000);
  EXPECT_FALSE(ChangedBounds(frame).isNull());
}

TEST(SignLayerDraw, KeylessSegmentIsTurnedOnce) {
  LayerPtr seg(0);
  seg->State.Points = {FixedPoint(100, 100), FixedPoint(200, 100)};
  seg->State.RotationTotal = 90;
  QImage frame = Frame();
  seg->Draw(frame, true, 0);
  EXPECT_EQ(seg->State.RotationApplied, 90);
  ASSERT_EQ(seg->State.Points.size(), 2u);
  EXPECT_EQ(seg->State.Points[0], FixedPoint(100, 100));
  EXPECT_EQ(seg->State.Points[1], FixedPoint(100, 0)) << "a quarter counterclockwise about the first point";
  // Draw turns the points only by what RotationApplied does not yet cover. After the first call
  // both rotations are 90, so this call has nothing left to turn; without that record the point
  // would move on to (0, 100).
  seg->Draw(frame, true, 40'000);
  EXPECT_EQ(seg->State.Points[1], FixedPoint(100, 0)) << "not turned again";
  EXPECT_EQ(frame.pixel(100, 50), qRgb(255, 255, 0));
  EXPECT_EQ(frame.pixel(150, 100), kBackground);
}

TEST(SignLayerDraw, KeyedSegmentTakesItsWholeRotationEveryDraw) {
  LayerPtr seg(0);
  seg->State.Points = {FixedPoint(100, 100), FixedPoint(200, 100)};
  seg->State.KeyTime = 0;
  seg->AddKey();
  seg->State.RotationTotal = 90;
  seg->State.KeyTime = 2'000'000;
  seg->AddKey();
  QImage frame = Frame();
  // Halfway between the keys the rotation is 45. Each draw has to start again from the keys'
  // unturned points; turning the already turned State would give 90 on the second draw and 135 on
  // the third.
  for (int i = 0; i < 3; ++i) seg->Draw(frame, true, 1'000'000);
  EXPECT_EQ(seg->State.RotationTotal, 45);
  const double x = gfx::FixedToDouble(seg->State.Points[1].X), y = gfx::FixedToDouble(seg->State.Points[1].Y);
  EXPECT_NEAR(x, 100 + 100 / std::sqrt(2.0), 1e-3);
  EXPECT_NEAR(y, 100 - 100 / std::sqrt(2.0), 1e-3);
}

TEST(SignLayerDraw, TurnedClosedFillCoversTheTurnedOutline) {
  LayerPtr tri(0);
  tri->State.Points = {FixedPoint(100, 100), FixedPoint(200, 100), FixedPoint(200, 140)};
  tri->State.Closed = true;
  tri->State.Fill = true;
  tri->State.RotationTotal = 90;
  QImage frame = Frame();
  tri->Draw(frame, true, 0);
  // Turned a quarter counterclockwise about (100, 100): (100, 0) and (140, 0).
  EXPECT_EQ(frame.pixel(120, 20), qRgb(0, 255, 255)) << "inside the turned triangle";
  // The fill has to use the same turned points as the outline; filling before the turn would
  // colour this pixel.
  EXPECT_EQ(frame.pixel(180, 120), kBackground) << "inside the unturned one";
  EXPECT_EQ(frame.pixel(128, 30), qRgb(255, 255, 0)) << "the closing side is outlined";
}

TEST(SignLayerDraw, ArrowHeadOnlyOnOpenLines) {
  auto draw = [](bool arrow, bool closed) {
    LayerPtr seg(0);
    seg->State.Points = {FixedPoint(50, 120), FixedPoint(150, 60), FixedPoint(250, 120)};
    seg->State.Arrow = arrow;
    seg->State.ArrowSize = 30;
    seg->State.Closed = closed;
    QImage frame = Frame();
    seg->Draw(frame, true, 0);
    return frame;
  };
  EXPECT_NE(draw(true, false), draw(false, false));
  // With a closed line there is no free end, so Arrow must make no difference to a single pixel.
  EXPECT_EQ(draw(true, true), draw(false, true));
  const QImage open = draw(true, false);
  // The head widens the line near its end (250, 120), along the last side.
  EXPECT_EQ(open.pixel(236, 104), qRgb(255, 255, 0));
}

TEST(SignLayerDraw, CurveNeedsThreePoints) {
  LayerPtr curve(1);
  curve->State.Points = {FixedPoint(50, 150), FixedPoint(250, 150)};
  QImage frame = Frame();
  curve->Draw(frame, true, 0);
  // Two points give a curve no control point, and it is not replaced by a straight line.
  EXPECT_TRUE(ChangedBounds(frame).isNull());
  curve->State.Points = {FixedPoint(50, 150), FixedPoint(150, 50), FixedPoint(250, 150)};
  curve->Draw(frame, true, 0);
  EXPECT_EQ(frame.pixel(150, 100), qRgb(255, 255, 0)) << "the apex, halfway to the control point";
  EXPECT_EQ(frame.pixel(150, 60), kBackground);
}

TEST(SignLayerDraw, RectangleTurnedIsADiamondWithItsCornersKept) {
  LayerPtr rect(2);
  rect->State.Points = {FixedPoint(110, 70), FixedPoint(210, 170)};
  rect->State.RotationTotal = 45;
  rect->State.Fill = true;
  QImage frame = Frame();
  rect->Draw(frame, true, 0);
  const QRect bounds = ChangedBounds(frame);
  // Half the diagonal of the 100 pixel square, 70 after truncation, so the diamond should span
  // about 90 to 230 in x and start near y = 50.
  const int reach = int(50 * std::sqrt(2.0));
  EXPECT_NEAR(bounds.left(), 160 - reach, 3);
  EXPECT_NEAR(bounds.right(), 160 + reach, 3);
  EXPECT_NEAR(bounds.top(), 120 - reach, 3);
  EXPECT_EQ(frame.pixel(112, 72), kBackground) << "an unturned corner";
  EXPECT_EQ(frame.pixel(160, 120), qRgb(0, 255, 255));
  EXPECT_EQ(rect->State.Points[0], FixedPoint(110, 70));
  // Nothing is recorded as applied, because the corners stay unturned and the whole RotationTotal
  // is used afresh at the next draw.
  EXPECT_EQ(rect->State.RotationApplied, 0);
}

TEST(SignLayerDraw, CircleFillsItsEllipse) {
  LayerPtr circle(3);
  circle->State.Points = {FixedPoint(60, 60), FixedPoint(260, 160)};
  circle->State.Fill = true;
  QImage frame = Frame();
  circle->Draw(frame, true, 0);
  EXPECT_EQ(frame.pixel(160, 110), qRgb(0, 255, 255));
  EXPECT_EQ(frame.pixel(260, 110), qRgb(255, 255, 0)) << "rightmost point on the outline";
  EXPECT_EQ(frame.pixel(70, 70), kBackground) << "a corner of the box";
  const QRect bounds = ChangedBounds(frame);
  // Half of the 3 pixel outline lies outside the box: the left edge reaches 58.5, the bottom
  // 161.5.
  EXPECT_NEAR(bounds.left(), 58, 1);
  EXPECT_NEAR(bounds.bottom(), 161, 1);
}

TEST(SignLayerDraw, HandlesOnlyInPreviewsAndSizedByFrameWidth) {
  struct Case {
    int width, half;
  };
  // The handle's half side is 9 at both 640 and 800 and 11 at 1120, so it does not simply scale
  // with the width.
  for (const Case c : {Case{640, 9}, Case{800, 9}, Case{1120, 11}}) {
    LayerPtr seg(0);
    seg->State.Points = {FixedPoint(100, 100), FixedPoint(300, 100)};
    // A thin line keeps the output check tight: width 1 centred on y = 100 touches only rows 99
    // and 100.
    seg->State.LineWidth = 1;
    seg->Selected = true;
    seg->SelectedPoint = 1;
    QImage output = Frame(c.width, 240);
    seg->Draw(output, true, 0);
    EXPECT_LE(ChangedBounds(output).height(), 2) << "no handles on output frames";

    QImage preview = Frame(c.width, 240);
    seg->Draw(preview, false, 0);
    // For a half side of 9 the expected box runs from 90 to 309 in x and from 90 to 109 in y, both
    // ends included.
    const QRect bounds = ChangedBounds(preview);
    // The square's edges run through pixel borders; its one-pixel edge spills half a pixel.
    EXPECT_EQ(bounds, QRect(QPoint(100 - c.half - 1, 100 - c.half - 1), QPoint(300 + c.half, 100 + c.half)))
        << c.width;
    EXPECT_EQ(preview.pixel(300, 104), qRgb(255, 0, 0)) << "the selected point";
    EXPECT_EQ(preview.pixel(100, 104), qRgb(255, 255, 255));
    const QRgb rim = preview.pixel(100 - c.half, 100);
    EXPECT_TRUE(qRed(rim) < 160 && qRed(rim) == qBlue(rim)) << "black edge, half a pixel on the rim";

    seg->State.RotationTotal = 10;
    QImage turned = Frame(c.width, 240);
    seg->Draw(turned, false, 0);
    EXPECT_NE(turned.pixel(100, 104), qRgb(255, 255, 255)) << "no handles on a turned shape";
  }
}

TEST(SignLayerDraw, DrawingBorderIsDashedRedAndBlackOnEveryFrame) {
  for (const bool output : {true, false}) {
    LayerPtr seg(0);
    seg->Drawing = true;
    QImage frame = Frame();
    seg->Draw(frame, output, 0);
    // Only exact red and exact black are counted, so blended pixels where dashes meet fall into
    // neither sum. The limits therefore stay well below the 320 pixels of the row.
    int red = 0, black = 0;
    for (int x = 0; x < frame.width(); ++x) {
      red += frame.pixel(x, 1) == qRgb(255, 0, 0);
      black += frame.pixel(x, 1) == qRgb(0, 0, 0);
    }
    EXPECT_GT(red, 100) << output;
    EXPECT_GT(black, 70) << output;
    EXPECT_NE(frame.pixel(1, 120), kBackground) << "left side";
    EXPECT_NE(frame.pixel(160, 237), kBackground) << "bottom side";
    EXPECT_EQ(frame.pixel(160, 120), kBackground);
  }
}

}  // namespace
