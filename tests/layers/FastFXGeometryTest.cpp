/*
 * Checks the in-place flips and the mosaic against positions computed from a copy taken before the
 * call. The flips are compared pixel by pixel with their mirrored place and then undone by a
 * second call. For the mosaic, small cases use sample positions written out by hand, and MosaicOf
 * supplies the expected picture for a wider range of block sizes.
 */
#include <gtest/gtest.h>

#include "layers/FastFX_Oxbrel.h"
#include "tests/layers/FastFXTestSupport.h"

using namespace layers;
using namespace fastfx_test;

TEST(Flips, MirrorPixelsWithinRowsAndRowsWithinThePicture) {
  const TFastBMP original = Noisy(7, 4, 81);
  TFastBMP mirrored = original, flipped = original;
  FlipHorizontal(mirrored);
  FlipVertical(flipped);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x)
      for (int c = 0; c < 3; ++c) {
        // In a row of 7, column 0 takes column 6 and column 3 keeps its own pixel; channels keep
        // their order inside the pixel.
        ASSERT_EQ(At(mirrored, x, y, c), At(original, 6 - x, y, c));
        ASSERT_EQ(At(flipped, x, y, c), At(original, x, 3 - y, c));
      }
}

TEST(Flips, TwiceGiveBackThePicture) {
  // Odd and even sizes are mixed because an odd width or height has a middle column or row without
  // a partner.
  for (auto [w, h] : {std::pair{1, 1}, {2, 3}, {5, 5}, {640, 361}}) {
    const TFastBMP original = Noisy(w, h, 82);
    TFastBMP a = original, b = original;
    FlipHorizontal(a);
    FlipHorizontal(a);
    FlipVertical(b);
    FlipVertical(b);
    EXPECT_TRUE(SamePixels(a, original)) << w << "x" << h;
    EXPECT_TRUE(SamePixels(b, original)) << w << "x" << h;
  }
}

TEST(Flips, OnePixelWideOrHighChangesNothing) {
  const TFastBMP column = Noisy(1, 6, 83), row = Noisy(6, 1, 84);
  TFastBMP c = column, r = row;
  FlipHorizontal(c);
  FlipVertical(r);
  EXPECT_TRUE(SamePixels(c, column));
  EXPECT_TRUE(SamePixels(r, row));
}

namespace {

// Block (bx, by) takes the colour of (bx + ceil(xs / 2), by + ceil(ys / 2)),
// each limited to the picture, from the picture before the call.
TFastBMP MosaicOf(const TFastBMP& original, int xs, int ys) {
  TFastBMP out = original;
  for (int y = 0; y < original.Height; ++y)
    for (int x = 0; x < original.Width; ++x) {
      // For x = 5 and blocks of 4 the block starts at 4 and the sample is at 4 + 2 = 6. A block of
      // 2147483647 would overflow at xs + 1 in 32 bits, hence the 64-bit sum.
      const int64_t sx = std::min<int64_t>(x / xs * xs + (int64_t{xs} + 1) / 2, original.Width - 1);
      const int64_t sy = std::min<int64_t>(y / ys * ys + (int64_t{ys} + 1) / 2, original.Height - 1);
      for (int c = 0; c < 3; ++c) out.Row(y)[3 * x + c] = At(original, sx, sy, c);
    }
  return out;
}

}  // namespace

TEST(Mosaic, SizeOneShiftsUpAndLeftRepeatingTheLastColumnAndRow) {
  const TFastBMP original = Noisy(6, 5, 91);
  TFastBMP bmp = original;
  // A block of one pixel samples (1 + 1) / 2 = 1 further on, which lies in the next block. Larger
  // blocks have their sample inside themselves, unless the limit moves it.
  Mosaic(bmp, 1, 1);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(At(bmp, x, y, c), At(original, std::min(x + 1, 5), std::min(y + 1, 4), c));
}

TEST(Mosaic, TenRowsInBlocksOfFourGiveBlockRowsOfFourFourAndTwo) {
  const TFastBMP original = Noisy(10, 10, 92);
  TFastBMP bmp = original;
  Mosaic(bmp, 4, 4);
  // The last block starts at 8, and its sample at 8 + 2 = 10 is limited to 9, the last row or
  // column.
  const int sampleRow[] = {2, 2, 2, 2, 6, 6, 6, 6, 9, 9};
  const int sampleCol[] = {2, 2, 2, 2, 6, 6, 6, 6, 9, 9};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(At(bmp, x, y, c), At(original, sampleCol[x], sampleRow[y], c)) << x << "," << y;
}

TEST(Mosaic, LargerThanThePictureFillsItWithOneColour) {
  const TFastBMP original = Noisy(10, 8, 93);
  TFastBMP bmp = original;
  Mosaic(bmp, 100, 100);
  // Half of 100 is far past both edges, so the limit picks the bottom-right pixel (9, 7) for the
  // single block.
  EXPECT_TRUE(SamePixels(bmp, MakeBmp(10, 8, [&](int, int, int c) { return At(original, 9, 7, c); })));
}

TEST(Mosaic, BlocksOfAnySizeTakeTheirSampleFromThePictureBeforeTheCall) {
  struct Case {
    int w, h, xs, ys;
  } cases[] = {{10, 10, 3, 5}, {33, 17, 2, 1}, {33, 17, 1, 2}, {640, 480, 7, 3}, {640, 480, 1, 1}, {5, 400, 2, 9},
               {640, 480, 100, 100}, {3, 3, 2147483647, 2147483647}};
  for (const Case& c : cases) {
    const TFastBMP original = Noisy(c.w, c.h, 94);
    TFastBMP bmp = original;
    // The picture is both input and output, so a sample must be read before its own pixel is
    // overwritten. MosaicOf avoids the question by reading from the copy.
    Mosaic(bmp, c.xs, c.ys);
    const TFastBMP expected = MosaicOf(original, c.xs, c.ys);
    EXPECT_TRUE(SamePixels(bmp, expected)) << c.w << "x" << c.h << " blocks " << c.xs << "x" << c.ys << " "
                                           << FirstDifference(bmp, expected);
  }
}

TEST(Mosaic, SizesBelowOneChangeNothing) {
  const TFastBMP original = Noisy(8, 8, 95);
  // One size below one is enough to stop the call, even when the other is a usable 4.
  for (auto [xs, ys] : {std::pair{0, 4}, {4, 0}, {-3, -3}}) {
    TFastBMP bmp = original;
    Mosaic(bmp, xs, ys);
    EXPECT_TRUE(SamePixels(bmp, original)) << xs << "," << ys;
  }
}
