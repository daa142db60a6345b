// ApplyEffects on a 1920 x 1080 32-bit frame, as the frame hook passes it:
// each effect alone at a typical amount, and the old film at level 10 over
// the generated overlay clip. The "threads" counter is the number of threads
// the row loops ran on; VESTREL_BENCH_THREADS chooses it (default: one a
// core).

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdlib>
#include <random>

#include "compose/Session.h"
#include "editors/EffectEngine.h"
#include "platform/gfx/ParallelFor.h"
#include "platform/media/AVLib.h"

namespace {

// Before any benchmark runs, so that the pool starts with that size.
const int32_t kThreads = [] {
  const char* chosen = std::getenv("VESTREL_BENCH_THREADS");
  return chosen ? gfx::ChooseParallelThreads(std::atoi(chosen)) : gfx::ParallelThreads();
}();

struct EffectCase {
  std::atomic<int32_t>* Param;
  int32_t Value;
};

// BM_ApplyEffects/<index>: the rows compare-ffmpeg.sh names.
const EffectCase kCases[] = {
    {&Session().EffectParams.Mirror, 1},      {&Session().EffectParams.Flip, 1},   {&Session().EffectParams.Lightness, 100},
    {&Session().EffectParams.Contrast, 100},  {&Session().EffectParams.Saturation, 100}, {&Session().EffectParams.Mosaic, 10},
    {&Session().EffectParams.Blur, 3},        {&Session().EffectParams.Sharpen, 3}, {&Session().EffectParams.Emboss, 1},
    {&Session().EffectParams.Noise, 64},      {&Session().EffectParams.OldFilm, 10},
};

QImage NoisyFrame() {
  QImage frame(1920, 1080, QImage::Format_RGB32);
  std::mt19937 gen(7);
  for (int y = 0; y < frame.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(frame.scanLine(y));
    for (int x = 0; x < frame.width(); ++x) row[x] = 0xff000000u | (gen() & 0xffffffu);
  }
  return frame;
}

TEffectEngine& Engine() {
  static TEffectEngine engine;
  static bool opened = [] {
    const QString data = QStringLiteral(VESTREL_BENCH_DATA_DIR);
    return media::LoadAVLib(data) && engine.OpenClip(data + QStringLiteral("/OldFilm.Dat"));
  }();
  (void)opened;
  return engine;
}

void BM_ApplyEffects(benchmark::State& state) {
  const EffectCase& c = kCases[state.range(0)];
  TEffectEngine& engine = Engine();
  if (c.Param == &Session().EffectParams.OldFilm) {
    if (!engine.ClipOpen()) state.SkipWithError("no old-film clip in the Data folder");
    engine.RebuildLines(c.Value, 1920);
  }
  QImage frame = NoisyFrame();
  c.Param->store(c.Value);
  for (auto _ : state) engine.Apply(frame, nullptr);
  c.Param->store(0);
  state.SetItemsProcessed(state.iterations());
  state.counters["threads"] = kThreads;  // the row loops' pool and the caller
}
BENCHMARK(BM_ApplyEffects)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
