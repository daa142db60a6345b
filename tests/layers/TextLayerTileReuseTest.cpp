// A turned tiled text layer keeps its sampled tiling from frame to frame:
// every later frame must be what a layer drawing for the first time draws.

#include <QImage>
#include <gtest/gtest.h>

#include <functional>

#include "tests/layers/TextLayerTestSupport.h"
#include "tests/support/ImageChecks.h"

using namespace text_test;

using test_images::CopyKeys;
using test_images::DrawOn;
using test_images::NoisyFrame;

namespace {

// The turn of 30, the shadow and the opacity of 200 are the starting point the edits below depart
// from. An edit has to set a value different from these, or the check that it shows would fail;
// the colour edit, for instance, replaces 0x30C0F0 by 0xFF2020.
LayerPtr TurnedTiler() {
  LayerPtr layer = MakeLayer({"AB", "C"}, true);
  TMyTEXT_LAYER& s = layer->State;
  s.Tile = true;
  s.TileGap = 6;
  s.RotationTotal = 30;
  s.Opacity = 200;
  s.Color = 0x30C0F0;
  s.Shadow = true;
  return layer;
}

// What a layer with nothing kept draws for `layer`'s text, state and keys.
QImage FreshDraw(const TTextLayer& layer, const QImage& background, int64_t T) {
  LayerPtr fresh = MakeLayer(layer.Lines, true);
  // Text goes in through the constructor, the state by assignment and the keys through CopyKeys,
  // while the render cache stays the new one from MakeLayer. That separate cache is what makes
  // this drawing independent of anything `layer` has kept.
  fresh->State = layer.State;
  CopyKeys(layer, *fresh);
  QImage frame = background.copy();
  fresh->Draw(frame, true, T);
  return frame;
}

TEST(TextLayerTileReuse, LaterFramesMatchAFreshDrawingAtAnyOpacity) {
  LayerPtr layer = TurnedTiler();
  const QImage first = NoisyFrame(160, 90, 1);
  // Draws once at opacity 200 so that the loop meets a layer that has drawn before. The inequality
  // rules out a layer that draws nothing, for which the later comparisons would hold trivially.
  const QImage drawnFirst = DrawOn(*layer, first, 0);
  EXPECT_NE(drawnFirst, first);
  for (int opacity : {200, 255, 90, 1}) {
    SCOPED_TRACE(opacity);
    layer->State.Opacity = static_cast<uint8_t>(opacity);
    // The seed becomes 202, 257, 92 or 3, so each pass has its own background and none repeats
    // seed 1. Pixels carried over from an earlier frame would then differ from the fresh drawing.
    const QImage background = NoisyFrame(160, 90, 2 + opacity);
    EXPECT_EQ(DrawOn(*layer, background, 40'000), FreshDraw(*layer, background, 40'000));
  }
}

TEST(TextLayerTileReuse, EveryEditThatChangesThePixelsRedraws) {
  const struct {
    const char* name;
    std::function<void(TTextLayer&)> edit;
  } edits[] = {
      {"colour", [](TTextLayer& l) { l.State.Color = 0xFF2020; }},
      {"turn", [](TTextLayer& l) { l.State.RotationTotal = 31; }},
      {"gap", [](TTextLayer& l) { l.State.TileGap = 9; }},
      {"shadow off", [](TTextLayer& l) { l.State.Shadow = false; }},
      {"shadow colour", [](TTextLayer& l) { l.State.ShadowColor = 0x00FF00; }},
      {"shadow offset", [](TTextLayer& l) { l.State.ShadowOffset = 4; }},
      {"outline", [](TTextLayer& l) { l.State.Stroke = true; }},
      {"filled outline at the opacity", [](TTextLayer& l) {
         l.State.Stroke = true;
         l.State.FillInterior = true;
         l.State.StrokeWidth = 2;
       }},
      {"wider", [](TTextLayer& l) { l.State.ScaleX = 150; }},
      {"spacing", [](TTextLayer& l) { l.State.CharSpacing = 4; }},
      {"line spacing", [](TTextLayer& l) { l.State.LineSpacing = 7; }},
      {"aligned right", [](TTextLayer& l) {
         l.State.AlignLeft = false;
         l.State.AlignRight = true;
       }},
      {"text", [](TTextLayer& l) { l.Lines = QStringList{"A B", "CD"}; }},
  };
  const QImage background = NoisyFrame(150, 110, 7);
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    LayerPtr layer = TurnedTiler();
    // Drawn before the edit, on the same background and at the same time as the second drawing, so
    // a difference between the two comes from the edit alone.
    const QImage before = DrawOn(*layer, background, 0);
    e.edit(*layer);
    const QImage after = DrawOn(*layer, background, 0);
    EXPECT_NE(after, before) << "the edit shows";
    EXPECT_EQ(after, FreshDraw(*layer, background, 0));
    // The opacity of a filled outline is drawn into the block itself.
    if (layer->State.Stroke && layer->State.FillInterior) {
      // A third drawing by the same layer, with only the opacity changed, from 200 to 120.
      layer->State.Opacity = 120;
      EXPECT_EQ(DrawOn(*layer, background, 0), FreshDraw(*layer, background, 0));
    }
  }
}

TEST(TextLayerTileReuse, KeyframedTurnsAndMovedKeysRedraw) {
  LayerPtr layer = TurnedTiler();
  for (const auto& [t, rotation] : {std::pair<int64_t, int64_t>{0, 10}, {1'000'000, 50}}) {
    // Each key starts as a copy of the layer's whole state, so the two differ in nothing but their
    // time and turn.
    auto key = std::make_unique<TMyTEXT_LAYER>(layer->State);
    key->KeyTime = t;
    key->RotationTotal = rotation;
    layer->Keys.push_back(std::move(key));
  }
  const QImage background = NoisyFrame(120, 120, 3);
  // Null before the first step, so the first inequality holds for any drawn frame; from then on it
  // compares with the frame 250,000 earlier.
  QImage previous;
  for (int64_t t = 0; t <= 1'000'000; t += 250'000) {
    SCOPED_TRACE(t);
    const QImage drawn = DrawOn(*layer, background, t);
    EXPECT_NE(drawn, previous) << "every step turns further";
    EXPECT_EQ(drawn, FreshDraw(*layer, background, t));
    previous = drawn;
  }
  // The last key moved in time: the same frame time now falls between the keys.
  layer->Keys.back()->KeyTime = 2'000'000;
  // `previous` was drawn at this same time, on this background and with the same number of keys.
  // Only the changed time inside the last key can tell the layer that its kept tiling no longer
  // fits.
  const QImage moved = DrawOn(*layer, background, 1'000'000);
  EXPECT_NE(moved, previous);
  EXPECT_EQ(moved, FreshDraw(*layer, background, 1'000'000));
}

TEST(TextLayerTileReuse, ANewFrameSizeRedraws) {
  LayerPtr layer = TurnedTiler();
  // The list ends on the size it began with. Its last step, from 90 x 160 to 160 x 90, keeps the
  // number of pixels, so comparing areas would not be enough to notice the change.
  for (const QSize size : {QSize(160, 90), QSize(160, 120), QSize(90, 160), QSize(160, 90)}) {
    SCOPED_TRACE(size.width() * 1000 + size.height());
    const QImage background = NoisyFrame(size.width(), size.height(), 5);
    EXPECT_EQ(DrawOn(*layer, background, 0), FreshDraw(*layer, background, 0));
  }
}

}  // namespace
