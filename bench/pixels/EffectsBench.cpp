// ApplyEffects on a 1920 x 1080 32-bit frame, as the frame hook passes it:
// each effect alone at a typical amount, and the old film at level 10 over
// the generated overlay clip. The "threads" counter is the number of threads
// the row loops ran on; VESTREL_BENCH_THREADS chooses it (default: one a
// core).

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdlib>
#include <random>

#include "layers/EffectEngine.h"
#include "layers/EffectTable.h"
#include "platform/gfx/ParallelFor.h"
#include "platform/media/AVLib.h"

namespace {

// Before any benchmark runs, so that the pool starts with that size.
const int32_t kThreads = [] {
  const char* chosen = std::getenv("VESTREL_BENCH_THREADS");
  return chosen ? gfx::ChooseParallelThreads(std::atoi(chosen)) : gfx::ParallelThreads();
}();

// BM_ApplyEffects/<index>: the effect of that row of the effect table at a
// typical amount, the rows compare-ffmpeg.sh names.
constexpr int32_t kTypical[kEffectKinds] = {1, 1, 100, 100, 100, 10, 3, 3, 1, 64, 10};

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
  const TEffectInfo& effect = kEffectTable[size_t(state.range(0))];
  const int32_t amount = kTypical[state.range(0)];
  TEffectEngine& engine = Engine();
  if (effect.Id == TEffectId::OldFilm) {
    if (!engine.ClipOpen()) state.SkipWithError("no old-film clip in the Data folder");
    engine.RebuildLines(amount, 1920);
  }
  QImage frame = NoisyFrame();
  TEffectValues values;
  values.*effect.Value = amount;
  for (auto _ : state) engine.Apply(values, frame, nullptr);
  state.SetItemsProcessed(state.iterations());
  state.counters["threads"] = kThreads;  // the row loops' pool and the caller
}
BENCHMARK(BM_ApplyEffects)->DenseRange(0, kEffectKinds - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
