// Shadow offsets anywhere in the int range: a shadow far away is simply not
// on the frame, and the copy itself is drawn as without a shadow.

#include <QImage>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "tests/layers/TextLayerTestSupport.h"

using namespace text_test;

namespace {

constexpr QRgb kGrey = 0xFF808080;

struct Mode {
  const char* Name;
  std::function<void(TMyTEXT_LAYER&)> Set;
};

const Mode kModes[] = {
    {"general", [](TMyTEXT_LAYER&) {}},
    {"outline", [](TMyTEXT_LAYER& s) { s.Stroke = s.FillInterior = true; s.StrokeWidth = 2; }},
    {"arc", [](TMyTEXT_LAYER& s) { s.ArcText = true; s.ArcRadiusX = s.ArcRadiusY = 40; s.X = 80; s.Y = 60; }},
    {"tile", [](TMyTEXT_LAYER& s) { s.Tile = true; s.TileGap = 10; }},
};

QImage Drawn(const Mode& mode, bool shadow, int offset) {
  LayerPtr layer = MakeLayer({"AB", "CD"}, true);
  mode.Set(layer->State);
  layer->State.Shadow = shadow;
  layer->State.ShadowOffset = offset;
  QImage frame = Frame(200, 150, kGrey);
  layer->Draw(frame, true, 0);
  return frame;
}

TEST(TextLayerShadow, FarOffsetsLeaveOnlyTheTextItself) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.Name);
    const QImage plain = Drawn(mode, false, 0);
    ASSERT_FALSE(ChangedArea(Frame(200, 150, kGrey), plain).isEmpty()) << "the text shows";
    // A near offset really draws a shadow, so the far ones below are tested.
    EXPECT_NE(Drawn(mode, true, 3), plain);
    for (const int offset : {INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, 1 << 30, -(1 << 30), 100000}) {
      SCOPED_TRACE(offset);
      EXPECT_EQ(Drawn(mode, true, offset), plain);
    }
  }
}

TEST(TextLayerShadow, ScrollingWindowWithAFarShadowStaysWithinItsLargestSide) {
  for (const int offset : {INT_MAX, INT_MIN, INT_MIN + 1}) {
    SCOPED_TRACE(offset);
    LayerPtr layer = MakeLayer({"AB"}, true);
    layer->State.Scrolling = true;
    layer->State.Shadow = true;
    layer->State.ShadowOffset = offset;
    QImage frame = Frame(200, 150, kGrey);
    layer->Draw(frame, true, 0);
    EXPECT_LE(layer->State.HitRect.Right - layer->State.HitRect.Left, 16384);
  }
}

}  // namespace
