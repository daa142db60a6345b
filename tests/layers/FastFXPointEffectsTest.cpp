/*
 * Checks the per-pixel colour effects and the multiply blend on small 24-bit bitmaps. Contrast,
 * lightness and saturation change a bitmap in place, and the result is compared with values worked
 * by hand and with slow scalar formulas. The multiply tests pin down which bitmaps are written,
 * that the target may also be an input, and what happens when the sizes differ. Noise has no fixed
 * result, so its tests count the offsets drawn and check their range and spread.
 */
#include <gtest/gtest.h>

#include <map>

#include "layers/FastFX_Oxbrel.h"
#include "tests/layers/FastFXTestSupport.h"

using namespace layers;
using namespace fastfx_test;

namespace {

// Every byte value once, on all three channels, with a width that leaves a row gap.
TFastBMP AllValues() {
  // Row 0 holds byte x in column x and row 1 the same bytes falling from 255, so a result that
  // depended on position would show. Column 256 repeats the end value.
  return MakeBmp(257, 2, [](int x, int y, int) { return y == 0 ? std::min(x, 255) : 255 - std::min(x, 255); });
}

struct Mapping {
  int amount;
  std::map<int, int> values;  // input byte -> output byte
};

// The input byte doubles as the column to read, since row 0 of AllValues has value x at x; the
// map's keys must therefore stay within 0 to 255.
void ExpectMapping(void (*effect)(TFastBMP&, int32_t), const Mapping& m) {
  TFastBMP bmp = AllValues();
  effect(bmp, m.amount);
  for (auto [in, out] : m.values)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(At(bmp, in, 0, c), out) << "amount " << m.amount << " byte " << in;
}

// The per-byte rules, one byte at a time, against which the table-driven
// (vectorised) routines are checked.
int ScalarContrast(int v, int amount) {
  // A right shift would round down instead: byte 0 at amount -1 gives -128 / 256 = 0, while -128
  // >> 8 is -1 and would turn the byte into 1.
  const int shift = std::abs(128 - v) * amount / 256;  // truncated toward zero
  // 127 goes with the upper half although it lies below 128: at amount -300 its shift is -1 and it
  // becomes 126, not 128.
  return std::clamp(v < 127 ? v - shift : v + shift, 0, 255);
}
int ScalarLightness(int v, int amount) {
  // A negative amount is negated before the shift, so both branches round down the distance moved:
  // 200 at -128 is 200 - (25600 >> 8) = 100. Amount 0 takes the second branch and subtracts
  // nothing.
  return std::clamp(amount > 0 ? v + (((255 - v) * amount) >> 8) : v - ((v * -amount) >> 8), 0, 255);
}

}  // namespace

TEST(Contrast, MapsBytesAwayFromOrTowardTheMiddle) {
  // Within -255 to 255 a byte does not cross the middle: 200 at -255 shifts by -18360 / 256 = -71
  // to 129. Beyond that range it can, so at -300 byte 0 lands on 150 and byte 255 on 107.
  const Mapping cases[] = {
      {255, {{0, 0}, {64, 1}, {126, 125}, {127, 127}, {128, 128}, {200, 255}, {255, 255}}},
      {100, {{64, 39}, {200, 228}, {0, 0}, {255, 255}}},
      {-255, {{0, 127}, {64, 127}, {127, 127}, {128, 128}, {200, 129}, {255, 129}}},
      {-100, {{0, 50}, {200, 172}}},
      {400, {{64, 0}, {130, 133}, {200, 255}}},
      {-300, {{0, 150}, {127, 126}, {255, 107}}},
  };
  for (const Mapping& m : cases) ExpectMapping(Contrast, m);
}

TEST(Lightness, MapsBytesTowardWhiteOrBlack) {
  // At 255 black stops at 254, because 255 * 255 >> 8 is 254. At 300 the step is 76500 >> 8 = 298,
  // and the limit brings it to 255.
  const Mapping cases[] = {
      {255, {{0, 254}, {100, 254}, {255, 255}}},
      {-255, {{0, 0}, {100, 1}, {255, 1}}},
      {128, {{0, 127}, {200, 227}}},
      {-128, {{200, 100}, {1, 1}}},
      {300, {{0, 255}, {250, 255}}},
      {-300, {{1, 0}, {100, 0}, {255, 0}}},
  };
  for (const Mapping& m : cases) ExpectMapping(Lightness, m);
}

TEST(PointEffects, ContrastAndLightnessFollowTheirTablesForEveryByteAndAmount) {
  // Worked by hand, so the rules above are not only the routines restated.
  const struct {
    int amount, byte, contrast, lightness;
  } byHand[] = {
      {255, 0, 0, 254},      // 0 - 32640 div 256 = -127, limited; 0 + 65025 shr 8
      {255, 126, 125, 254},  // 126 - 510 div 256; 126 + 32895 shr 8
      {-1, 0, 0, 0},         // -128 div 256 is 0, not -1
      {-1, 255, 255, 255},   // 255 + (-127 div 256 = 0); 255 - 255 shr 8
      {2, 0, 0, 1},          // 0 - 256 div 256, limited; 0 + 510 shr 8
      {-128, 0, 64, 0},      // 0 - (-16384 div 256)
      {-128, 255, 192, 128}, // 255 + (-16256 div 256 = -63); 255 - 32640 shr 8
      {128, 127, 127, 191},  // 127 + 128 div 256; 127 + 16384 shr 8
      {100, 200, 228, 221},  // 200 + 7200 div 256; 200 + 5500 shr 8
  };
  for (const auto& c : byHand) {
    EXPECT_EQ(ScalarContrast(c.byte, c.amount), c.contrast) << "Contrast " << c.amount << " of " << c.byte;
    EXPECT_EQ(ScalarLightness(c.byte, c.amount), c.lightness) << "Lightness " << c.amount << " of " << c.byte;
  }

  const TFastBMP original = AllValues();
  for (int amount = -255; amount <= 255; ++amount) {
    // The effects write in place, so each amount needs fresh copies; otherwise the changes would
    // pile up from one amount to the next.
    TFastBMP contrast = original, lightness = original;
    Contrast(contrast, amount);
    Lightness(lightness, amount);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < original.Width; ++x) {
        // One channel is enough to read the input, as AllValues gives the three channels of a
        // pixel the same byte.
        const int v = At(original, x, y, 0);
        const int c = ScalarContrast(v, amount);
        const int l = ScalarLightness(v, amount);
        for (int ch = 0; ch < 3; ++ch) {
          ASSERT_EQ(At(contrast, x, y, ch), c) << "Contrast " << amount << " of " << v;
          ASSERT_EQ(At(lightness, x, y, ch), l) << "Lightness " << amount << " of " << v;
        }
      }
  }
}

TEST(PointEffects, NeutralAmountsLeaveThePictureAsItWas) {
  const TFastBMP original = Noisy(33, 17, 21);
  // The neutral amount differs by effect: 0 for contrast and lightness, 256 for saturation because
  // it weighs by amount / 256, and both 0 and 1 for noise, where 1 leaves zero as the sole offset.
  struct Case {
    const char* name;
    void (*effect)(TFastBMP&, int32_t);
    int amount;
  } cases[] = {{"Contrast", Contrast, 0}, {"Lightness", Lightness, 0}, {"Saturation", Saturation, 256},
               {"AddColorNoise", AddColorNoise, 1}, {"AddColorNoise", AddColorNoise, 0}};
  for (const Case& c : cases) {
    TFastBMP bmp = original;
    c.effect(bmp, c.amount);
    EXPECT_TRUE(SamePixels(bmp, original)) << c.name << " " << c.amount << " " << FirstDifference(bmp, original);
  }
}

TEST(Saturation, MovesChannelsFromOrTowardGrey) {
  // The pixel 200, 100, 0 has grey 100. At 128 blue becomes 100 - 50 + 100 = 150 and red 100 - 50
  // + 0 = 50; at 510 they come to 299 and -99 and are limited. With 1 << 30 the product for 200 no
  // longer fits 32 bits.
  struct Case {
    int amount, blue, green, red;
  } cases[] = {{0, 100, 100, 100}, {255, 200, 100, 1}, {510, 255, 100, 0}, {256, 200, 100, 0},
               {128, 150, 100, 50}, {1 << 30, 255, 100, 0}};
  for (const Case& c : cases) {
    TFastBMP bmp = MakeBmp(5, 3, [](int, int, int ch) { return ch == 0 ? 200 : ch == 1 ? 100 : 0; });
    Saturation(bmp, c.amount);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(At(bmp, x, y, 0), c.blue) << "amount " << c.amount;
        EXPECT_EQ(At(bmp, x, y, 1), c.green) << "amount " << c.amount;
        EXPECT_EQ(At(bmp, x, y, 2), c.red) << "amount " << c.amount;
      }
  }
}

TEST(Saturation, FollowsItsFormulaForEveryPixel) {
  const TFastBMP original = Noisy(53, 7, 22);
  for (int amount : {0, 1, 100, 255, 256, 300, 510, 100000}) {
    TFastBMP bmp = original;
    Saturation(bmp, amount);
    // Grey and channel are scaled and rounded down separately, which differs from scaling their
    // difference: grey 100 and channel 200 at 255 give 100 - 99 + 199 = 200, while 100 + (100 *
    // 255 >> 8) is 199.
    auto w = [amount](int i) { return static_cast<int>((int64_t{i} * amount) >> 8); };
    for (int y = 0; y < original.Height; ++y)
      for (int x = 0; x < original.Width; ++x) {
        const int grey = (At(original, x, y, 0) + At(original, x, y, 1) + At(original, x, y, 2)) / 3;
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(At(bmp, x, y, c), std::clamp(grey - w(grey) + w(At(original, x, y, c)), 0, 255))
              << "amount " << amount << " pixel " << x << "," << y;
      }
  }
}

TEST(MultiplyBlend, LeavesProductsInAAndBlendsThemOntoB) {
  // A receives the product whatever the amount; dst then moves from B toward it by amount / 256,
  // rounded down: 200 + 128 * -200 / 256 = 100. 255 times 255 must stay 255, which a bare shift by
  // 8 would turn into 254.
  struct Case {
    int amount, a, b, product, dst;
  } cases[] = {
      {0, 200, 100, 78, 100},   // amount 0 copies B
      {255, 200, 100, 78, 78},  // 100 + floor(255 * -22 / 256)
      {255, 100, 200, 78, 78},  {255, 255, 255, 255, 255}, {128, 0, 200, 0, 100}, {128, 255, 37, 37, 37},
  };
  for (const Case& c : cases) {
    // Dst starts at 9, a value that no case expects, so bytes left unwritten would show.
    TFastBMP dst = Flat(7, 3, 9), a = Flat(7, 3, c.a);
    const TFastBMP b = Flat(7, 3, c.b);
    MultiplyBlend(dst, a, b, c.amount);
    EXPECT_TRUE(SamePixels(a, Flat(7, 3, c.product))) << "amount " << c.amount << " a " << c.a << " b " << c.b;
    EXPECT_TRUE(SamePixels(dst, Flat(7, 3, c.dst))) << "amount " << c.amount << " a " << c.a << " b " << c.b;
  }
}

TEST(MultiplyBlend, BlendsAFrameOntoItself) {
  const TFastBMP frame = Noisy(37, 11, 23), overlay = Noisy(37, 11, 24);
  TFastBMP separateDst = Flat(37, 11, 0), separateA = overlay;
  MultiplyBlend(separateDst, separateA, frame, 255);
  TFastBMP shared = frame, sharedA = overlay;
  // The frame is both dst and B here, so its bytes must be read before they are overwritten. The
  // overlay stays a separate bitmap because it receives the products.
  MultiplyBlend(shared, sharedA, shared, 255);
  EXPECT_TRUE(SamePixels(shared, separateDst)) << FirstDifference(shared, separateDst);
  EXPECT_TRUE(SamePixels(sharedA, separateA));
}

TEST(MultiplyBlend, WorksOnlyOverTheAreaAllThreeShare) {
  // The common area is 4 by 3: the width comes from A, the height from B. Amount 0 copies B's 100
  // into dst there, and A keeps 200 below its third row.
  TFastBMP dst = Flat(6, 5, 9), a = Flat(4, 6, 200);
  const TFastBMP b = Flat(5, 3, 100);
  MultiplyBlend(dst, a, b, 0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(At(dst, x, y, 0), x < 4 && y < 3 ? 100 : 9) << x << "," << y;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(a, x, y, 1), y < 3 ? 78 : 200) << x << "," << y;
}

TEST(AddColorNoise, AddsUniformOffsetsCentredOnHalfTheAmount) {
  struct Case {
    // From 100 none of these offsets can reach 0 or 255, so limiting cannot distort the counts.
    int amount, value;
  } cases[] = {{2, 100}, {3, 100}, {5, 100}};
  for (const Case& c : cases) {
    TFastBMP bmp = Flat(200, 100, c.value);
    AddColorNoise(bmp, c.amount);
    std::map<int, int> seen;
    for (int y = 0; y < bmp.Height; ++y)
      for (int i = 0; i < 3 * bmp.Width; ++i) ++seen[bmp.Row(y)[i] - c.value];
    ASSERT_EQ(static_cast<int>(seen.size()), c.amount) << "amount " << c.amount;
    // 60000 bytes are drawn, so amount 5 expects 12000 of each offset from -2 to 2. The standard
    // deviation is about 98 and the 5 percent allowed is 600, so chance alone will hardly fail
    // this.
    const double expected = 3.0 * 200 * 100 / c.amount;
    for (auto [offset, count] : seen) {
      EXPECT_GE(offset, -(c.amount / 2));
      EXPECT_LT(offset, c.amount - c.amount / 2);
      EXPECT_NEAR(count, expected, expected * 0.05) << "amount " << c.amount << " offset " << offset;
    }
  }
}

TEST(AddColorNoise, ClampsAndDrawsEachChannelSeparately) {
  TFastBMP bmp = Flat(300, 200, 128);
  // Amount 255 draws offsets from -127 to 127, so from 128 the ends are exactly 1 and 255 and the
  // mean stays at 128.
  AddColorNoise(bmp, 255);
  int low = 0, high = 0, channelsDiffer = 0;
  double sum = 0;
  for (int y = 0; y < bmp.Height; ++y)
    for (int x = 0; x < bmp.Width; ++x) {
      for (int c = 0; c < 3; ++c) {
        const int v = At(bmp, x, y, c);
        low += v == 1, high += v == 255;
        sum += v;
      }
      // Independent channels agree about once in 255 pixels; one draw shared by the channels would
      // leave this count at zero.
      channelsDiffer += At(bmp, x, y, 0) != At(bmp, x, y, 1);
    }
  EXPECT_GT(low, 0);  // 128 - 127
  EXPECT_GT(high, 0);
  EXPECT_NEAR(sum / (3.0 * 300 * 200), 128.0, 1.0);
  EXPECT_GT(channelsDiffer, 300 * 200 * 9 / 10);
  // Rows do not repeat each other.
  EXPECT_NE(std::vector<uint8_t>(bmp.Row(0), bmp.Row(0) + 900), std::vector<uint8_t>(bmp.Row(1), bmp.Row(1) + 900));
}

TEST(AddColorNoise, AmountsBeyondAByteSaturate) {
  TFastBMP bmp = Flat(100, 50, 128);
  // Offsets run from -50000 to 49999, and only about 256 of those 100000 values keep 128 inside
  // the byte range, so some 99.7 percent of the bytes should end at 0 or 255.
  AddColorNoise(bmp, 100000);
  int extremes = 0;
  for (int y = 0; y < bmp.Height; ++y)
    for (int i = 0; i < 300; ++i) extremes += bmp.Row(y)[i] == 0 || bmp.Row(y)[i] == 255;
  EXPECT_GT(extremes, 100 * 50 * 3 * 99 / 100);
}
