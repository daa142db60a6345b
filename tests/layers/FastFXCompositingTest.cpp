/*
 * Checks the masked drawing routines byte for byte, on single pixels worked by hand and over whole
 * bitmaps. Expected bytes mostly come from CompositeByTable reading the product table through
 * Table, so the first two tests, which compare that table with plain arithmetic, carry the others.
 * Turned pictures are compared with RotatedReference, a slow mapping of each frame pixel back into
 * the source. The routines write into the destination, and DrawMaskedBlend into the source as
 * well, so tests that compute from the old bytes keep an untouched copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "layers/FastFX_Oxbrel.h"
#include "tests/layers/FastFXTestSupport.h"

using namespace layers;
using namespace fastfx_test;

namespace {

// The second index runs from -255 to 255 and is stored from column 0: Table(1, -1) reads column
// 254.
int32_t Table(int i, int j) { return ProductTable()[i][j + 255]; }

// One pixel of each bitmap: source s, mask m, destination d on every channel.
int CompositeOne(int s, int d, int m, int opacity) {
  TFastBMP src = Flat(1, 1, s), mask = Flat(1, 1, m), dst = Flat(1, 1, d);
  DrawMasked(src, mask, dst, 0, 0, opacity);
  return At(dst, 0, 0, 0);
}

}  // namespace

// An entry is i * j taken as an unsigned 32-bit number and shifted right by 8, so a negative
// product leaves a large positive entry. Only the low byte has to act as the signed quotient
// rounded down: for 1 and -1 that is -1, or 255 as a byte, and 0xFFFFFF ends in 255 too.
TEST(ProductTable, HoldsShiftedProductsAsUnsigned) {
  EXPECT_EQ(Table(0, 0), 0);
  EXPECT_EQ(Table(255, 255), 254);
  EXPECT_EQ(Table(1, 255), 0);
  EXPECT_EQ(Table(1, -1), 0x00FFFFFF);  // -1 shifted as unsigned
  EXPECT_EQ(Table(255, -255), static_cast<int32_t>(static_cast<uint32_t>(-65025) >> 8));
  for (int i = 0; i <= 255; ++i)
    for (int j = -255; j <= 255; ++j)
      ASSERT_EQ(Table(i, j) & 0xFF, static_cast<int>(std::floor(i * j / 256.0)) & 0xFF) << i << " " << j;
}

TEST(ProductTable, BuildFillsACallersTable) {
  auto own = std::make_unique<TProductTable>();
  // The filler makes an entry that the build skips show up in the final comparison with the shared
  // table.
  for (auto& row : *own) row.fill(0x5A5A5A5A);
  BuildProductTable(*own);
  const auto at = [&](int i, int j) { return (*own)[i][j + 255]; };
  // Worked by hand: a negative product wraps to 2^32 + i * j before the shift.
  EXPECT_EQ(at(0, -255), 0);
  EXPECT_EQ(at(255, 255), 254);        // 65025 / 256
  EXPECT_EQ(at(128, 2), 1);
  EXPECT_EQ(at(1, -1), 0xFFFFFF);      // (2^32 - 1) / 256
  EXPECT_EQ(at(255, -255), 0xFFFF01);  // (2^32 - 65025) / 256
  EXPECT_EQ(at(128, -1), 0xFFFFFF);    // (2^32 - 128) / 256
  for (int i : {0, 1, 127, 128, 254, 255})
    for (int j : {-255, -254, -1, 0, 1, 254, 255}) {
      const int64_t product = int64_t{i} * j;
      const int64_t expected = (product < 0 ? product + (int64_t{1} << 32) : product) / 256;
      EXPECT_EQ(at(i, j), expected) << i << " " << j;
    }
  EXPECT_EQ(*own, ProductTable());
}

TEST(DrawMasked, CompositesEveryByteAsTheProductTableSays) {
  // Source byte = column, destination byte = row: every (s, d) pair per mask value.
  const TFastBMP src = MakeBmp(256, 256, [](int x, int, int) { return x; });
  const TFastBMP before = MakeBmp(256, 256, [](int, int y, int) { return y; });
  // Steps of 3 reach both ends, 0 and 255, and keep the run to 86 masks of 65536 pairs each.
  for (int m = 0; m <= 255; m += 3) {
    TFastBMP dst = before;
    DrawMasked(src, Flat(256, 256, m), dst, 0, 0, 255);
    for (int d = 0; d < 256; ++d)
      for (int s = 0; s < 256; ++s)
        ASSERT_EQ(At(dst, s, d, 1), CompositeByTable(Table, s, d, m, 255)) << "s=" << s << " d=" << d << " m=" << m;
  }
}

// The coverage is the mask byte less (255 - opacity), not below 0, and the result is d plus
// coverage * (s - d) / 256 rounded down. For s 200, d 100, mask 200 and opacity 200 the coverage
// is 145, 14500 / 256 gives 56 and the result is 156. Rounding down is also why 0 over 255 reaches
// 0 under full coverage: -65025 / 256 becomes -255.
TEST(DrawMasked, SingleByteCases) {
  struct Case {
    int s, d, m, opacity, expected;
  } cases[] = {
      {255, 0, 255, 255, 254},  // full coverage does not quite copy
      {0, 255, 255, 255, 0},   {200, 100, 255, 255, 199}, {200, 100, 255, 0, 100},
      {200, 100, 0, 255, 100}, {200, 100, 100, 128, 100},  // opacity is subtracted from the mask
      {200, 100, 200, 200, 100 + (145 * 100) / 256},      {0, 200, 128, 255, 200 - (128 * 200 + 255) / 256},
      {200, 100, 255, 1000, 199},  // opacity above 255 counts as 255
      {200, 100, 255, -40, 100},   // below 0 as 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompositeOne(c.s, c.d, c.m, c.opacity), c.expected)
        << "s=" << c.s << " d=" << c.d << " m=" << c.m << " opacity=" << c.opacity;
}

TEST(DrawMasked, EachChannelUsesItsOwnMaskByte) {
  TFastBMP src = Flat(1, 1, 200), dst = Flat(1, 1, 0);
  TFastBMP mask = MakeBmp(1, 1, [](int, int, int c) { return c == 1 ? 255 : 0; });
  DrawMasked(src, mask, dst, 0, 0, 255);
  EXPECT_EQ(At(dst, 0, 0, 0), 0);
  EXPECT_EQ(At(dst, 0, 0, 1), 199);
  EXPECT_EQ(At(dst, 0, 0, 2), 0);
}

// The positions hang over the edges, touch one from outside, as (10, 0) and (-7, 0) do, or lie far
// away. The last two have a coordinate within 48 of the int limits, where adding a bitmap size
// still fits but little more does. Bytes outside the overlap must stay as they were.
TEST(DrawMasked, ClipsToTheDestinationAtAnyPosition) {
  const TFastBMP src = Noisy(7, 5, 1);
  const TFastBMP mask = Noisy(7, 5, 2);
  const TFastBMP before = Noisy(10, 6, 3);
  struct Pos {
    int x, y;
  } positions[] = {{0, 0}, {-3, -2}, {6, 4}, {9, 5}, {-6, 3}, {10, 0}, {0, 6}, {-7, 0}, {0, -5}, {-100, -100},
                   {2147483600, 1}, {-2147483600, -2147483600}};
  for (const Pos& p : positions) {
    TFastBMP dst = before;
    DrawMasked(src, mask, dst, p.x, p.y, 230);
    for (int y = 0; y < dst.Height; ++y)
      for (int x = 0; x < dst.Width; ++x)
        for (int c = 0; c < 3; ++c) {
          const int64_t sx = int64_t{x} - p.x, sy = int64_t{y} - p.y;
          const bool inside = sx >= 0 && sx < src.Width && sy >= 0 && sy < src.Height;
          const int expected = inside ? CompositeByTable(Table, At(src, sx, sy, c), At(before, x, y, c),
                                                         At(mask, sx, sy, c), 230)
                                      : At(before, x, y, c);
          ASSERT_EQ(At(dst, x, y, c), expected) << "at " << p.x << "," << p.y << " pixel " << x << "," << y;
        }
  }
}

// Source pixels beyond the 3 x 2 mask count as uncovered, so with the source placed at (1, 1) only
// columns 1 to 3 and rows 1 to 2 change, to 254.
TEST(DrawMasked, ReadsASmallerMaskOnlyWhereItExists) {
  const TFastBMP src = Flat(6, 4, 255);
  const TFastBMP mask = Flat(3, 2, 255);
  TFastBMP dst = Flat(8, 8, 0);
  DrawMasked(src, mask, dst, 1, 1, 255);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(At(dst, x, y, 0), (x >= 1 && x < 4 && y >= 1 && y < 3) ? 254 : 0) << x << "," << y;
}

TEST(DrawMasked, EmptyBitmapsChangeNothing) {
  TFastBMP empty, dst = Flat(4, 4, 9);
  const TFastBMP src = Flat(2, 2, 200);
  DrawMasked(empty, empty, dst, 0, 0, 255);
  DrawMasked(src, empty, dst, 0, 0, 255);
  DrawMaskedRotated(src, empty, dst, 0, 0, 255, 30, false);
  EXPECT_TRUE(SamePixels(dst, Flat(4, 4, 9)));
  DrawMasked(src, src, empty, 0, 0, 255);
}

// The source byte is replaced by the blended one, which is then composited, so both bitmaps are
// checked. Two results are easy to misjudge: exclusion of 255 and 255 is 510 - (65025 >> 7) = 2,
// not 0, and the unknown modes 9 and -1 leave the source byte as it is.
TEST(DrawMaskedBlend, ModesGiveTheirBlendedByte) {
  struct Case {
    int mode, s, d, blended;
  } cases[] = {
      {bmNormal, 90, 200, 90},       {bmLinearDodge, 200, 100, 255}, {bmLinearDodge, 20, 100, 120},
      {bmLinearBurn, 100, 100, 0},   {bmLinearBurn, 200, 100, 45},  {bmMultiply, 200, 100, 78},
      {bmMultiply, 255, 255, 255},   {bmScreen, 255, 37, 255},      {bmScreen, 100, 100, 161},
      {bmLighten, 90, 200, 200},     {bmDarken, 90, 200, 90},       {bmExclusion, 255, 255, 2},
      {bmExclusion, 100, 50, 111},   {bmDifference, 90, 200, 110},  {bmDifference, 200, 90, 110},
      {9, 90, 200, 90},              {-1, 90, 200, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " s " + std::to_string(c.s) + " d " + std::to_string(c.d));
    EXPECT_EQ(BlendByte(c.mode, c.s, c.d), c.blended);
    TFastBMP src = Flat(1, 1, c.s), dst = Flat(1, 1, c.d);
    DrawMaskedBlend(src, Flat(1, 1, 255), dst, 0, 0, 255, c.mode);
    EXPECT_EQ(At(src, 0, 0, 0), c.blended);
    EXPECT_EQ(At(dst, 0, 0, 0), CompositeByTable(Table, c.blended, c.d, 255, 255));
  }
}

TEST(DrawMaskedBlend, StoresBlendedBytesOnlyWhereTheSourceOverlaps) {
  TFastBMP src = Noisy(6, 5, 4);
  const TFastBMP original = src;
  const TFastBMP before = Noisy(5, 4, 5);
  TFastBMP dst = before;
  DrawMaskedBlend(src, Flat(6, 5, 180), dst, -2, 1, 255, bmMultiply);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x)
      for (int c = 0; c < 3; ++c) {
        // At (-2, 1) source columns 0 and 1 fall left of the frame and rows 3 and 4 below it;
        // those bytes must keep their values. No row can lie above the frame, so dy needs no lower
        // bound.
        const int dx = x - 2, dy = y + 1;
        const bool overlaps = dx >= 0 && dx < 5 && dy < 4;
        const int s = At(original, x, y, c);
        const int expected = overlaps ? s * At(before, dx, dy, c) / 255 : s;
        ASSERT_EQ(At(src, x, y, c), expected) << x << "," << y;
        if (overlaps) {
          ASSERT_EQ(At(dst, dx, dy, c), CompositeByTable(Table, expected, At(before, dx, dy, c), 180, 255));
        }
      }
}

TEST(DrawMaskedBlend, EveryModeOnEveryPairOfBytes) {
  // Each mode is checked against its formula over all (s, d) pairs.
  auto formula = [](int mode, int s, int d) {
    switch (mode) {
      case 1: return std::min(s + d, 255);
      case 2: return std::max(s + d - 255, 0);
      case 3: return s * d / 255;
      case 4: return s + d - s * d / 255;
      case 5: return std::max(s, d);
      case 6: return std::min(s, d);
      case 7: return s + d - ((s * d) >> 7);
      case 8: return std::abs(s - d);
      default: return s;
    }
  };
  const TFastBMP before = MakeBmp(256, 256, [](int, int y, int) { return y; });
  for (int mode = -1; mode <= 9; ++mode) {
    // The source is made anew for each mode, because the call overwrites it with blended bytes.
    TFastBMP src = MakeBmp(256, 256, [](int x, int, int) { return x; });
    TFastBMP dst = before;
    DrawMaskedBlend(src, Flat(256, 256, 240), dst, 0, 0, 250, mode);
    for (int d = 0; d < 256; ++d)
      for (int s = 0; s < 256; ++s) {
        const int b = formula(mode, s, d);
        ASSERT_EQ(At(src, s, d, 2), b) << "mode " << mode << " s " << s << " d " << d;
        ASSERT_EQ(At(dst, s, d, 2), CompositeByTable(Table, b, d, 240, 250)) << "mode " << mode;
      }
  }
}

// ---- rotated drawing ----

namespace {

// A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0, so a position half
// a pixel before the source still counts as its first pixel.
long double RoundHalfEven(long double v) {
  const long double f = std::floor(v);
  const long double r = v - f;
  if (r < 0.5L) return f;
  if (r > 0.5L) return f + 1;
  return std::fmod(f, 2.0L) == 0 ? f : f + 1;
}

// Every destination pixel mapped back into the source, in extended precision.
TFastBMP RotatedReference(const TFastBMP& src, const TFastBMP& mask, const TFastBMP& before, int X, int Y,
                          int opacity, double angle, bool centered, int mode) {
  TFastBMP dst = before;
  const long double theta = -static_cast<long double>(angle) * std::numbers::pi_v<long double> / 180;
  const double c = std::cos(static_cast<double>(theta)), s = std::sin(static_cast<double>(theta));
  // Centring moves the picture, not the turning point, which stays at (X, Y). The division is on
  // ints: a source 9 wide in a frame 24 wide starts at 7, not 7.5.
  const long double px = centered ? (dst.Width - src.Width) / 2 : X;
  const long double py = centered ? (dst.Height - src.Height) / 2 : Y;
  for (int row = 0; row < dst.Height; ++row)
    for (int col = 0; col < dst.Width; ++col) {
      // u and v are twice the distance from the turning point to the pixel's centre, which keeps
      // them whole numbers. Halving and taking off the half pixel gives an index again: at angle
      // 0, sx comes out as col - px.
      const long double u = 2 * (col - X) + 1, v = 2 * (row - Y) + 1;
      const long double sx = (u * c - v * s - 1) / 2 + X - px;
      const long double sy = (u * s + v * c - 1) / 2 + Y - py;
      const long double rx = RoundHalfEven(sx), ry = RoundHalfEven(sy);
      if (!(rx >= 0 && rx < src.Width && ry >= 0 && ry < src.Height)) continue;
      const int ix = static_cast<int>(rx), iy = static_cast<int>(ry);
      // The base pixel is rounded, not floored, so fx and fy run from -0.5 to 0.5. At the last
      // column or row the neighbour is the pixel itself.
      const long double fx = sx - rx, fy = sy - ry;
      const int ix1 = std::min(ix + 1, src.Width - 1), iy1 = std::min(iy + 1, src.Height - 1);
      auto sample = [&](const TFastBMP& b, int ch) {
        const long double top = At(b, ix, iy, ch) + (At(b, ix1, iy, ch) - At(b, ix, iy, ch)) * fx;
        const long double bottom = At(b, ix, iy1, ch) + (At(b, ix1, iy1, ch) - At(b, ix, iy1, ch)) * fx;
        // A negative fraction extrapolates away from the neighbour: bytes 0 and 255 with fx at
        // -0.5 give -127.5, so the clamp is needed.
        return static_cast<int>(std::clamp(RoundHalfEven(top + (bottom - top) * fy), 0.0L, 255.0L));
      };
      for (int ch = 0; ch < 3; ++ch) {
        const int d = At(dst, col, row, ch);
        const int blended = BlendByte(mode, sample(src, ch), d);
        dst.Row(row)[3 * col + ch] = CompositeByTable(Table, blended, d, sample(mask, ch), opacity);
      }
    }
  return dst;
}

}  // namespace

// Unturned, every sample falls on a whole pixel and interpolation adds nothing, so both routines
// must agree, also where the picture hangs over an edge.
TEST(DrawMaskedRotated, AngleZeroEqualsThePlacedRoutine) {
  const TFastBMP src = Noisy(9, 6, 6), mask = Noisy(9, 6, 7), before = Noisy(20, 15, 8);
  struct Pos {
    int x, y;
  } positions[] = {{3, 2}, {-4, -2}, {15, 12}, {0, 0}};
  for (const Pos& p : positions) {
    TFastBMP placed = before, turned = before;
    DrawMasked(src, mask, placed, p.x, p.y, 210);
    DrawMaskedRotated(src, mask, turned, p.x, p.y, 210, 0, false);
    EXPECT_TRUE(SamePixels(placed, turned)) << p.x << "," << p.y << " " << FirstDifference(placed, turned);
  }
  // Centred: the unturned picture lies at ((20 - 9) div 2, (15 - 6) div 2) whatever X and Y are.
  TFastBMP placed = before, turned = before;
  DrawMasked(src, mask, placed, 5, 4, 210);
  DrawMaskedRotated(src, mask, turned, 11, -3, 210, 0, true);
  EXPECT_TRUE(SamePixels(placed, turned)) << FirstDifference(placed, turned);
}

TEST(DrawMaskedRotated, QuarterTurnPutsTheCornerLeftOfTheTurningPoint) {
  // The bytes differ from pixel to pixel, so a swapped or mirrored turn cannot pass. Pixel (2, 1)
  // holds 190 in channel 0 and lands on (4, 6).
  const TFastBMP src = MakeBmp(3, 2, [](int x, int y, int c) { return 10 + 40 * x + 100 * y + c; });
  const TFastBMP full = Flat(3, 2, 255);
  TFastBMP dst = Flat(12, 12, 0);
  DrawMaskedRotated(src, full, dst, 6, 4, 255, 90, false);
  // (0, 0) lands on (X - 1, Y); the source's rows run leftwards, its columns downwards.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(At(dst, 6 - 1 - y, 4 + x, c), CompositeByTable(Table, At(src, x, y, c), 0, 255, 255))
            << "source " << x << "," << y;
  // The darkest source byte, 10, still composites to 9, so each of the six drawn pixels counts as
  // changed.
  int changed = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) changed += At(dst, x, y, 0) != 0;
  EXPECT_EQ(changed, 6);
}

TEST(DrawMaskedRotated, MatchesPixelByPixelMappingOverTheWholeFrame) {
  struct Case {
    int srcW, srcH, x, y, opacity;
    double angle;
    bool centered;
  } cases[] = {
      {9, 5, 10, 8, 255, 30, false},    {9, 5, 10, 8, 200, -30, true},  {12, 7, 2, 3, 180, 137, false},
      {12, 7, -5, -4, 255, 45, false},  {12, 7, 24, 18, 255, 200, false}, {1, 1, 5, 5, 255, 33, false},
      {1, 6, 4, 2, 255, 71, false},     {7, 1, 9, 9, 255, -10, true},    {30, 20, 12, 10, 255, 15, true},
      {9, 5, 400, -300, 255, 250, false}, {9, 5, 10, 8, 255, 3600 * 3 + 17, false}, {9, 5, 10, 8, 255, 90, true},
      {9, 5, 10, 8, 300, 180, false},   {9, 5, 10, 8, -3, 20, false},
      // turned about a far point: the centred picture moves by about a pixel, or swings away
      {9, 5, 100000, -50000, 255, 0.0005, true}, {9, 5, 100000, -50000, 255, 90, true},
      {9, 5, 12, 100000, 255, 0.0004, true},
  };
  const TFastBMP before = Noisy(24, 18, 9);
  for (const Case& c : cases) {
    SCOPED_TRACE("source " + std::to_string(c.srcW) + "x" + std::to_string(c.srcH) + " at " + std::to_string(c.x) +
                 "," + std::to_string(c.y) + " angle " + std::to_string(c.angle));
    const TFastBMP src = Noisy(c.srcW, c.srcH, 10), mask = Noisy(c.srcW, c.srcH, 11);
    // The routine gets the raw opacity and the reference the clamped one, so 300 has to act as 255
    // and -3 as 0.
    const int opacity = std::clamp(c.opacity, 0, 255);
    TFastBMP dst = before;
    DrawMaskedRotated(src, mask, dst, c.x, c.y, c.opacity, c.angle, c.centered);
    const TFastBMP expected = RotatedReference(src, mask, before, c.x, c.y, opacity, c.angle, c.centered, bmNormal);
    EXPECT_TRUE(SamePixels(dst, expected)) << FirstDifference(dst, expected);
    for (int mode : {bmScreen, bmDifference}) {
      TFastBMP blended = before;
      TFastBMP srcCopy = src;
      DrawMaskedRotatedBlend(srcCopy, mask, blended, c.x, c.y, c.opacity, c.angle, c.centered, mode);
      const TFastBMP want = RotatedReference(src, mask, before, c.x, c.y, opacity, c.angle, c.centered, mode);
      EXPECT_TRUE(SamePixels(blended, want)) << "mode " << mode << " " << FirstDifference(blended, want);
      // Unlike DrawMaskedBlend, the turned variant must leave its source as it was.
      EXPECT_TRUE(SamePixels(srcCopy, src));
    }
  }
}

TEST(DrawMaskedRotated, KeepsTheFrameAroundTheTurnedPicture) {
  const TFastBMP src = Flat(40, 10, 255), mask = Flat(40, 10, 255);
  TFastBMP dst = Flat(100, 100, 0);
  DrawMaskedRotated(src, mask, dst, 50, 50, 255, 45, false);
  int changed = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (At(dst, x, y, 0) != 0) {
        ++changed;
        // Pixel centre turned back lies within the source's 40 x 10 rectangle.
        const double cx = x + 0.5 - 50, cy = y + 0.5 - 50;
        // Turned back by 45 degrees; one pixel of slack on each side allows for rounding to the
        // nearest source pixel.
        const double qx = cx * std::cos(-M_PI / 4) - cy * std::sin(-M_PI / 4);
        const double qy = cx * std::sin(-M_PI / 4) + cy * std::cos(-M_PI / 4);
        EXPECT_TRUE(qx > -1 && qx < 41 && qy > -1 && qy < 11) << x << "," << y;
      }
  // A turn keeps the area, so about 40 * 10 = 400 pixels change; the margin of 30 is for pixels
  // cut by the slanted edges.
  EXPECT_NEAR(changed, 400, 30);
}

// The cosine of infinity or NaN is NaN, so no source position can be worked out; both the placed
// and the centred call must leave the frame alone.
TEST(DrawMaskedRotated, NonFiniteAnglesDrawNothing) {
  const TFastBMP src = Flat(4, 4, 200);
  TFastBMP dst = Flat(8, 8, 0);
  DrawMaskedRotated(src, src, dst, 2, 2, 255, INFINITY, false);
  DrawMaskedRotated(src, src, dst, 2, 2, 255, NAN, true);
  EXPECT_TRUE(SamePixels(dst, Flat(8, 8, 0)));
}
