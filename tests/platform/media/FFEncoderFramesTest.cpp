// The hook path's own frame work: 4:2:0 conversion, row splitting, pooled frames.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/media/PipelineFrames.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

using media::FramePtr;

FramePtr bgraPicture(int width, int height) {
  FramePtr frame = media::MakeFrame();
  frame->format = AV_PIX_FMT_BGRA;
  frame->width = width;
  frame->height = height;
  av::av_frame_get_buffer(frame.get(), 0);
  // Smooth ramps: the libraries filter chroma over a wider window than a
  // 2x2 mean, so only smooth pictures make the two comparable.
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = frame->data[0] + y * frame->linesize[0];
    for (int x = 0; x < width; ++x) {
      row[4 * x] = std::uint8_t(40 + x * 3);
      row[4 * x + 1] = std::uint8_t(200 - y * 2);
      row[4 * x + 2] = std::uint8_t(90 + (x + y));
      row[4 * x + 3] = 255;
    }
  }
  return frame;
}

FramePtr yuvPicture(int width, int height) {
  FramePtr frame = media::MakeFrame();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = width;
  frame->height = height;
  av::av_frame_get_buffer(frame.get(), 0);
  return frame;
}

int largestDifference(const AVFrame& a, const AVFrame& b, int plane, int width, int height) {
  int largest = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      largest = std::max(largest, std::abs(a.data[plane][y * a.linesize[plane] + x] -
                                           b.data[plane][y * b.linesize[plane] + x]));
  return largest;
}

class FFEncoderFramesTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(FFEncoderFramesTest, BitmapTo420AgreesWithTheLibrariesConversion) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  const auto [width, height] = GetParam();
  FramePtr bgra = bgraPicture(width, height);
  FramePtr ours = yuvPicture(width, height);
  media::ParallelRows((height + 1) / 2, 3, [&](int begin, int end) { media::BgraToYuv420p(*bgra, *ours, begin, end); });

  FramePtr theirs = yuvPicture(width, height);
  SwsContext* sws = av::sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P,
                                       SWS_BILINEAR, nullptr, nullptr, nullptr);
  ASSERT_NE(sws, nullptr);
  av::sws_scale(sws, bgra->data, bgra->linesize, 0, height, theirs->data, theirs->linesize);
  av::sws_freeContext(sws);

  EXPECT_LE(largestDifference(*ours, *theirs, 0, width, height), 2);
  // The libraries weigh an odd last column or row their own way; compare
  // the chroma of the full 2x2 blocks.
  EXPECT_LE(largestDifference(*ours, *theirs, 1, width / 2, height / 2), 2);
  EXPECT_LE(largestDifference(*ours, *theirs, 2, width / 2, height / 2), 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FFEncoderFramesTest,
                         ::testing::Values(std::pair{64, 32}, std::pair{33, 17}, std::pair{2, 2}, std::pair{6, 3}));

TEST(FFEncoderFrames, FlatPictureOfOddSizeGivesFlatPlanesUpToItsEdges) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  constexpr int kWidth = 7;
  constexpr int kHeight = 5;
  FramePtr bgra = bgraPicture(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = bgra->data[0] + y * bgra->linesize[0] + 4 * x;
      p[0] = 40, p[1] = 80, p[2] = 200;
    }
  FramePtr yuv = yuvPicture(kWidth, kHeight);
  media::BgraToYuv420p(*bgra, *yuv, 0, (kHeight + 1) / 2);
  for (int plane = 0; plane < 3; ++plane) {
    const int w = plane ? (kWidth + 1) / 2 : kWidth;
    const int h = plane ? (kHeight + 1) / 2 : kHeight;
    const std::uint8_t first = yuv->data[plane][0];
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(yuv->data[plane][y * yuv->linesize[plane] + x], first) << plane;
  }
}

TEST(FFEncoderFrames, RowSplittingCoversEveryRowOnce) {
  for (int count : {0, 1, 7, 100, 1081}) {
    for (int parts : {1, 2, 3, 8, 2000}) {
      std::vector<std::atomic<int>> seen(static_cast<std::size_t>(count));
      media::ParallelRows(count, parts, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) ++seen[static_cast<std::size_t>(r)];
      });
      for (int r = 0; r < count; ++r) ASSERT_EQ(seen[static_cast<std::size_t>(r)], 1) << count << "/" << parts;
    }
  }
}

TEST(FFEncoderFrames, PooledFramesOutliveTheirPoolAndAreReused) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  FramePtr kept;
  {
    media::FramePool pool(AV_PIX_FMT_BGRA, 33, 17);
    FramePtr first = pool.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 33);
    EXPECT_GE(first->linesize[0], 33 * 4);
    const std::uint8_t* firstBuffer = first->data[0];
    first.reset();
    FramePtr second = pool.Get();
    EXPECT_EQ(second->data[0], firstBuffer);  // the returned buffer is handed out again
    kept = std::move(second);
  }
  kept->data[0][0] = 1;  // still valid after the pool went
  kept.reset();
}

}  // namespace
