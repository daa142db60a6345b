// Every pixel a layer's Draw changes lies inside the bounds it reports for
// that time, for text, pictures and shapes in the states that move pixels
// out of the plain box: turned, scaled, shadowed, outlined, at the frame's
// edges, keyframed.

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "layers/Layers.h"
#include "tests/layers/TextLayerTestSupport.h"

namespace {

using gfx::FixedPoint;

constexpr int kW = 320;
constexpr int kH = 240;
// None of the text, shadow, line, fill or logo colours used below equals this one, so a solidly
// painted pixel counts as changed.
const QRgb kBackground = qRgb(40, 90, 20);

// Lets unique_ptr end a layer through Release instead of delete, also when a test returns early.
struct Release {
  void operator()(TLayer* l) const { l->Release(); }
};
using AnyLayer = std::unique_ptr<TLayer, Release>;

// A picture with a soft alpha edge, written once for every picture case.
QString LogoFile() {
  // The directory is declared before the path because the lambda writes into it. Both are built on
  // the first call and last until the program ends, when the directory removes its files.
  static QTemporaryDir dir;
  static const QString path = [] {
    QImage logo(60, 30, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(250, 20, 200, 220));
    // Without a pen the ellipse stays within its rectangle, one pixel clear of the image's edge,
    // so the antialiased rim is not cut off. Its inside has alpha 220, so the background shows
    // through there too.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 58, 28));
    // The painter has to finish with the image before it is saved.
    p.end();
    const QString file = dir.filePath("logo.png");
    logo.save(file);
    return file;
  }();
  return path;
}

// Gives back a raw pointer that the caller must release, as AnyLayer does. `set` runs last, so a
// case can override any default given here; the same holds for Picture and Shape.
TTextLayer* Text(const QStringList& lines, const std::function<void(TMyTEXT_LAYER&)>& set) {
  TTextLayer* layer = text_test::MakeLayer(lines, false).release();
  layer->State.FontName = "DejaVu Sans";
  layer->State.Color = 0xF0F0F0;
  layer->State.ShadowColor = 0x101010;
  set(layer->State);
  return layer;
}

TImageLayer* Picture(const std::function<void(TMyIMAGE_LAYER&)>& set) {
  // The pixels come from the file, as the picture and mask passed are empty. At 100 percent the
  // logo measures 60 x 30.
  auto* layer = new TImageLayer({}, {}, LogoFile());
  layer->State.Opacity = 255;
  layer->State.WidthPercent = 100;
  layer->State.HeightPercent = 100;
  set(layer->State);
  return layer;
}

TSignLayer* Shape(int kind, const gfx::TArrayOfFixedPoint& points, const std::function<void(TMySign_LAYER&)>& set) {
  auto* layer = new TSignLayer(static_cast<TShapeKind>(kind));
  layer->State.Opacity = 255;
  layer->State.LineWidth = 4;
  layer->State.LineColor = 0x00FFFF;
  layer->State.FillColor = 0xFFFF00;
  layer->State.Points = points;
  set(layer->State);
  return layer;
}

// Two keys, `from` at 0 s and `to` at 2 s.
template <typename L, typename S>
L* Keyed(L* layer, const std::function<void(S&)>& from, const std::function<void(S&)>& to) {
  // Both edits work on the same State with no reset between them, so what `to` does not set keeps
  // the value it had for the first key. KeyTime must be set before each AddKey. Callers name both
  // template arguments, because S cannot be deduced from a lambda.
  from(layer->State);
  layer->State.KeyTime = 0;
  layer->AddKey();
  to(layer->State);
  layer->State.KeyTime = 2000000;
  layer->AddKey();
  return layer;
}

// Holds a function that makes the layer, not the layer itself: parameter values are built when
// tests are registered, while the layer is made inside the running test, which then owns it.
struct BoundsCase {
  const char* name;
  std::function<TLayer*()> make;
  bool wholeFrame = false;  // the layer may answer with the whole frame
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

// TRect's right and bottom lie one past the last pixel, while a QRect made from two points
// includes both. Left 10 and Right 20 become columns 10 to 19, a width of 10; without the - 1 the
// box would be a pixel too generous.
QRect AsQRect(const TRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }

class LayerBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(LayerBoundsTest, EveryChangedPixelLiesInsideTheBounds) {
  AnyLayer layer(GetParam().make());
  bool drewSomething = false;
  // For keyed cases these are the first key, two times between the keys, the last key and a time
  // after it.
  for (const std::int64_t t : {std::int64_t{0}, std::int64_t{700000}, std::int64_t{1300000}, std::int64_t{2000000},
                               std::int64_t{3000000}}) {
    // The bounds are asked for before the draw at the same time, so they cannot lean on anything
    // that draw leaves behind.
    const TRect bounds = layer->DrawnBounds(t, kW, kH);
    const QImage before = text_test::Frame(kW, kH, kBackground);
    // Qt shares the pixels of copied images until one is written to, so drawing on `frame` leaves
    // `before` as plain background.
    QImage frame = before;
    layer->Draw(frame, true, t);
    const QRect changed = text_test::ChangedArea(before, frame);
    // A time at which nothing changed says nothing about the box. The flag makes sure that this
    // does not excuse every time, or a layer that never draws would pass.
    if (changed.isEmpty()) continue;
    drewSomething = true;
    const QRect box = AsQRect(bounds);
    EXPECT_TRUE(box.contains(changed)) << "at " << t << " us: changed " << changed.x() << "," << changed.y() << " "
                                       << changed.width() << "x" << changed.height() << " outside " << box.x() << ","
                                       << box.y() << " " << box.width() << "x" << box.height();
    // The box must already be clipped to the frame. Right may equal 320 and Bottom 240, since both
    // are exclusive.
    EXPECT_GE(bounds.Left, 0);
    EXPECT_GE(bounds.Top, 0);
    EXPECT_LE(bounds.Right, kW);
    EXPECT_LE(bounds.Bottom, kH);
    // A layer that answered with the whole frame would satisfy the checks above. Unless the case
    // allows that, the box has to stay below 320 * 240 * 3 / 4 = 57,600 pixels, so that it is of
    // some use.
    if (!GetParam().wholeFrame) {
      EXPECT_LT(box.width() * box.height(), kW * kH * 3 / 4) << "at " << t << " us";
    }
  }
  EXPECT_TRUE(drewSomething);
}

using S = TMyTEXT_LAYER;
using P = TMyIMAGE_LAYER;
using G = TMySign_LAYER;

// Without a name generator the tests are numbered in the order listed, so a case inserted in the
// middle renumbers those after it; PrintTo supplies the readable name. A final `true` marks the
// cases that may report the whole frame: tiled text, arc text, the tiled picture and the shape
// being drawn.
INSTANTIATE_TEST_SUITE_P(
    Layers, LayerBoundsTest,
    ::testing::Values(
        BoundsCase{"PlainText", [] { return Text({"Hamburg gjpqy"}, [](S& s) { s.FontSize = 24; }); }},
        BoundsCase{"ItalicBoldLargeTwoLines",
                   [] {
                     // Slanted bold letters, the ring above the capital and the descenders can all
                     // reach past a box measured from line height and advance widths.
                     return Text({"ffjÅg", "Wq"}, [](S& s) {
                       s.FontSize = 44;
                       s.Bold = s.Italic = true;
                     });
                   }},
        BoundsCase{"CentredAndRightAligned",
                   [] {
                     // Three lines of different lengths, so the shorter ones start away from the
                     // left edge of the block.
                     return Text({"short", "a much longer line", "mid"}, [](S& s) {
                       s.AlignLeft = false;
                       s.AlignCenter = true;
                       s.FontSize = 18;
                     });
                   }},
        BoundsCase{"ScaledWide", [] { return Text({"Wide"}, [](S& s) { s.ScaleX = 300, s.ScaleY = 150; }); }},
        BoundsCase{"ShadowFarDownRight",
                   [] { return Text({"Shadow"}, [](S& s) { s.Shadow = true, s.ShadowOffset = 25; }); }},
        BoundsCase{"ShadowUpLeft",
                   [] {
                     // A negative offset throws the shadow to the other side, so the box has to
                     // grow at its left and top instead of at its right and bottom.
                     return Text({"Shadow"}, [](S& s) {
                       s.Shadow = true, s.ShadowOffset = -12, s.X = 30, s.Y = 60;
                     });
                   }},
        BoundsCase{"OutlinedThickWithShadow",
                   [] {
                     return Text({"Outline"}, [](S& s) {
                       // Outline and shadow are combined because their reach adds up: the shadow
                       // of the outline's outer edge lies further out than either alone.
                       s.Stroke = true, s.StrokeWidth = 9, s.FillInterior = true, s.Shadow = true;
                       s.ShadowOffset = 6;
                     });
                   }},
        BoundsCase{"Turned30", [] { return Text({"Turned text", "two"}, [](S& s) { s.RotationTotal = 30, s.FontSize = 20; }); }},
        BoundsCase{"Turned135Outlined",
                   [] {
                     return Text({"Upside"}, [](S& s) {
                       s.RotationTotal = 135, s.Stroke = true, s.StrokeWidth = 4, s.X = 40, s.Y = 50;
                     });
                   }},
        BoundsCase{"OverTheRightAndBottomEdges",
                   [] { return Text({"Edge of the frame"}, [](S& s) { s.X = 80, s.Y = 98, s.FontSize = 40; }); }},
        BoundsCase{"OverTheTopLeftEdges",
                   [] { return Text({"Edge"}, [](S& s) { s.X = -10, s.Y = 4, s.FontSize = 40; }); }},
        BoundsCase{"TextKeyframedAcrossTheFrame",
                   [] {
                     return Keyed<TTextLayer, S>(
                         Text({"Moving"}, [](S&) {}), [](S& s) { s.X = 5, s.Y = 20, s.FontSize = 20; },
                         [](S& s) { s.X = 70, s.Y = 90, s.FontSize = 36, s.RotationTotal = 60; });
                   }},
        BoundsCase{"TextAutoSized",
                   [] {
                     return Text({"Auto"}, [](S& s) {
                       s.AutoSize = true, s.FontSizeRatio = 0.12, s.LineSpacingRatio = 0.02;
                     });
                   }},
        BoundsCase{"TextTiled", [] { return Text({"Tile"}, [](S& s) { s.Tile = true, s.TileGap = 10; }); }, true},
        BoundsCase{"TextOnAnArc", [] { return Text({"Arc text"}, [](S& s) { s.ArcText = true; }); }, true},
        BoundsCase{"PicturePlaced", [] { return Picture([](P& s) { s.X = 20, s.Y = 30; }); }},
        BoundsCase{"PictureScaledUp",
                   [] { return Picture([](P& s) { s.X = 10, s.Y = 10, s.WidthPercent = 250, s.HeightPercent = 180; }); }},
        BoundsCase{"PictureTurned30", [] { return Picture([](P& s) { s.X = 40, s.Y = 40, s.RotationTotal = 30; }); }},
        BoundsCase{"PictureTurned200AtTheEdge",
                   [] { return Picture([](P& s) { s.X = 88, s.Y = -4, s.RotationTotal = 200; }); }},
        BoundsCase{"PictureBlendMode", [] { return Picture([](P& s) { s.X = 50, s.Y = 50, s.BlendMode = layers::bmMultiply; }); }},
        BoundsCase{"PictureKeyframed",
                   [] {
                     return Keyed<TImageLayer, P>(
                         Picture([](P&) {}), [](P& s) { s.X = 0, s.Y = 0; },
                         [](P& s) { s.X = 75, s.Y = 80, s.RotationTotal = 90, s.WidthPercent = 150; });
                   }},
        BoundsCase{"PictureTiled", [] { return Picture([](P& s) { s.Tile = true; }); }, true},
        BoundsCase{"SegmentWithArrow",
                   [] {
                     // The arrow head is wider than the 6-pixel line, so growing the box by half
                     // the line width does not cover it.
                     return Shape(0, {FixedPoint(40, 60), FixedPoint(200, 90)}, [](G& s) {
                       s.Arrow = true, s.ArrowSize = 18, s.LineWidth = 6;
                     });
                   }},
        BoundsCase{"SharpClosedFilledTurned",
                   [] {
                     // The corner at (200, 70) is only about 8 degrees wide, where a thick outline
                     // can reach far past the point itself.
                     return Shape(0, {FixedPoint(60, 60), FixedPoint(200, 70), FixedPoint(62, 80)}, [](G& s) {
                       s.Closed = true, s.Fill = true, s.LineWidth = 10, s.RotationTotal = 25;
                     });
                   }},
        BoundsCase{"Curve",
                   [] {
                     // The points swing between y = 40 and y = 210, and a smooth curve can leave
                     // the box that they span.
                     return Shape(1, {FixedPoint(30, 200), FixedPoint(90, 40), FixedPoint(150, 210), FixedPoint(260, 60)},
                                  [](G& s) { s.LineWidth = 5; });
                   }},
        BoundsCase{"RectangleTurnedFilled",
                   [] {
                     // An 80 x 60 rectangle turned by 45 degrees needs a box of (80 + 60) / 1.414,
                     // about 99, on each side, before the line width is added.
                     return Shape(2, {FixedPoint(100, 80), FixedPoint(180, 140)}, [](G& s) {
                       s.Fill = true, s.RotationTotal = 45, s.LineWidth = 7;
                     });
                   }},
        BoundsCase{"CircleAtTheEdge",
                   [] { return Shape(3, {FixedPoint(250, 180), FixedPoint(340, 260)}, [](G& s) { s.LineWidth = 3; }); }},
        BoundsCase{"ShapeKeyframed",
                   [] {
                     auto* shape = Shape(2, {FixedPoint(10, 10), FixedPoint(60, 40)}, [](G&) {});
                     return Keyed<TSignLayer, G>(
                         shape, [](G&) {},
                         [](G& s) {
                           // Two points again, as many as the first key has: points are
                           // interpolated over the count that both keys share, so an extra one
                           // would not move.
                           s.Points = {FixedPoint(200, 150), FixedPoint(300, 230)};
                           s.RotationTotal = 30;
                         });
                   }},
        BoundsCase{"ShapeBeingDrawn",
                   [] {
                     auto* shape = Shape(0, {FixedPoint(40, 60), FixedPoint(90, 60)}, [](G&) {});
                     // Drawing belongs to the layer and not to its State, so it is set here and
                     // not in the lambda.
                     shape->Drawing = true;
                     return shape;
                   },
                   true}));

TEST(LayerBounds, NothingWhereNothingIsDrawn) {
  AnyLayer hidden(Text({"gone"}, [](S& s) { s.Opacity = 0; }));
  AnyLayer empty(text_test::MakeLayer({}, false).release());
  // Were X and Y pixels, 150 would put the logo inside a 320 x 240 frame; expecting empty bounds
  // shows that they are not.
  AnyLayer offFrame(Picture([](P& s) { s.X = 150, s.Y = 150; }));
  for (TLayer* layer : {hidden.get(), empty.get(), offFrame.get()}) {
    const TRect r = layer->DrawnBounds(0, kW, kH);
    // Either side being zero or negative counts as empty, so the test does not fix which empty
    // rectangle is returned.
    EXPECT_TRUE(r.Right <= r.Left || r.Bottom <= r.Top);
  }
}

}  // namespace
