// A still hook (one that draws the same at every time) on pictures whose
// region holds the same samples as the picture before: the stage hands on the
// region it drew last time without calling the hook, and every picture is
// still exactly what a fresh stage makes of it.

#include <QPainter>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/media/AVLib.h"
#include "platform/media/PipelineHook.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

using media::FramePtr;

constexpr int kWidth = 320;
constexpr int kHeight = 181;  // odd: the last chroma row covers one row
const QRect kMark(41, 100, 90, 81);  // reaches the bottom edge

// Samples that differ from their neighbours; `seed` picks the pattern.
FramePtr Picture(std::uint32_t seed, AVPixelFormat format = AV_PIX_FMT_YUV420P) {
  FramePtr frame = media::MakeFrame();
  frame->format = format;
  frame->width = kWidth;
  frame->height = kHeight;
  frame->colorspace = AVCOL_SPC_BT709;
  frame->color_range = AVCOL_RANGE_MPEG;
  if (av::av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
  for (int p = 0; p < 3; ++p) {
    const int rows = p ? (kHeight + 1) / 2 : kHeight;
    for (int i = 0; i < rows * frame->linesize[p]; ++i) {
      seed = seed * 1103515245 + 12345;
      frame->data[p][i] = std::uint8_t(30 + (seed >> 16) % 190);
    }
  }
  return frame;
}

FramePtr Clone(const FramePtr& frame) { return FramePtr(av::av_frame_clone(frame.get())); }

// The decoder keeps its own reference, so the stage must copy before it writes.
struct Held {
  FramePtr picture;
  FramePtr decoderRef;
};
Held Decoded(const FramePtr& frame) {
  FramePtr copy = media::MakeFrame();
  copy->format = frame->format;
  copy->width = frame->width;
  copy->height = frame->height;
  av::av_frame_get_buffer(copy.get(), 0);
  av::av_frame_copy(copy.get(), frame.get());
  av::av_frame_copy_props(copy.get(), frame.get());
  return {Clone(copy), std::move(copy)};
}

bool SamePicture(const AVFrame& a, const AVFrame& b) {
  for (int p = 0; p < 3; ++p) {
    const int rows = p ? (kHeight + 1) / 2 : kHeight;
    const int bytes = p ? (kWidth + 1) / 2 : kWidth;
    for (int y = 0; y < rows; ++y)
      if (std::memcmp(a.data[p] + y * a.linesize[p], b.data[p] + y * b.linesize[p], std::size_t(bytes)) != 0)
        return false;
  }
  return true;
}

// A half-transparent mark: what it leaves depends on the pixels under it.
void Paint(QImage& image) { QPainter(&image).fillRect(kMark, QColor(250, 240, 10, 120)); }

struct Stage {
  int calls = 0;
  bool still = true;
  std::vector<QRect> region{kMark};
  media::PipelineHook hook;
  explicit Stage(AVPixelFormat format = AV_PIX_FMT_YUV420P)
      : hook(
            kWidth, kHeight, format, 32, {1, 25}, 0,
            [this](QImage& image, std::int64_t) {
              ++calls;
              Paint(image);
            },
            [this](std::int64_t, QSize) { return region; }, [this](std::int64_t, std::int64_t) { return still; }) {}

  FramePtr Pass(const FramePtr& source, std::int64_t time) {
    Held held = Decoded(source);
    std::string error;
    FramePtr out = hook.Process(std::move(held.picture), time, error);
    EXPECT_TRUE(out) << error;
    EXPECT_TRUE(SamePicture(*held.decoderRef, *source)) << "the decoder's picture was written";
    return out;
  }
};

// What a stage that never reuses makes of `source`.
FramePtr Fresh(const FramePtr& source, AVPixelFormat format = AV_PIX_FMT_YUV420P) {
  Stage fresh(format);
  fresh.still = false;
  return fresh.Pass(source, 0);
}

// `source` with the samples of the picture outside the mark's blocks taken from `other`.
FramePtr OutsideFrom(const FramePtr& source, const FramePtr& other) {
  FramePtr mixed = Picture(0);
  av::av_frame_copy(mixed.get(), other.get());
  const QRect blocks(kMark.left() & ~1, kMark.top() & ~1, kMark.width() + 2, kMark.height() + 2);
  for (int p = 0; p < 3; ++p) {
    const int s = p ? 1 : 0;
    for (int y = blocks.top() >> s; y < std::min((blocks.bottom() + 1) >> s, p ? (kHeight + 1) / 2 : kHeight); ++y)
      std::memcpy(mixed->data[p] + y * mixed->linesize[p] + (blocks.left() >> s),
                  source->data[p] + y * source->linesize[p] + (blocks.left() >> s),
                  std::size_t(std::min(blocks.width() >> s, (p ? (kWidth + 1) / 2 : kWidth) - (blocks.left() >> s))));
  }
  return mixed;
}

}  // namespace

TEST(PipelineHookStill, TheSameRegionIsHandedOnWithoutCallingTheHook) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  const FramePtr a = Picture(1);
  Stage stage;
  const FramePtr first = stage.Pass(a, 0);
  const FramePtr second = stage.Pass(a, 40000);
  EXPECT_EQ(stage.calls, 1);
  EXPECT_TRUE(SamePicture(*second, *Fresh(a)));
  EXPECT_TRUE(SamePicture(*first, *second));
}

TEST(PipelineHookStill, PixelsOutsideTheRegionComeFromTheNewPicture) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  const FramePtr a = Picture(1);
  const FramePtr b = OutsideFrom(a, Picture(2));
  Stage stage;
  stage.Pass(a, 0);
  const FramePtr out = stage.Pass(b, 40000);
  EXPECT_EQ(stage.calls, 1) << "the region's samples are a's";
  EXPECT_TRUE(SamePicture(*out, *Fresh(b)));
}

TEST(PipelineHookStill, TheHookDrawsAgainWhenAnythingItDependsOnChanged) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  struct Case {
    const char* name;
    void (*change)(Stage&, FramePtr&);
  } const cases[] = {
      {"a sample inside the region", [](Stage&, FramePtr& f) { f->data[0][(kMark.top() + 3) * f->linesize[0] + kMark.left() + 5] ^= 1; }},
      {"a chroma sample of the region's last row",
       [](Stage&, FramePtr& f) { f->data[2][(kHeight / 2) * f->linesize[2] + kMark.left() / 2 + 3] ^= 1; }},
      {"the colour range", [](Stage&, FramePtr& f) { f->color_range = AVCOL_RANGE_JPEG; }},
      {"the hook is not still", [](Stage& s, FramePtr&) { s.still = false; }},
      {"the region", [](Stage& s, FramePtr&) { s.region = {kMark.adjusted(0, -2, 0, 0)}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FramePtr a = Picture(1);
    FramePtr b = Picture(1);
    Stage stage;
    stage.Pass(a, 0);
    c.change(stage, b);
    const FramePtr out = stage.Pass(b, 40000);
    EXPECT_EQ(stage.calls, 2);
    stage.still = false;
    EXPECT_TRUE(SamePicture(*out, *Fresh(b)));
  }
}

TEST(PipelineHookStill, OnlyFourTwoZeroPicturesAreKept) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  const FramePtr a = Picture(1, AV_PIX_FMT_YUV444P);
  Stage stage(AV_PIX_FMT_YUV444P);
  stage.Pass(a, 0);
  stage.Pass(a, 40000);
  EXPECT_EQ(stage.calls, 2);
}
