// The hook path's own frame work: row splitting, pooled frames, finding what
// the hook changed.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/media/HookChanges.h"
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

struct ChangeCase {
  const char* name;
  int width, height, blockWidth, blockHeight;
  int x, y;  // the one pixel changed
  int band;  // where it shows: the band and the block-aligned columns
  std::pair<int, int> columns;
};

TEST(FFEncoderFrames, OneChangedPixelMarksExactlyItsBlock) {
  const ChangeCase cases[] = {
      {"FirstPixel", 64, 32, 2, 2, 0, 0, 0, {0, 2}},
      {"LastPixelOfOddSize", 33, 17, 2, 2, 32, 16, 8, {32, 33}},
      {"LastPixelOfOddWidth422", 35, 9, 2, 1, 34, 4, 4, {34, 35}},
      {"FirstPixelOfTheLastRowOfOddSize", 33, 17, 2, 2, 0, 16, 8, {0, 2}},  // the row's padding changed too
      {"LastBlockTwoPixelsWide", 38, 10, 4, 4, 37, 9, 2, {36, 38}},
      {"Middle422", 40, 10, 2, 1, 17, 5, 5, {16, 18}},
      {"Middle444", 40, 10, 1, 1, 17, 5, 5, {17, 18}},
      {"Middle410", 40, 16, 4, 4, 9, 13, 3, {8, 12}},
  };
  for (const ChangeCase& c : cases) {
    for (int bytes : {3, 4}) {
      const int stride = c.width * bytes + 8;  // rows padded, as pool frames are
      std::vector<std::uint8_t> untouched(std::size_t(stride) * c.height, 7);
      std::vector<std::uint8_t> painted = untouched;
      painted[std::size_t(c.y) * stride + std::size_t(c.x) * bytes + 1] = 8;
      painted[std::size_t(c.height - 1) * stride + std::size_t(c.width) * bytes] = 99;  // padding is not picture
      const media::HookChanges changes = media::FindHookChanges(
          {painted.data(), stride}, {untouched.data(), stride}, c.width, c.height, bytes, c.blockWidth, c.blockHeight);
      ASSERT_EQ(int(changes.bands.size()), (c.height + c.blockHeight - 1) / c.blockHeight) << c.name;
      for (int band = 0; band < int(changes.bands.size()); ++band) {
        const auto expected = band == c.band ? std::vector<std::pair<int, int>>{c.columns}
                                             : std::vector<std::pair<int, int>>{};
        EXPECT_EQ(changes.bands[band], expected) << c.name << " band " << band << ", " << bytes << " bytes";
      }
      EXPECT_TRUE(changes.Any());
      const media::HookChanges none = media::FindHookChanges(
          {untouched.data(), stride}, {untouched.data(), stride}, c.width, c.height, bytes, c.blockWidth, c.blockHeight);
      EXPECT_FALSE(none.Any()) << c.name;
    }
  }
}

// Bands of spans with other columns, compared one after another: each band
// shows only what changed within its own span.
TEST(FFEncoderFrames, SpansOfOtherColumnsShowOnlyTheirOwnChanges) {
  const int width = 64, height = 16, bytes = 4, stride = width * bytes;
  std::vector<std::uint8_t> untouched(std::size_t(stride) * height, 7);
  std::vector<std::uint8_t> painted = untouched;
  const auto change = [&](int x, int y) { painted[std::size_t(y) * stride + std::size_t(x) * bytes] = 9; };
  change(50, 1);  // wide span, band 0
  change(10, 3);  // wide span, band 1
  change(50, 9);  // right of the narrow span: not looked at
  change(20, 9);  // narrow span, band 4
  const std::vector<media::RowSpan> spans{{0, 4, 0, 64}, {8, 12, 16, 32}};
  const media::HookChanges changes = media::FindHookChanges({painted.data(), stride}, {untouched.data(), stride},
                                                            width, height, bytes, 2, 2, spans);
  using Runs = std::vector<std::pair<int, int>>;
  const Runs expected[] = {{{50, 52}}, {{10, 12}}, {}, {}, {{20, 22}}, {}, {}, {}};
  ASSERT_EQ(changes.bands.size(), std::size(expected));
  for (std::size_t band = 0; band < changes.bands.size(); ++band)
    EXPECT_EQ(changes.bands[band], expected[band]) << "band " << band;
}

}  // namespace
