/*
 * Compares the AVX2 row composer with the portable one on random rows. Both start from copies of
 * the same frame row; the vector version reports how many pixels it did, the portable one finishes
 * the rest, and the bytes must then be equal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "layers/TextLayerComposeKernels.h"
#include "platform/gfx/CpuFeatures.h"

namespace {

struct Row {
  std::vector<uint8_t> Colour, Mask, Loss, Frame;
};

// Masks of runs: empty, full, and everything between, as glyph edges give.
Row RandomRow(std::mt19937& rng, int n) {
  Row r;
  // Drawn as int because the standard does not allow uniform_int_distribution on uint8_t.
  std::uniform_int_distribution<int> byte(0, 255), kind(0, 3);
  r.Colour.resize(4 * size_t(n));
  r.Frame.resize(4 * size_t(n));
  for (auto* v : {&r.Colour, &r.Frame})
    for (uint8_t& b : *v) b = static_cast<uint8_t>(byte(rng));
  r.Mask.resize(n);
  r.Loss.resize(n);
  for (int x = 0; x < n; ++x) {
    const int k = kind(rng);
    // About a quarter of the pixels are empty, a quarter full and the rest random.
    r.Mask[x] = static_cast<uint8_t>(k == 0 ? 0 : k == 1 ? 255 : byte(rng));
    // A step of 5 shares no factor with 16, so the losses fall on different places in successive
    // blocks.
    r.Loss[x] = static_cast<uint8_t>(x % 5 == 0 ? byte(rng) : 0);
  }
  return r;
}

}  // namespace

// The vector row gives the portable row's bytes, the frame's fourth byte
// included, for every opacity, with and without losses, and any row length.
TEST(TextLayerComposeKernel, Avx2RowMatchesThePortableRow) {
#ifdef VESTREL_NO_CPU_DISPATCH
  GTEST_SKIP() << "built without CPU dispatch";
#else
  if (!gfx::Cpu().Avx2) GTEST_SKIP() << "no AVX2";
  std::mt19937 rng(26);
  // Lengths below, at and just above one block of 16, then several blocks without and with a
  // remainder.
  for (int n : {1, 15, 16, 17, 64, 333}) {
    for (int opacity : {1, 2, 127, 128, 200, 254, 255}) {
      // 0 is no loss, 1 a loss for each pixel, 2 one loss of 77 for the whole row with a null
      // pointer.
      for (int losses = 0; losses < 3; ++losses) {
        SCOPED_TRACE(testing::Message() << n << " pixels, opacity " << opacity << ", losses " << losses);
        const Row r = RandomRow(rng, n);
        const uint8_t* loss = losses == 1 ? r.Loss.data() : nullptr;
        const uint8_t rowLoss = losses == 2 ? 77 : 0;
        std::vector<uint8_t> portable = r.Frame;
        std::vector<uint8_t> vector = r.Frame;
        layers::ComposeGreyRow(r.Colour.data(), r.Mask.data(), loss, rowLoss, portable.data(), n, opacity);
        const int64_t done =
            layers::ComposeGreyRowAvx2(r.Colour.data(), r.Mask.data(), loss, rowLoss, vector.data(), n, opacity);
        // Only whole blocks are done: 333 gives 320 and leaves 13, while 1 and 15 give 0.
        ASSERT_EQ(done, n / 16 * 16);
        // Colour and frame advance by four bytes a pixel, mask and loss by one. A null loss has to
        // stay null, not become an offset from null.
        layers::ComposeGreyRow(r.Colour.data() + 4 * done, r.Mask.data() + done, loss ? loss + done : nullptr, rowLoss,
                               vector.data() + 4 * done, n - done, opacity);
        ASSERT_EQ(vector, portable);
      }
    }
  }
#endif
}
