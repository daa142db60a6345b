// Variants that compare-ffmpeg.sh sets against an FFmpeg filter with the
// same work: a scrolling line without the fade at the window's ends, which
// drawtext has no counterpart for.

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "layers/Layers.h"

namespace {

void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "vestrel_pixel_bench";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance() != nullptr) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication app(argc, argv);
}

void BM_TextScrollingNoFade(benchmark::State& state) {
  EnsureGuiApplication();
  TTextLayer* layer = new TTextLayer(QStringList{"Breaking - scrolling text crosses the frame from right to left"});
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
  s.ScrollWindow = 1800;
  s.ScrollSlowness = 10;
  s.Scrolling = true;
  s.ScrollRepeat = true;
  QImage frame(1920, 1080, QImage::Format_RGB32);
  frame.fill(qRgb(30, 60, 90));
  int64_t t = 0;
  for (auto _ : state) {
    layer->Draw(frame, true, t);
    t += 40'000;  // 25 frames a second
  }
  layer->Release();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextScrollingNoFade)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
