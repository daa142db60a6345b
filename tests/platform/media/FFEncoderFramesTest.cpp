// The hook path's own frame work: row splitting, pooled frames.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/media/PipelineFrames.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

using media::FramePtr;

// Checks two helpers of the frame path on their own, without running a conversion: that
// ParallelRows hands out each row exactly once, and that FramePool recycles buffers yet lets a
// frame live longer than the pool. The counters are atomic because the ranges may be handled on
// several threads. The row counts include 0 and the part counts go far beyond the rows, so empty
// shares are covered too.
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
    // The inner block destroys the pool while a frame taken from it is still held.
    media::FramePool pool(AV_PIX_FMT_BGRA, 33, 17);
    FramePtr first = pool.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, 33);
    // At least 132 bytes: a row may be padded for alignment, so equality would be too strict.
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
