/*
 * Pins the arithmetic of turned drawing from the inside out: which source pixel a destination
 * column reads, how four neighbours are blended, and what a whole small picture looks like after a
 * turn. The first two tests use positions and fractions that are exact in binary, so ties really
 * are ties and doubles can be compared for equality. The last one runs the complete drawing and
 * catches changes in how the steps combine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "layers/FastFX_Oxbrel.h"
#include "layers/TurnedSampling.h"

namespace {

// Keeps the destination column and the horizontal part of a sample; the single-row source in the
// test leaves nothing to tell apart vertically.
struct Seen {
  int32_t col, x, x1;
  double fx;
};

std::vector<Seen> SampleRow(const layers::TurnedMap& t, int32_t w, int32_t h, int32_t row, int32_t col0,
                            int32_t col1) {
  std::vector<Seen> seen;
  // The callback runs just for columns whose sample falls inside the source, so `seen` can be
  // shorter than the range asked for.
  layers::ForEachTurnedSample(t, w, h, row, col0, col1, [&](int32_t col, const layers::TurnedSample& p) {
    seen.push_back({col, p.X, p.X1, p.Fx});
  });
  return seen;
}

TEST(TurnedSampling, SamplesExactlyBetweenPixelsGoToTheEvenOne) {
  // No turn, the source shifted half a pixel: every sample is a tie.
  layers::TurnedMap t;
  // Column c now reads position c + 0.5. Column 1 reads 1.5, which rounds to pixel 2 and leaves
  // the fraction 1.5 - 2 = -0.5.
  t.Ox = 0.5;
  const std::vector<Seen> seen = SampleRow(t, 5, 1, 0, -2, 7);
  const std::vector<Seen> want = {
      {-1, 0, 1, -0.5},  // -0.5 rounds to 0: still inside
      {0, 0, 1, 0.5},    {1, 2, 3, -0.5}, {2, 2, 3, 0.5},
      {3, 4, 4, -0.5},  // the last column is its own right neighbour
      {4, 4, 4, 0.5},    // then 5.5 rounds to 6, outside, as -1.5 rounds to -2
  };
  // Stops the test on a wrong count, since the loop below indexes `seen` by the length of `want`.
  ASSERT_EQ(seen.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].col);
    EXPECT_EQ(seen[i].col, want[i].col);
    EXPECT_EQ(seen[i].x, want[i].x);
    EXPECT_EQ(seen[i].x1, want[i].x1);
    EXPECT_EQ(seen[i].fx, want[i].fx);
  }
}

// The fraction is measured from the nearest pixel, so it can be negative, and the blend then
// extrapolates: 0 + (255 - 0) * -0.5 = -127.5. That is why a clamp to 0..255 is needed. Blending
// goes along x in both rows first, then along y.
TEST(TurnedSampling, BilinearRoundsHalvesToEvenAndClampsOvershoot) {
  const struct {
    int32_t p00, p10, p01, p11;
    double fx, fy;
    int32_t want;
  } cases[] = {
      {0, 1, 0, 1, 0.5, 0, 0},           // 0.5
      {1, 2, 1, 2, 0.5, 0, 2},           // 1.5
      {10, 20, 30, 40, 0.25, 0.5, 22},   // 12.5 and 32.5 give 22.5
      {0, 255, 0, 255, -0.5, 0, 0},      // -127.5 before the clamp
      {255, 0, 255, 0, -0.5, 0, 255},    // 382.5 before the clamp
      {7, 9, 11, 13, 0, 0, 7},
      {200, 100, 0, 50, 0.5, 0.5, 88},   // 150 and 25 give 87.5
  };
  for (const auto& c : cases) {
    layers::TurnedSample p{0, 0, 1, 1, c.fx, c.fy};
    EXPECT_EQ(layers::TurnedBilinear(c.p00, c.p10, c.p01, c.p11, p), c.want) << c.p00 << " " << c.fx << " " << c.fy;
  }
}

// The turned drawing of a small picture at 30 degrees, pinned byte for byte.
TEST(TurnedSampling, TurnedPictureKeepsItsPixels) {
  gfx::TFastBMP src(4, 3), mask(4, 3), dst(6, 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) {
        // The sum passes 255 in the corner x = 3, y = 2, where 260 and 280 wrap to 4 and 24.
        src.Row(y)[3 * x + c] = static_cast<uint8_t>((x * 60 + c * 20 + y * 30) % 256);
        // One corner pixel is fully masked out; the others get values from 160 to 240, different
        // for each channel.
        mask.Row(y)[3 * x + c] = static_cast<uint8_t>(x == 3 && y == 2 ? 0 : 200 + x * 10 + c * 5 - y * 20);
      }
  // 18 bytes are the 6 pixels of a row. In the expected rows, the value 100 shows where this
  // background was left as it was.
  for (int y = 0; y < 5; ++y) std::fill_n(dst.Row(y), 18, uint8_t{100});
  layers::DrawMaskedRotated(src, mask, dst, 2, 1, 230, 30, false);
  const uint8_t want[5][18] = {
      {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
      {100, 100, 100, 100, 100, 100, 29, 41, 55, 100, 100, 100, 100, 100, 100, 100, 100, 100},
      {100, 100, 100, 52, 63, 74, 71, 84, 97, 95, 110, 126, 125, 142, 160, 100, 100, 100},
      {100, 100, 100, 88, 99, 110, 108, 121, 134, 134, 150, 166, 170, 188, 206, 100, 100, 100},
      {100, 100, 100, 100, 100, 100, 150, 232, 236, 100, 100, 100, 158, 133, 144, 100, 100, 100},
  };
  for (int y = 0; y < 5; ++y)
    for (int i = 0; i < 18; ++i) EXPECT_EQ(dst.Row(y)[i], want[y][i]) << "row " << y << " byte " << i;
}

}  // namespace
