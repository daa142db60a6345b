// The pixel routines on a 1920 x 1080 frame: a 400 x 150 masked picture at
// opacity 200, placed and turned by 30 degrees, and each effect's routine at
// a typical amount and at the largest its effect's value gives.

#include <benchmark/benchmark.h>

#include <random>

#include "layers/EffectTable.h"
#include "layers/FastFX_Oxbrel.h"

namespace {

using gfx::TFastBMP;

// Three random bytes per pixel. A given seed yields the same picture on each run, which keeps
// results comparable, while different seeds keep the pictures distinct.
TFastBMP NoisyBitmap(int w, int h, unsigned seed) {
  TFastBMP b(w, h);
  std::mt19937 gen(seed);
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < 3 * w; ++i) b.Row(y)[i] = static_cast<uint8_t>(gen());
  return b;
}

// A soft-edged coverage mask: opaque in the middle, fading to the border.
TFastBMP PictureMask(int w, int h) {
  TFastBMP m(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Distance to the nearest border, 0 on the outermost pixels. Times 16 and capped, that gives
      // 0 at the border, 80 five pixels in and 255 from the sixteenth on.
      const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
      for (int c = 0; c < 3; ++c) m.Row(y)[3 * x + c] = static_cast<uint8_t>(std::min(255, edge * 16));
    }
  return m;
}

// Picture and Mask must keep the same size, as the mask holds the coverage for each picture pixel.
struct Scene {
  TFastBMP Frame = NoisyBitmap(1920, 1080, 1);
  TFastBMP Picture = NoisyBitmap(400, 150, 2);
  TFastBMP Mask = PictureMask(400, 150);
};

// Built on first use, so registering the benchmarks costs no bitmaps. The callers fetch it before
// their timed loop, which keeps the building out of the results.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Leaves the whole picture inside the frame: it ends at 1100 x 550. Turned by 30 degrees it spans
// about 421 x 330, which still fits.
constexpr int kX = 700, kY = 400, kOpacity = 200;

void BM_DrawMasked(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) layers::DrawMasked(s.Picture, s.Mask, s.Frame, kX, kY, kOpacity);
}

void BM_DrawMaskedBlend(benchmark::State& state) {
  Scene& s = TheScene();
  // A copy, so that the shared Picture stays as it is for the other benchmarks.
  TFastBMP scratch = s.Picture;
  for (auto _ : state) layers::DrawMaskedBlend(scratch, s.Mask, s.Frame, kX, kY, kOpacity, state.range(0));
}

void BM_DrawMaskedRotated(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) layers::DrawMaskedRotated(s.Picture, s.Mask, s.Frame, kX, kY, kOpacity, 30, false);
}

void BM_DrawMaskedRotatedBlend(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state)
    layers::DrawMaskedRotatedBlend(s.Picture, s.Mask, s.Frame, kX, kY, kOpacity, 30, false, state.range(0));
}

void BM_MultiplyBlend(benchmark::State& state) {
  Scene& s = TheScene();
  // Full frames, so an iteration covers 2,073,600 pixels against the 60,000 of the small picture.
  TFastBMP a = NoisyBitmap(1920, 1080, 3);
  const TFastBMP b = NoisyBitmap(1920, 1080, 4);
  for (auto _ : state) layers::MultiplyBlend(s.Frame, a, b, state.range(0));
}

// Effects with one amount: name, routine, amounts (typical, largest).
struct AmountEffect {
  const char* Name;
  void (*Run)(TFastBMP&, int32_t);
  std::vector<int64_t> Amounts;
};

// These four adapt routines with other parameters to the signature in AmountEffect. Mosaic uses
// the amount for both block sides; the other three ignore it and are listed with a single dummy
// amount of 1.
void Mosaic(TFastBMP& b, int32_t size) { layers::Mosaic(b, size, size); }
void FlipHorizontal(TFastBMP& b, int32_t) { layers::FlipHorizontal(b); }
void FlipVertical(TFastBMP& b, int32_t) { layers::FlipVertical(b); }
void Emboss(TFastBMP& b, int32_t) { layers::Emboss(b); }

// Read from the effect table, so the largest case follows when a limit there changes.
int64_t Highest(TEffectId id) { return Effect(id).High; }

// Must stay above kRegistered: objects in one source file are initialised in order, and
// RegisterAll reads this table. Saturation's typical 355 is an amount of 100 plus 255.
const AmountEffect kEffects[] = {
    {"Contrast", layers::Contrast, {100, Highest(TEffectId::Contrast)}},
    {"Lightness", layers::Lightness, {100, Highest(TEffectId::Lightness)}},
    {"Saturation", layers::Saturation, {355, Highest(TEffectId::Saturation) + 255}},  // the routine takes value + 255
    {"FlipHorizontal", FlipHorizontal, {1}},
    {"FlipVertical", FlipVertical, {1}},
    {"AddColorNoise", layers::AddColorNoise, {64, Highest(TEffectId::Noise)}},
    {"GaussianBlur", layers::GaussianBlur, {3, Highest(TEffectId::Blur)}},
    {"Sharpen", layers::Sharpen, {3, Highest(TEffectId::Sharpen)}},
    {"Emboss", Emboss, {1}},
    {"Mosaic", Mosaic, {10, Highest(TEffectId::Mosaic)}},
};

// A fresh frame every iteration would measure the copy; effects that wear the
// picture down (blur, mosaic) are re-seeded between batches instead.
void RunEffect(benchmark::State& state, const AmountEffect& effect) {
  TFastBMP frame = NoisyBitmap(1920, 1080, 5);
  const TFastBMP original = frame;
  int64_t runs = 0;
  for (auto _ : state) {
    effect.Run(frame, static_cast<int32_t>(state.range(0)));
    // After runs 16, 32 and so on the picture is restored with the clock stopped, so no run starts
    // from one already processed more than 15 times.
    if (++runs % 16 == 0) {
      state.PauseTiming();
      frame = original;
      state.ResumeTiming();
    }
  }
}

int RegisterAll() {
  for (const AmountEffect& e : kEffects) {
    // The lambda runs long after this loop has ended. Its reference stays valid because it refers
    // to an element of the static table, not to a loop copy.
    auto* b = benchmark::RegisterBenchmark((std::string("BM_") + e.Name).c_str(),
                                           [&e](benchmark::State& s) { RunEffect(s, e); });
    // One benchmark per amount, which RunEffect reads back as range(0); the first blur case is
    // BM_GaussianBlur/3.
    for (int64_t a : e.Amounts) b->Arg(a);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  return 0;
}
// Exists only for its initialiser, which registers the effects before main starts.
const int kRegistered = RegisterAll();

}  // namespace

BENCHMARK(BM_DrawMasked)->Unit(benchmark::kMillisecond)->UseRealTime();
// The argument is the blend mode, passed on through range(0). UseRealTime reports by wall time,
// which also holds for work spread over several threads.
BENCHMARK(BM_DrawMaskedBlend)->Arg(layers::bmNormal)->Arg(layers::bmScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawMaskedRotated)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawMaskedRotatedBlend)->Arg(layers::bmScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MultiplyBlend)->Arg(255)->Unit(benchmark::kMillisecond)->UseRealTime();
