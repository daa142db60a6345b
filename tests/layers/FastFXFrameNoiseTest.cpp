// Noise on 32-bit frames: row lengths that end inside a 64-byte and a
// 32-byte block and in a few loose bytes must be noised and opaque like the
// rest.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "layers/FastFX_Frame.h"

namespace {

struct Frame {
  int Width, Height;
  std::vector<uint32_t> Pixels;
  gfx::TFrameView View() {
    return {reinterpret_cast<uint8_t*>(Pixels.data()), Width, Height, ptrdiff_t{4} * Width};
  }
  int Byte(int y, int i) const { return reinterpret_cast<const uint8_t*>(Pixels.data())[4 * Width * y + i]; }
};

// Grey 128 colours under random fourth bytes.
Frame GreyFrame(int w, int h) {
  Frame f{w, h, std::vector<uint32_t>(size_t(w) * h)};
  std::mt19937 gen(11);
  for (uint32_t& p : f.Pixels) p = (gen() & 0xFF000000u) | 0x808080u;
  return f;
}

TEST(FrameNoise, EveryColourByteOfEveryRowLengthIsNoisedWithinRangeAndOpaque) {
  // Row bytes: 4, 28, 32, 36, 96 (64 + 32), 108 (64 + 32 + 12), 1276.
  for (int w : {1, 7, 8, 9, 24, 27, 319}) {
    for (int amount : {2, 3, 100, 256}) {
      Frame f = GreyFrame(w, 303);  // rows are also worked four at a time
      layers::AddColorNoise(f.View(), amount);
      const int half = amount / 2;
      for (int i = 0; i < 4 * w; ++i) {
        std::set<int> offsets;
        for (int y = 0; y < f.Height; ++y) {
          const int v = f.Byte(y, i);
          if (i % 4 == 3) {
            ASSERT_EQ(v, 255) << "w " << w << " amount " << amount << " pixel " << i / 4 << " row " << y;
            continue;
          }
          ASSERT_GE(v - 128, -half) << "w " << w << " amount " << amount << " byte " << i;
          ASSERT_LE(v - 128, amount - 1 - half) << "w " << w << " amount " << amount << " byte " << i;
          offsets.insert(v - 128);
        }
        // 300 draws from two or three values miss one with a chance below 1e-50.
        if (i % 4 != 3 && amount <= 3) {
          EXPECT_EQ(static_cast<int>(offsets.size()), amount) << "w " << w << " amount " << amount << " byte " << i;
        }
      }
    }
  }
}

TEST(FrameNoise, LargeAmountsClampAtBothEnds) {
  Frame f = GreyFrame(27, 200);
  layers::AddColorNoise(f.View(), 100000);
  int low = 0, high = 0;
  for (int y = 0; y < f.Height; ++y)
    for (int i = 0; i < 4 * f.Width; ++i) {
      if (i % 4 == 3) {
        ASSERT_EQ(f.Byte(y, i), 255);
        continue;
      }
      low += f.Byte(y, i) == 0;
      high += f.Byte(y, i) == 255;
    }
  EXPECT_GT(low, 0);
  EXPECT_GT(high, 0);
  EXPECT_GT(low + high, 27 * 200 * 3 * 99 / 100);  // nearly every draw lies beyond the byte range
}

}  // namespace
