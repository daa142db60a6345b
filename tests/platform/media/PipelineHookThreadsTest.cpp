// The hook stage keeps a small region's work on its own thread: the shared
// pool's threads would wake for tasks of microseconds beside the encoder.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "platform/gfx/ParallelFor.h"
#include "platform/media/AVLib.h"
#include "platform/media/PipelineHook.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

using media::FramePtr;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

FramePtr Picture() {
  FramePtr frame = media::MakeFrame();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = kWidth;
  frame->height = kHeight;
  if (av::av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
  for (int p = 0; p < 3; ++p)
    std::memset(frame->data[p], 100 + p, std::size_t(frame->linesize[p]) * (p ? kHeight / 2 : kHeight));
  return frame;
}

// The threads the row loops inside the hook's drawing ran on, for a region of
// `area`.
std::set<std::thread::id> DrawingThreads(const QRect& area) {
  std::set<std::thread::id> threads;
  std::mutex lock;
  media::PipelineHook hook(
      kWidth, kHeight, AV_PIX_FMT_YUV420P, 32, {1, 25}, 0,
      [&](QImage&, std::int64_t) {
        // A layer's row loop, in tasks long enough for idle threads to take some.
        gfx::ParallelFor(64, 1, [&](int32_t, int32_t) {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          std::lock_guard<std::mutex> hold(lock);
          threads.insert(std::this_thread::get_id());
        });
      },
      [area](std::int64_t, QSize) { return std::vector<QRect>{area}; });
  std::string error;
  EXPECT_TRUE(hook.Process(Picture(), 0, error)) << error;
  return threads;
}

}  // namespace

TEST(PipelineHookThreads, ASmallRegionIsDrawnOnTheHooksThreadAlone) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  if (gfx::ParallelThreads() < 2) GTEST_SKIP() << "one core: there is no pool to keep out";
  const std::set<std::thread::id> threads = DrawingThreads(QRect(1344, 54, 400, 150));
  EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(PipelineHookThreads, TheWholePictureStillSharesItsWork) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  if (gfx::ParallelThreads() < 2) GTEST_SKIP() << "one core: there is no pool to share with";
  EXPECT_GT(DrawingThreads(QRect(0, 0, kWidth, kHeight)).size(), 1u);
}
