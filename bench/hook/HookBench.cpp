// The frame hook stage on a 1920 x 1080 4:2:0 picture: converting it for the
// hook, finding what the hook changed and writing that back, with nothing
// drawn and with a filled layer of a growing size.

#include <benchmark/benchmark.h>

#include <QPainter>

#include <cstdio>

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

// Argument: the layer's side in pixels (0 = nothing drawn).
void BM_HookStage(benchmark::State& state) {
  if (!media::LoadAVLib(QStringLiteral(VESTREL_BENCH_DATA_DIR))) {
    state.SkipWithError("cannot load the libraries");
    return;
  }
  const int side = static_cast<int>(state.range(0));
  media::PipelineHook hook(kWidth, kHeight, AV_PIX_FMT_YUV420P, 32, {1, 25}, 0, [side](QImage& image, std::int64_t) {
    if (side > 0) QPainter(&image).fillRect(QRect(100, 100, side, side * 9 / 16), QColor(200, 30, 30));
  });
  media::FramePtr source = decodedPicture();
  for (auto _ : state) {
    std::string error;
    media::FramePtr picture(av::av_frame_clone(source.get()));
    media::FramePtr out = hook.Process(std::move(picture), 0, error);
    benchmark::DoNotOptimize(out.get());
  }
}
BENCHMARK(BM_HookStage)->Arg(0)->Arg(160)->Arg(640)->Arg(1600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
