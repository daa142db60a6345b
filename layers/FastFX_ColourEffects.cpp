#pragma GCC optimize("O3")
// Point effects: every byte through a 256-entry table, or per-pixel arithmetic.

#include <algorithm>
#include <array>
#include <vector>

#include "layers/FastFX_Kernel.h"
#include "layers/FastFX_Oxbrel.h"
#include "layers/Random.h"

namespace layers {

using namespace fastfx;

namespace {

using ByteTable = std::array<uint8_t, 256>;

FASTFX_KERNEL void MapRow(uint8_t* __restrict p, int32_t n, const uint8_t* __restrict t) {
  for (int32_t i = 0; i < n; ++i) p[i] = t[p[i]];
}

void MapBytes(TFastBMP& bmp, const ByteTable& t) {
  if (bmp.Empty()) return;
  ForEachRow(bmp, [&](int32_t y) { MapRow(bmp.Row(y), PixelBytes(bmp.Width), t.data()); });
}

// Above this every channel that differs from grey is pushed to 0 or 255, so
// larger amounts give the same picture.
constexpr int32_t kSaturationCeiling = 1 << 17;

FASTFX_KERNEL void SaturateRow(uint8_t* __restrict p, int32_t pixels, int32_t amount) {
  for (int32_t x = 0; x < pixels; ++x) {
    uint8_t* q = p + 3 * x;
    const int32_t grey = (q[0] + q[1] + q[2]) / 3;
    const int32_t base = grey - ((grey * amount) >> 8);
    q[0] = static_cast<uint8_t>(ClampByte(base + ((q[0] * amount) >> 8)));
    q[1] = static_cast<uint8_t>(ClampByte(base + ((q[1] * amount) >> 8)));
    q[2] = static_cast<uint8_t>(ClampByte(base + ((q[2] * amount) >> 8)));
  }
}

FASTFX_KERNEL void MultiplyRow(uint8_t* __restrict dst, uint8_t* __restrict a, const uint8_t* __restrict b,
                               int32_t n, uint32_t amount) {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t product = (a[i] * b[i]) / 255;
    a[i] = static_cast<uint8_t>(product);
    // The blend table's entry: the 32-bit product shifted as unsigned.
    const uint32_t entry = (amount * static_cast<uint32_t>(product - b[i])) >> 8;
    dst[i] = static_cast<uint8_t>(b[i] + entry);
  }
}

// Random streams for the noise: a row draws from sixteen xorshift lanes
// seeded from the program-wide generator.
constexpr int32_t kNoiseLanes = 16;

struct NoiseLanes {
  std::array<uint32_t, kNoiseLanes> State;
  explicit NoiseLanes(uint64_t seed) {
    for (uint32_t& s : State) {
      seed += 0x9E3779B97F4A7C15ull;  // splitmix64
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      z ^= z >> 31;
      s = static_cast<uint32_t>(z) | 1u;  // xorshift state must not be 0
    }
  }
};

FASTFX_KERNEL void NoiseRow(uint8_t* __restrict p, int32_t n, NoiseLanes& lanes, uint32_t amount) {
  const int32_t half = static_cast<int32_t>(amount / 2);
  uint32_t* __restrict st = lanes.State.data();
  int32_t i = 0;
  for (; i + kNoiseLanes <= n; i += kNoiseLanes) {
    for (int32_t k = 0; k < kNoiseLanes; ++k) {
      uint32_t x = st[k];
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      st[k] = x;
      // Uniform in 0..amount - 1 by the high half of the 32 x 32 product.
      const int32_t r = static_cast<int32_t>((static_cast<uint64_t>(x) * amount) >> 32);
      p[i + k] = static_cast<uint8_t>(ClampByte(p[i + k] + r - half));
    }
  }
  for (int32_t k = 0; i < n; ++i, ++k) {
    uint32_t x = st[k];
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    st[k] = x;
    const int32_t r = static_cast<int32_t>((static_cast<uint64_t>(x) * amount) >> 32);
    p[i] = static_cast<uint8_t>(ClampByte(p[i] + r - half));
  }
}

}  // namespace

void Contrast(TFastBMP& Bmp, int32_t Amount) {
  ByteTable t;
  for (int32_t i = 0; i <= 255; ++i) {
    const int64_t shift = (int64_t{std::abs(128 - i)} * Amount) / 256;
    t[i] = static_cast<uint8_t>(std::clamp<int64_t>(i < 127 ? i - shift : i + shift, 0, 255));
  }
  MapBytes(Bmp, t);
}

void Lightness(TFastBMP& Bmp, int32_t Amount) {
  ByteTable t;
  for (int32_t i = 0; i <= 255; ++i) {
    const int64_t v = Amount > 0 ? i + ((int64_t{255 - i} * Amount) >> 8) : i - ((int64_t{i} * -int64_t{Amount}) >> 8);
    t[i] = static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
  }
  MapBytes(Bmp, t);
}

void Saturation(TFastBMP& Bmp, int32_t Amount) {
  if (Bmp.Empty()) return;
  const int32_t amount = std::clamp(Amount, 0, kSaturationCeiling);
  ForEachRow(Bmp, [&](int32_t y) { SaturateRow(Bmp.Row(y), Bmp.Width, amount); });
}

void MultiplyBlend(TFastBMP& Dst, TFastBMP& A, const TFastBMP& B, int32_t Amount) {
  const int32_t w = std::min({Dst.Width, A.Width, B.Width});
  const int32_t h = std::min({Dst.Height, A.Height, B.Height});
  if (w <= 0 || h <= 0) return;
  ParallelFor(h, RowGrain(PixelBytes(w)), [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y)
      MultiplyRow(Dst.Row(y), A.Row(y), B.Row(y), PixelBytes(w), static_cast<uint32_t>(Amount));
  });
}

void AddColorNoise(TFastBMP& Bmp, int32_t Amount) {
  if (Bmp.Empty() || Amount <= 1) return;  // Random(1) and 1 div 2 are both 0
  std::vector<uint64_t> seeds(Bmp.Height);
  for (uint64_t& s : seeds) s = RandomBits();
  ForEachRow(Bmp, [&](int32_t y) {
    NoiseLanes lanes(seeds[y]);
    NoiseRow(Bmp.Row(y), PixelBytes(Bmp.Width), lanes, static_cast<uint32_t>(Amount));
  });
}

}  // namespace layers
