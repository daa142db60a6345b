// Text layer drawing on 1080p frames: a general line, turned tiles and a
// scrolling line, each with its render kept between frames as in a
// conversion, and a general line whose font changes every frame (between
// two sizes, or to a new size each frame).

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "layers/Layers.h"

namespace {

// Times one text layer drawn again and again on a plain 1080p frame. MakeBenchLayer sets the
// common state, after making sure that a Qt GUI application exists, which Qt's fonts need; each
// benchmark then changes a few fields and draws inside its timed loop, directly or through
// RunFrames. The application is created once, on first need, and one that already exists is left
// alone. The frame is not cleared between draws.
void EnsureGuiApplication() {
  // QGuiApplication keeps a reference to argc and uses argv for its whole life, so all of these
  // must be static like the application itself.
  static int argc = 1;
  static char name[] = "vestrel_pixel_bench";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  // The last argument 0 leaves a platform chosen by the user in place. This has to come before the
  // application is built, which is when Qt reads it.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication app(argc, argv);
}

struct LayerRelease {
  void operator()(TTextLayer* l) const { l->Release(); }
};
using TextLayerPtr = std::unique_ptr<TTextLayer, LayerRelease>;

TextLayerPtr MakeBenchLayer(const QString& text) {
  EnsureGuiApplication();
  TextLayerPtr layer(new TTextLayer(QStringList{text}));
  TMyTEXT_LAYER& s = layer->State;
  s.X = 5;
  s.Y = 90;
  s.Opacity = 255;
  s.Color = 0xFFFFFF;
  s.FontName = "Arial";
  s.FontSize = 48;
  s.AlignLeft = true;
  s.ScaleX = s.ScaleY = 100;
  s.Shadow = true;
  s.ShadowOffset = 2;
  // Set for all the layers, though BM_TextScrolling alone turns Scrolling on.
  s.ScrollWindow = 1800;
  s.ScrollSlowness = 10;
  return layer;
}

QImage Frame1080() {
  QImage frame(1920, 1080, QImage::Format_RGB32);
  frame.fill(qRgb(30, 60, 90));
  return frame;
}

void BM_TextGeneralLine(benchmark::State& state) {
  TextLayerPtr layer = MakeBenchLayer("Vestrel watermark 2026 - sample text");
  QImage frame = Frame1080();
  for (auto _ : state) layer->Draw(frame, true, 0);
  // One item is one draw, so the items per second read as frames per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextGeneralLine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextGeneralLineNewFontEachFrame(benchmark::State& state) {
  TextLayerPtr layer = MakeBenchLayer("Vestrel watermark 2026 - sample text");
  QImage frame = Frame1080();
  int n = 0;
  for (auto _ : state) {
    // The size goes 48, 49, 48 and so on, so no two consecutive frames share a font.
    layer->State.FontSize = 48 + (n++ & 1);
    layer->Draw(frame, true, 0);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextGeneralLineNewFontEachFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A size not drawn before on every frame (48 to 247 pixels, then again):
// nothing kept of another size serves it.
void BM_TextGeneralLineGrowingFont(benchmark::State& state) {
  TextLayerPtr layer = MakeBenchLayer("Vestrel watermark 2026 - sample text");
  QImage frame = Frame1080();
  int n = 0;
  for (auto _ : state) {
    layer->State.FontSize = 48 + (n++ % 200);
    layer->Draw(frame, true, 0);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextGeneralLineGrowingFont)->Unit(benchmark::kMillisecond)->UseRealTime();

// The state shared by the three turned benchmarks; they differ in their keys only.
TextLayerPtr TiledTurnedLayer() {
  TextLayerPtr layer = MakeBenchLayer("Vestrel tile");
  layer->State.Tile = true;
  layer->State.TileGap = 40;
  layer->State.FontSize = 32;
  layer->State.RotationTotal = 30;
  layer->State.Opacity = 160;
  return layer;
}

// Two keys ten seconds apart: the placement and opacity (and, when `turn`
// is set, the angle) change from frame to frame.
void AddMovingKeys(TTextLayer& layer, int64_t turn) {
  for (int k = 0; k < 2; ++k) {
    // Copies State as it is now, so the tile, font and base angle must be set before the keys are
    // added.
    auto key = std::make_unique<TMyTEXT_LAYER>(layer.State);
    key->KeyTime = k * 10'000'000;
    key->X = k ? 60 : 5;
    key->Y = k ? 20 : 90;
    key->Opacity = k ? 255 : 100;
    key->RotationTotal = layer.State.RotationTotal + k * turn;
    layer.Keys.push_back(std::move(key));
  }
}

void RunFrames(benchmark::State& state, TTextLayer& layer) {
  QImage frame = Frame1080();
  int64_t t = 0;
  for (auto _ : state) {
    layer.Draw(frame, true, t);
    // Starting over before ten seconds keeps the time between the two keys, however many
    // iterations are run.
    t = (t + 40'000) % 10'000'000;  // 25 frames a second
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_TextTiledTurned(benchmark::State& state) {
  TextLayerPtr layer = TiledTurnedLayer();
  RunFrames(state, *layer);
}
BENCHMARK(BM_TextTiledTurned)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keyframed motion and opacity every frame.
void BM_TextTiledTurnedMoving(benchmark::State& state) {
  TextLayerPtr layer = TiledTurnedLayer();
  AddMovingKeys(*layer, 0);
  RunFrames(state, *layer);
}
BENCHMARK(BM_TextTiledTurnedMoving)->Unit(benchmark::kMillisecond)->UseRealTime();

// The angle keyframed as well: a new angle every frame.
void BM_TextTiledTurnedTurning(benchmark::State& state) {
  TextLayerPtr layer = TiledTurnedLayer();
  // The angle goes from 30 to 1030 degrees in 250 frames, 4 degrees a frame on average.
  AddMovingKeys(*layer, 1000);
  RunFrames(state, *layer);
}
BENCHMARK(BM_TextTiledTurnedTurning)->Unit(benchmark::kMillisecond)->UseRealTime();

// TiledTurnedLayer's settings without the rotation, drawn at a fixed time.
void BM_TextTiledStraight(benchmark::State& state) {
  TextLayerPtr layer = MakeBenchLayer("Vestrel tile");
  layer->State.Tile = true;
  layer->State.TileGap = 40;
  layer->State.FontSize = 32;
  layer->State.Opacity = 160;
  QImage frame = Frame1080();
  for (auto _ : state) layer->Draw(frame, true, 0);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextTiledStraight)->Unit(benchmark::kMillisecond)->UseRealTime();

// A scrolling line drawn at 25 frames a second, with or without the edge
// fades (FFmpeg's drawtext has none).
void RunScrolling(benchmark::State& state, bool fades) {
  TextLayerPtr layer = MakeBenchLayer("Breaking - scrolling text crosses the frame from right to left");
  layer->State.Scrolling = true;
  layer->State.ScrollRepeat = true;
  layer->State.FadeFar = layer->State.FadeNear = fades;
  QImage frame = Frame1080();
  int64_t t = 0;
  for (auto _ : state) {
    layer->Draw(frame, true, t);
    t += 40'000;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_TextScrolling(benchmark::State& state) { RunScrolling(state, true); }
BENCHMARK(BM_TextScrolling)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextScrollingNoFade(benchmark::State& state) { RunScrolling(state, false); }
BENCHMARK(BM_TextScrollingNoFade)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
