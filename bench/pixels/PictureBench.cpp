// Picture and shape layers drawn onto a 1920 x 1080 frame, as the frame hook
// draws them. The picture is a 400 x 150 PNG with alpha: the file named by
// VESTREL_BENCH_PICTURE (compare-ffmpeg.sh hands FFmpeg the same file), else
// one written here.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "layers/ImageLayerGeometry.h"
#include "layers/ImageLayerTiles.h"
#include "layers/Layers.h"
#include "platform/gfx/FastBMPOps.h"
#include "platform/gfx/PictureLoader.h"

namespace {

// Times drawing one picture or shape layer over a single frame that lives through the whole run,
// so each draw lands on top of the earlier ones and frame setup stays outside the timed loop.
// Builders make a layer with common settings, each benchmark changes a few State fields, and a
// runner then calls Draw repeatedly with a time in microseconds. The sampler benchmark goes round
// the layer and calls the tile renderer directly. State has to be complete before any keys are
// added, since keys are copied from it.
constexpr int kW = 1920, kH = 1080;

// The fixed seed gives the same pixels on each call, so all benchmarks start from an identical
// background. Each generator value is cut to 24 bits of colour and the alpha byte is forced to
// 0xFF.
QImage NoisyFrame() {
  QImage frame(kW, kH, QImage::Format_RGB32);
  std::mt19937 gen(7);
  for (int y = 0; y < kH; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(frame.scanLine(y));
    for (int x = 0; x < kW; ++x) line[x] = 0xFF000000u | (gen() & 0xFFFFFFu);
  }
  return frame;
}

QString PicturePath() {
  // A variable that is set but empty counts as not given.
  if (const char* given = std::getenv("VESTREL_BENCH_PICTURE"); given && *given) return QString::fromLocal8Bit(given);
  // Static, so the folder and the picture in it last until the process exits; later calls find the
  // file and return the same path without painting again.
  static QTemporaryDir dir;
  const QString path = dir.filePath("picture.png");
  if (!QFile::exists(path)) {
    QImage picture(400, 150, QImage::Format_ARGB32);
    // Alpha 204 of 255 is 80% opacity; the ellipse painted below is fully opaque, so the picture
    // has both kinds of pixel.
    picture.fill(qRgba(255, 0, 0, 204));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 255, 255, 255));
    p.drawEllipse(QRectF(50, 25, 300, 100));
    p.end();
    picture.save(path);
  }
  return path;
}

// Lets unique_ptr give the layer back through Release() instead of delete.
struct LayerFree {
  void operator()(TLayer* l) const { l->Release(); }
};

std::unique_ptr<TImageLayer, LayerFree> PictureLayer() {
  std::unique_ptr<TImageLayer, LayerFree> layer(new TImageLayer({}, {}, PicturePath()));
  TMyIMAGE_LAYER& s = layer->State;
  s.Opacity = 255;
  s.WidthPercent = s.HeightPercent = 100;
  // Positions are percentages of the frame: pixel 700 of 1920 is about 36.46, and pixel 400 of
  // 1080 about 37.04. The 700.0 keeps the division in floating point.
  s.X = 700.0 * 100 / kW;
  s.Y = 400.0 * 100 / kH;
  return layer;
}

void RunPicture(benchmark::State& state, TImageLayer& layer) {
  QImage frame = NoisyFrame();
  int64_t t = 0;
  for (auto _ : state) {
    layer.Draw(frame, true, t);
    // 40,000 microseconds a step is 25 frames a second; the time grows without wrapping, and the
    // layers run here have no keys.
    t += 40'000;
  }
}

void BM_PictureLayer(benchmark::State& state) {
  auto layer = PictureLayer();
  // The argument is cast straight to the enum, so registered values must be valid blend modes.
  layer->State.BlendMode = static_cast<layers::TBlendMode>(state.range(0));
  RunPicture(state, *layer);
}

void BM_PictureLayerTurned(benchmark::State& state) {
  auto layer = PictureLayer();
  layer->State.RotationTotal = 30;
  RunPicture(state, *layer);
}

void BM_PictureLayerScaled(benchmark::State& state) {
  auto layer = PictureLayer();
  layer->State.WidthPercent = layer->State.HeightPercent = 150;
  RunPicture(state, *layer);
}

void BM_PictureLayerTiled(benchmark::State& state) {
  auto layer = PictureLayer();
  layer->State.Tile = true;
  layer->State.TileGap = 20;
  layer->State.RotationTotal = state.range(0);
  RunPicture(state, *layer);
}

// Two keys ten seconds apart: the placement and opacity (and, when `turn`
// is set, the angle) change from frame to frame.
void AddMovingKeys(TImageLayer& layer, int64_t turn) {
  for (int k = 0; k < 2; ++k) {
    // Each key starts as a copy of State, so tiling, gap and the rest carry over; changes made to
    // State afterwards don't reach the keys.
    auto key = std::make_unique<TMyIMAGE_LAYER>(layer.State);
    key->KeyTime = k * 10'000'000;
    key->X = k ? 60 : 5;
    key->Y = k ? 20 : 90;
    key->Opacity = k ? 255 : 100;
    // With a base angle of 30 and a turn of 1000 the keys hold 30 and 1030; a turn of 0 leaves
    // both at 30.
    key->RotationTotal = layer.State.RotationTotal + k * turn;
    layer.Keys.push_back(std::move(key));
  }
}

// Tiled and turned by 30 degrees; range(0): 0 still, 1 keyframed motion and
// opacity, 2 the angle keyframed as well (a new angle every frame), 3 still
// in the Multiply blend mode.
void BM_PictureLayerTiledTurned(benchmark::State& state) {
  auto layer = PictureLayer();
  layer->State.Tile = true;
  layer->State.TileGap = 20;
  layer->State.RotationTotal = 30;
  if (state.range(0) == 1 || state.range(0) == 2) AddMovingKeys(*layer, state.range(0) == 2 ? 1000 : 0);
  if (state.range(0) == 3) layer->State.BlendMode = layers::bmMultiply;
  QImage frame = NoisyFrame();
  int64_t t = 0;
  for (auto _ : state) {
    layer->Draw(frame, true, t);
    // Wraps after 250 frames, so the time runs from 0 to 9,960,000 and stays between the two keys
    // however many iterations are made.
    t = (t + 40'000) % 10'000'000;
  }
}

// The turned tiling sampled and composited onto the frame at a new angle
// each time, by one sampler. range(0): 0 best, 1 portable, 2 AVX2, 3 AVX-512
// (portable where the processor lacks it); range(1): 0 the bench picture,
// 1 noise with a grey mask (no two neighbours alike).
void BM_TiledTurnedSampler(benchmark::State& state) {
  gfx::LoadedFrame tile;
  if (state.range(1) == 0) {
    // Leaves before the timed loop, so a failed load is reported as an error and not as a timing.
    if (!gfx::LoadPictureFrame(PicturePath(), 0, tile)) return state.SkipWithError("picture not read");
  } else {
    tile.Picture.SetSize(400, 150);
    tile.Mask.SetSize(400, 150);
    std::mt19937 gen(3);
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 400; ++x) {
        for (int c = 0; c < 3; ++c) tile.Picture.Row(y)[3 * x + c] = static_cast<uint8_t>(gen());
        // One random byte fills all three mask channels of a pixel, which makes it grey; the
        // picture's channels above each get their own.
        std::fill_n(tile.Mask.Row(y) + 3 * x, 3, static_cast<uint8_t>(gen()));
      }
  }
  // The order must match the range(0) values, which index this array directly.
  const layers::TurnedSampler samplers[] = {layers::TurnedSampler::Best, layers::TurnedSampler::Portable,
                                            layers::TurnedSampler::Avx2, layers::TurnedSampler::Avx512};
  const layers::TurnedSampler sampler = samplers[state.range(0)];
  QImage frame = NoisyFrame();
  // Kept outside the loop so that every call is handed the same two bitmaps.
  gfx::TFastBMP picture, mask;
  const int side = layers::TileSquareSide(kW, kH);
  double angle = 30;
  for (auto _ : state) {
    layers::RenderTurnedTilesOnto(tile.Picture, tile.Mask, 20, side, kW / 2, kH / 2, angle, true, picture, mask,
                                  gfx::ViewOf(frame), 255, 0, sampler);
    // A tenth of a degree a frame, starting from 30, so no angle repeats between consecutive
    // frames.
    angle += 0.1;
  }
}

// The number is cast to TShapeKind; callers pass 0 to 3. Points are left for the caller to set,
// and ArrowSize is given to every shape though only the segment benchmark turns Arrow on.
std::unique_ptr<TSignLayer, LayerFree> ShapeLayer(int kind) {
  std::unique_ptr<TSignLayer, LayerFree> layer(new TSignLayer(static_cast<TShapeKind>(kind)));
  TMySign_LAYER& s = layer->State;
  s.Opacity = 204;
  s.LineWidth = 8;
  s.LineColor = 0x00FFFF;
  s.FillColor = 0xFF8800;
  s.ArrowSize = 40;
  return layer;
}

void RunShape(benchmark::State& state, TSignLayer& layer) {
  QImage frame = NoisyFrame();
  // The time stays at 0, so each iteration repeats the same drawing.
  for (auto _ : state) layer.Draw(frame, true, 0);
}

void BM_ShapeRectangle(benchmark::State& state) {
  auto layer = ShapeLayer(2);
  // Opposite corners of a 400 x 150 box at (700, 400), the size and place of the generated picture
  // when unscaled.
  layer->State.Points = {gfx::FixedPoint(700, 400), gfx::FixedPoint(1100, 550)};
  layer->State.Fill = state.range(0) != 0;
  RunShape(state, *layer);
}

void BM_ShapeCircle(benchmark::State& state) {
  auto layer = ShapeLayer(3);
  layer->State.Points = {gfx::FixedPoint(700, 400), gfx::FixedPoint(1100, 550)};
  layer->State.Fill = true;
  RunShape(state, *layer);
}

void BM_ShapeSegmentArrow(benchmark::State& state) {
  auto layer = ShapeLayer(0);
  layer->State.Points = {gfx::FixedPoint(200, 900), gfx::FixedPoint(600, 200), gfx::FixedPoint(1000, 800),
                         gfx::FixedPoint(1700, 150)};
  layer->State.Arrow = true;
  RunShape(state, *layer);
}

void BM_ShapeCurve(benchmark::State& state) {
  auto layer = ShapeLayer(1);
  layer->State.Points = {gfx::FixedPoint(200, 900), gfx::FixedPoint(600, 200), gfx::FixedPoint(1000, 800),
                         gfx::FixedPoint(1700, 150)};
  RunShape(state, *layer);
}

}  // namespace

// UseRealTime makes the library judge run length by wall time instead of the main thread's
// processor time.
BENCHMARK(BM_PictureLayer)->Arg(0)->Arg(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureLayerTurned)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureLayerScaled)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureLayerTiled)->Arg(0)->Arg(30)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureLayerTiledTurned)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseRealTime()->Unit(benchmark::kMillisecond);
// The product of the two lists gives eight runs: four samplers, each on both tile sources.
BENCHMARK(BM_TiledTurnedSampler)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapeRectangle)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapeCircle)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapeSegmentArrow)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShapeCurve)->UseRealTime()->Unit(benchmark::kMillisecond);
