/*
 * Checks the effects that compute a pixel from its neighbours. SplitBlur and Sharpen work in place
 * and read pixels already replaced, so their results depend on walking rows from the top and
 * pixels from the left. LiteralSplitBlur and LiteralSharpen spell out that walk, and the tests
 * demand identical bytes over many sizes and distances. Emboss is the opposite: it must behave as
 * if it read an untouched copy. Small hand-worked grids show the difference.
 */
#include <gtest/gtest.h>

#include <vector>

#include "layers/FastFX_Oxbrel.h"
#include "tests/layers/FastFXTestSupport.h"

using namespace layers;
using namespace fastfx_test;

namespace {

using Grid = std::vector<std::vector<int>>;

// A grey picture from rows of values (all three channels alike).
TFastBMP FromGrid(const Grid& g) {
  // The width comes from the first row, so the grid needs at least one row and all rows need the
  // same length.
  return MakeBmp(static_cast<int>(g[0].size()), static_cast<int>(g.size()), [&g](int x, int y, int) { return g[y][x]; });
}

void ExpectGrid(const TFastBMP& bmp, const Grid& g) {
  for (size_t y = 0; y < g.size(); ++y)
    for (size_t x = 0; x < g[y].size(); ++x)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(At(bmp, x, y, c), g[y][x]) << "pixel " << x << "," << y;
}

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// The in-place walks written out plainly, one byte at a time.
void LiteralSplitBlur(TFastBMP& b, int d) {
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x)
      for (int c = 0; c < 3; ++c) {
        // Neighbours beyond an edge are taken from the edge itself. In a corner, or at distances
        // larger than the picture, several of the four reads therefore hit the same pixel.
        const int xa = Clamp(x + d, 0, b.Width - 1), xb = Clamp(x - d, 0, b.Width - 1);
        const int ya = Clamp(y + d, 0, b.Height - 1), yb = Clamp(y - d, 0, b.Height - 1);
        // Writing straight into the picture matters, since later pixels read this value. Four
        // bytes add up to at most 1020, so the shifted sum fits a byte.
        b.Row(y)[3 * x + c] = (At(b, xa, ya, c) + At(b, xa, yb, c) + At(b, xb, ya, c) + At(b, xb, yb, c)) >> 2;
      }
}

void LiteralSharpen(TFastBMP& b, int d) {
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x)
      for (int c = 0; c < 3; ++c) {
        int s = 0;
        for (int i = -1; i <= 1; ++i)
          for (int j = -1; j <= 1; ++j)
            if (i != 0 || j != 0) s += At(b, Clamp(x + j * d, 0, b.Width - 1), Clamp(y + i * d, 0, b.Height - 1), c);
        // The weights are 256 for the centre and -16 for each of eight neighbours, together 128,
        // so a flat area keeps its value. A centre of 100 whose neighbours add up to 900 gives
        // (25600 - 14400) / 128 = 87.
        b.Row(y)[3 * x + c] = Clamp((256 * At(b, x, y, c) - 16 * s) / 128, 0, 255);
      }
}

struct Size {
  int w, h;
};
// The list has single pixels, lines and columns as well as longer rows, and the distance of 1000
// used below exceeds all of them, so both sides are then clamped.
const Size kSizes[] = {{1, 1}, {1, 7}, {9, 1}, {2, 2}, {5, 3}, {31, 23}, {64, 40}, {129, 9}, {300, 23}, {700, 13}};

}  // namespace

TEST(SplitBlur, ReadsPixelsItHasAlreadyReplaced) {
  // Row 1 gets (64 + 0 + 0 + 0) >> 2 = 16 at x = 1 and 2; row 2 then reads the
  // new row 1 and its own new left pixels: 16 >> 2 = 4, (64 + 16 + 4 + 0) >> 2 = 21,
  // (64 + 16 + 21 + 16) >> 2 = 29.
  TFastBMP bmp = FromGrid({{0, 0, 0}, {0, 0, 0}, {0, 0, 64}});
  SplitBlur(bmp, 1);
  // Reading from an untouched copy would give {0, 16, 16} in the last row.
  ExpectGrid(bmp, {{0, 0, 0}, {0, 16, 16}, {4, 21, 29}});
}

TEST(Sharpen, ReadsPixelsItHasAlreadySharpened) {
  // (256 c - 16 s) div 128 with the rows above and the pixels to the left
  // already replaced; from an untouched copy the result would be
  // {87, 135, 66, 123}, {42, 255, 1, 101}, {125, 80, 170, 78}.
  TFastBMP bmp = FromGrid({{100, 120, 90, 110}, {80, 200, 60, 100}, {120, 100, 140, 90}});
  Sharpen(bmp, 1);
  // The second pixel shows the effect of order: its row and the clamped row above both supply the
  // new 87 in place of 100. The neighbours add up to 814, giving (30720 - 13024) / 128 = 138,
  // where the old values would give 135.
  ExpectGrid(bmp, {{87, 138, 61, 131}, {43, 255, 0, 107}, {127, 83, 174, 76}});
}

TEST(NeighbourhoodEffects, LeaveAFlatPictureUnchanged) {
  for (int d : {0, 1, 3, 10, 500}) {
    TFastBMP blur = Flat(37, 21, 77), split = blur, sharp = blur;
    GaussianBlur(blur, d);
    SplitBlur(split, d);
    Sharpen(sharp, d);
    EXPECT_TRUE(SamePixels(blur, Flat(37, 21, 77))) << "GaussianBlur " << d;
    EXPECT_TRUE(SamePixels(split, Flat(37, 21, 77))) << "SplitBlur " << d;
    EXPECT_TRUE(SamePixels(sharp, Flat(37, 21, 77))) << "Sharpen " << d;
  }
}

TEST(NeighbourhoodEffects, DistanceZeroLeavesAnyPictureUnchanged) {
  const TFastBMP original = Noisy(20, 10, 31);
  TFastBMP split = original, sharp = original, blur = original;
  // At distance 0 the neighbours are the pixel itself: the blur gives 4v >> 2 = v and the
  // sharpening (256v - 128v) / 128 = v. GaussianBlur counts down from its amount to 1, so zero and
  // negative amounts run no pass.
  SplitBlur(split, 0);
  Sharpen(sharp, 0);
  GaussianBlur(blur, 0);
  GaussianBlur(blur, -4);
  EXPECT_TRUE(SamePixels(split, original));
  EXPECT_TRUE(SamePixels(sharp, original));
  EXPECT_TRUE(SamePixels(blur, original));
}

TEST(SplitBlur, FollowsTheInPlaceWalkAtEverySizeAndDistance) {
  for (const Size& s : kSizes)
    for (int d : {1, 2, 5, 40, 1000}) {
      TFastBMP ours = Noisy(s.w, s.h, 41 + d), literal = ours;
      SplitBlur(ours, d);
      LiteralSplitBlur(literal, d);
      EXPECT_TRUE(SamePixels(ours, literal)) << s.w << "x" << s.h << " d " << d << " " << FirstDifference(ours, literal);
    }
}

TEST(GaussianBlur, RunsSplitBlurFromTheAmountDownToOne) {
  const TFastBMP original = Noisy(40, 30, 51);
  TFastBMP ours = original, literal = original;
  GaussianBlur(ours, 3);
  // The passes must run from the largest distance to the smallest, because each one blurs the
  // result of the one before.
  for (int d = 3; d >= 1; --d) LiteralSplitBlur(literal, d);
  EXPECT_TRUE(SamePixels(ours, literal)) << FirstDifference(ours, literal);
}

TEST(Sharpen, FollowsTheInPlaceWalkAtEverySizeAndDistance) {
  for (const Size& s : kSizes)
    for (int d : {1, 2, 5, 40, -2}) {
      TFastBMP ours = Noisy(s.w, s.h, 61 + d), literal = ours;
      Sharpen(ours, d);
      // A negative distance counts as its absolute value; the eight offsets for -2 are those for 2
      // in another order.
      LiteralSharpen(literal, std::abs(d));
      EXPECT_TRUE(SamePixels(ours, literal)) << s.w << "x" << s.h << " d " << d << " " << FirstDifference(ours, literal);
    }
}

TEST(Emboss, FlatPictureBecomesMidGrey) {
  TFastBMP bmp = Flat(13, 9, 200);
  Emboss(bmp);
  EXPECT_TRUE(SamePixels(bmp, Flat(13, 9, 127)));
}

TEST(Emboss, PairsEachPixelWithTheOneBelowRightWithinThePicture) {
  // (c + 255 - n) shr 1: last column pairs straight down, last row to the
  // right, the bottom-right pixel with itself.
  TFastBMP bmp = FromGrid({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
  Emboss(bmp);
  // The first pixel pairs with 50, giving (10 + 255 - 50) >> 1 = 107.
  ExpectGrid(bmp, {{(10 + 255 - 50) >> 1, (20 + 255 - 60) >> 1, (30 + 255 - 60) >> 1},
                   {(40 + 255 - 80) >> 1, (50 + 255 - 90) >> 1, (60 + 255 - 90) >> 1},
                   {(70 + 255 - 80) >> 1, (80 + 255 - 90) >> 1, 127}});
}

TEST(Emboss, ReadsOnlyThePictureAsItWasBeforeTheCall) {
  for (const Size& s : {Size{1, 1}, Size{1, 5}, Size{6, 1}, Size{50, 300}, Size{640, 480}}) {
    const TFastBMP original = Noisy(s.w, s.h, 71);
    TFastBMP bmp = original;
    Emboss(bmp);
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x)
        for (int c = 0; c < 3; ++c) {
          // The partner lies to the right and below, so replacing it before this pixel is computed
          // would change the result. The sum runs from 0 to 510, so the halved value needs no
          // clamp.
          const int n = At(original, std::min(x + 1, s.w - 1), std::min(y + 1, s.h - 1), c);
          ASSERT_EQ(At(bmp, x, y, c), (At(original, x, y, c) + 255 - n) >> 1) << s.w << "x" << s.h << " " << x << "," << y;
        }
  }
}
