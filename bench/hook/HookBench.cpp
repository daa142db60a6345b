// The frame hook stage on a 1920 x 1080 4:2:0 picture: converting it for the
// hook, finding what the hook changed and writing that back, with nothing
// drawn and with a filled layer of a growing size; the whole picture handed
// to the hook, or only the layer's region.

#include <benchmark/benchmark.h>

#include <QPainter>

#include <cstdio>
#include <vector>

#include "platform/media/AVLib.h"
#include "platform/media/PipelineHook.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

media::FramePtr decodedPicture() {
  media::FramePtr frame = media::MakeFrame();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = kWidth;
  frame->height = kHeight;
  frame->colorspace = AVCOL_SPC_BT709;
  frame->color_range = AVCOL_RANGE_MPEG;
  av::av_frame_get_buffer(frame.get(), 0);
  for (int p = 0; p < 3; ++p) {
    const int h = p ? kHeight / 2 : kHeight;
    const int w = p ? kWidth / 2 : kWidth;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) frame->data[p][y * frame->linesize[p] + x] = std::uint8_t(p ? 100 + x % 50 : 16 + (x + y) % 200);
  }
  return frame;
}

media::PipelineHook::Region regionOf(const std::vector<QRect>& rects) {
  return [rects](std::int64_t, QSize) { return rects; };
}

void runStage(benchmark::State& state, const std::vector<QRect>& painted, media::PipelineHook::Region region,
              media::PipelineHook::Still still = {}) {
  if (!media::LoadAVLib(QStringLiteral(VESTREL_BENCH_DATA_DIR))) {
    state.SkipWithError("cannot load the libraries");
    return;
  }
  media::PipelineHook hook(
      kWidth, kHeight, AV_PIX_FMT_YUV420P, 32, {1, 25}, 0,
      [&painted](QImage& image, std::int64_t) {
        QPainter p(&image);
        for (const QRect& r : painted) p.fillRect(r, QColor(200, 30, 30));
      },
      std::move(region), std::move(still));
  media::FramePtr source = decodedPicture();
  for (auto _ : state) {
    std::string error;
    media::FramePtr picture(av::av_frame_clone(source.get()));
    media::FramePtr out = hook.Process(std::move(picture), 0, error);
    benchmark::DoNotOptimize(out.get());
  }
}

std::vector<QRect> layerOf(int side) {
  if (side <= 0) return {};
  return {QRect(100, 100, side, side * 9 / 16)};
}

// Argument: the layer's side in pixels (0 = nothing drawn).
void BM_HookStage(benchmark::State& state) { runStage(state, layerOf(int(state.range(0))), {}); }
BENCHMARK(BM_HookStage)->Arg(0)->Arg(160)->Arg(640)->Arg(1600)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The same layers, the hook given only the layer's rows.
void BM_HookStageRegion(benchmark::State& state) {
  const std::vector<QRect> layer = layerOf(int(state.range(0)));
  runStage(state, layer, regionOf(layer.empty() ? std::vector<QRect>{QRect(100, 100, 1, 1)} : layer));
}
BENCHMARK(BM_HookStageRegion)->Arg(0)->Arg(160)->Arg(640)->Arg(1600)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The watermark benchmark's marks: a 400 x 150 picture near the top, a text
// line near the bottom.
void BM_HookStageWatermark(benchmark::State& state) {
  const std::vector<QRect> marks{QRect(1344, 54, 400, 150), QRect(90, 860, 420, 80)};
  runStage(state, marks, regionOf(marks));
}
BENCHMARK(BM_HookStageWatermark)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The same marks told still, over a picture that does not change (a static
// background): after the first frame the drawn region is handed on again.
void BM_HookStageWatermarkStill(benchmark::State& state) {
  const std::vector<QRect> marks{QRect(1344, 54, 400, 150), QRect(90, 860, 420, 80)};
  runStage(state, marks, regionOf(marks), [](std::int64_t, std::int64_t) { return true; });
}
BENCHMARK(BM_HookStageWatermarkStill)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
