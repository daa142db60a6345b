#include <QImage>
#include <functional>
#include <gtest/gtest.h>

#include "layers/TextLayerCache.h"

#include "tests/layers/TextLayerTestSupport.h"

using namespace text_test;

namespace {

constexpr int64_t kFrameTime = 40'000;

struct ScrollCase {
  const char* Name;
  bool Vertical;
  bool Fades;
  bool Stroke;
  int ShadowOffset;
  int Opacity;
  double Slowness;  // 10: 4 pixels a frame; 33: a new phase every frame
  double X;         // per cent of the frame width: below 0 the window starts outside
  int Lines;
  bool Moves = true;  // whole pixels a frame: the kept window is moved, not redrawn
};

// A scrolling layer with a real font on a 640 x 240 frame.
LayerPtr Scroller(const ScrollCase& c) {
  const QStringList lines = {"Breaking - gyp jumps", "second line", "third"};
  LayerPtr layer = MakeLayer(lines.mid(0, c.Lines), false);
  TMyTEXT_LAYER& s = layer->State;
  s.FontSize = 32;
  s.X = c.X;
  s.Y = 20;
  s.Opacity = c.Opacity;
  s.Color = 0xFFEEDD;
  s.Shadow = c.ShadowOffset != 0;
  s.ShadowOffset = c.ShadowOffset;
  s.ShadowColor = 0x203040;
  s.Scrolling = true;
  s.ScrollRepeat = true;
  s.ScrollDirection = c.Vertical ? TScrollDirection::Vertical : TScrollDirection::Horizontal;
  s.ScrollWindow = c.Vertical ? 120 : 500;
  s.ScrollSlowness = c.Slowness;
  s.FadeFar = s.FadeNear = c.Fades;
  s.Stroke = c.Stroke;
  s.StrokeWidth = 2;
  s.FillInterior = true;
  s.LineSpacing = 2;
  return layer;
}

}  // namespace

// Frame after frame one layer keeps its window and moves it; each frame must
// be what a new layer, drawing that frame from nothing, draws: copies that
// enter, leave or lose their shadow at the window's edges included.
TEST(TextLayerScrollReuse, MovedWindowDrawsWhatANewLayerDraws) {
  const ScrollCase cases[] = {
      {"horizontal with shadow", false, false, false, 2, 255, 10, 5, 1},
      {"horizontal, fades, half opacity", false, true, false, 3, 160, 10, 5, 2},
      {"horizontal outline, starting outside", false, false, true, -2, 255, 10, -20, 1},
      {"horizontal, a new phase every frame", false, false, false, 2, 255, 33, 5, 1, false},
      {"vertical with shadow", true, false, false, 2, 255, 10, 10, 2},
      {"vertical, fades, shadow up-left", true, true, false, -3, 200, 10, 10, 3},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LayerPtr kept = Scroller(c);
    QImage moved = Frame(640, 240, 0xFF1E3C5A);
    int movedFrames = 0;  // drawn by moving the kept window (a redraw starts at the buffers' corner)
    for (int f = 0; f < 120; ++f) {
      const int64_t t = f * kFrameTime;
      moved.fill(0xFF1E3C5A);
      kept->Draw(moved, true, t);
      if (kept->FontCache && kept->FontCache->Scroll.Origin != QPoint()) ++movedFrames;
      LayerPtr fresh = Scroller(c);
      QImage drawn = Frame(640, 240, 0xFF1E3C5A);
      fresh->Draw(drawn, true, t);
      ASSERT_EQ(moved, drawn) << "frame " << f;
    }
    if (c.Moves) EXPECT_GT(movedFrames, 30);
  }
}

// Between frames the layer may change in ways that the moved window must not
// keep: other colours, font size or words, the preview's border.
TEST(TextLayerScrollReuse, ChangedSettingsAreDrawnAfresh) {
  const ScrollCase c{"horizontal", false, false, false, 2, 255, 10, 5, 1};
  LayerPtr kept = Scroller(c);
  QImage frame = Frame(640, 240, 0xFF1E3C5A);
  for (int f = 0; f < 30; ++f) kept->Draw(frame, true, f * kFrameTime);
  auto expectFresh = [&](const std::function<void(TTextLayer&)>& change, bool isOutput) {
    change(*kept);
    LayerPtr fresh = Scroller(c);
    fresh->State = kept->State;  // every change so far
    fresh->Lines = kept->Lines;
    for (int f = 30; f < 33; ++f) {
      QImage a = Frame(640, 240, 0xFF1E3C5A);
      QImage b = a;
      kept->Draw(a, isOutput, f * kFrameTime);
      fresh->Draw(b, isOutput, f * kFrameTime);
      ASSERT_EQ(a, b) << "frame " << f;
    }
  };
  expectFresh([](TTextLayer& l) { l.State.Color = 0x00FF00; }, true);
  expectFresh([](TTextLayer& l) { l.State.ShadowColor = 0xFF0000; }, true);
  expectFresh([](TTextLayer& l) { l.State.FontSize = 30; }, true);
  // The same height and window: only the words differ.
  expectFresh([](TTextLayer& l) { l.Lines = QStringList{"Creaking - gyp jumps"}; }, true);
  expectFresh([](TTextLayer&) {}, false);
  expectFresh([](TTextLayer&) {}, true);
}
