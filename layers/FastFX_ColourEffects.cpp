#pragma GCC optimize("O3")
// Point effects: every byte through a 256-entry table, or per-pixel arithmetic.

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "layers/FastFX_Frame.h"
#include "layers/FastFX_Kernel.h"
#include "layers/FastFX_Oxbrel.h"
#include "layers/FastFX_Rows.h"
#include "layers/Random.h"
#include "platform/gfx/CpuFeatures.h"

namespace layers {

using namespace fastfx;

namespace {

using ByteTable = std::array<uint8_t, 256>;

typedef int16_t Shorts16 __attribute__((vector_size(32)));
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint32_t Words16 __attribute__((vector_size(64)));
typedef int32_t Ints16 __attribute__((vector_size(64)));
typedef uint64_t Quads8 __attribute__((vector_size(64)));
typedef int16_t Shorts32 __attribute__((vector_size(64)));
typedef uint16_t UShorts32 __attribute__((vector_size(64)));
typedef uint8_t Bytes32 __attribute__((vector_size(32)));

FASTFX_WIDE_KERNEL void MapRow(uint8_t* __restrict p, int32_t n, const uint8_t* __restrict t) {
  for (int32_t i = 0; i < n; ++i) p[i] = t[p[i]];
}

// Bytes through a 256-entry table, 64 bytes a step: two byte permutes over
// two 128-entry halves, picked by each byte's top bit. With `opaque` the
// bytes are four-byte pixels whose fourth bytes come out 255.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void MapRowVbmi(uint8_t* p, int32_t n, const uint8_t* t,
                                                                       bool opaque) {
  const __m512i t0 = _mm512_loadu_si512(t), t1 = _mm512_loadu_si512(t + 64);
  const __m512i t2 = _mm512_loadu_si512(t + 128), t3 = _mm512_loadu_si512(t + 192);
  const __m512i fourth = _mm512_set1_epi32(opaque ? static_cast<int32_t>(0xFF000000u) : 0);
  int32_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m512i v = _mm512_loadu_si512(p + i);
    const __m512i low = _mm512_permutex2var_epi8(t0, v, t1);
    const __m512i high = _mm512_permutex2var_epi8(t2, v, t3);
    const __m512i mapped = _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
    _mm512_storeu_si512(p + i, _mm512_or_si512(mapped, fourth));
  }
  for (; i < n; ++i) p[i] = opaque && (i & 3) == 3 ? 255 : t[p[i]];
}

void MapRow32Vbmi(uint8_t* p, int32_t n, const uint8_t* t) { MapRowVbmi(p, n, t, true); }

bool HasByteTableUnit() {
  const gfx::TCpuFeatures& cpu = gfx::Cpu();
  return cpu.Avx512F && cpu.Avx512Bw && cpu.Avx512Vbmi;
}

// rowFn(y) for every row of a bitmap under a point effect, which is bound by
// memory speed (StreamGrain).
template <typename RowFn>
void ForEachStreamedRow(TFastBMP& bmp, RowFn&& rowFn) {
  ForEachRowOf<3>(RowsOf(bmp), std::forward<RowFn>(rowFn));
}

void MapBytes(TFastBMP& bmp, const ByteTable& t) {
  if (bmp.Empty()) return;
  const int32_t n = PixelBytes(bmp.Width);
  if (HasByteTableUnit()) {
    ForEachStreamedRow(bmp, [&](int32_t y) { MapRowVbmi(bmp.Row(y), n, t.data(), false); });
    return;
  }
  ForEachStreamedRow(bmp, [&](int32_t y) { MapRow(bmp.Row(y), n, t.data()); });
}

// Byte indexes that widen sixteen three-byte pixels to words (the fourth
// bytes take any byte) and narrow them back.
constexpr std::array<uint8_t, 64> WidenIndex() {
  std::array<uint8_t, 64> a{};
  for (int i = 0; i < 64; ++i) a[i] = static_cast<uint8_t>(i % 4 == 3 ? 0 : 3 * (i / 4) + i % 4);
  return a;
}
constexpr std::array<uint8_t, 64> NarrowIndex() {
  std::array<uint8_t, 64> a{};
  for (int i = 0; i < 48; ++i) a[i] = static_cast<uint8_t>(4 * (i / 3) + i % 3);
  return a;
}
constexpr std::array<uint8_t, 64> kWiden = WidenIndex(), kNarrow = NarrowIndex();
constexpr __mmask64 kPixels16 = 0x0000FFFFFFFFFFFFull;  // 48 bytes

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void WidenRow24(const uint8_t* p, uint32_t* out,
                                                                       int32_t pixels) {
  const __m512i index = _mm512_loadu_si512(kWiden.data());
  int32_t x = 0;
  for (; x + 16 <= pixels; x += 16)
    _mm512_storeu_si512(out + x, _mm512_permutexvar_epi8(index, _mm512_maskz_loadu_epi8(kPixels16, p + 3 * x)));
  for (; x < pixels; ++x) out[x] = p[3 * x] | (p[3 * x + 1] << 8) | (p[3 * x + 2] << 16);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void NarrowRow24(const uint32_t* in, uint8_t* p,
                                                                        int32_t pixels) {
  const __m512i index = _mm512_loadu_si512(kNarrow.data());
  int32_t x = 0;
  for (; x + 16 <= pixels; x += 16)
    _mm512_mask_storeu_epi8(p + 3 * x, kPixels16, _mm512_permutexvar_epi8(index, _mm512_loadu_si512(in + x)));
  for (; x < pixels; ++x)
    for (int c = 0; c < 3; ++c) p[3 * x + c] = static_cast<uint8_t>(in[x] >> (8 * c));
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

// Four-byte pixels as words, so that the loop runs eight pixels a step.
// (b + g + r) / 3 as (s * 43691) >> 17, exact for s <= 765.
FASTFX_WIDE_KERNEL void SaturateRow32(uint32_t* __restrict p, int32_t pixels, int32_t amount) {
  for (int32_t x = 0; x < pixels; ++x) {
    const uint32_t v = p[x];
    const int32_t b = static_cast<int32_t>(v & 255), g = static_cast<int32_t>((v >> 8) & 255),
                  r = static_cast<int32_t>((v >> 16) & 255);
    const int32_t grey = static_cast<int32_t>((static_cast<uint32_t>(b + g + r) * 43691u) >> 17);
    const int32_t base = grey - ((grey * amount) >> 8);
    const uint32_t nb = static_cast<uint32_t>(ClampByte(base + ((b * amount) >> 8)));
    const uint32_t ng = static_cast<uint32_t>(ClampByte(base + ((g * amount) >> 8)));
    const uint32_t nr = static_cast<uint32_t>(ClampByte(base + ((r * amount) >> 8)));
    p[x] = 0xFF000000u | (nr << 16) | (ng << 8) | nb;
  }
}

// Sixteen pixels a step, for amounts below 32768 (every term and sum then
// fits 16 bits): (x * amount) >> 8 is the high half of (x << 8) * amount,
// the grey (s * 43691) >> 17 the high half of s * 43691 shifted once more,
// and the clamp the unsigned pack's saturation. The grey and the base are
// worked once a pixel, the channels in 16-bit lanes. Returns the pixels done.
__attribute__((target("avx512f,avx512bw,avx512vnni"))) int32_t SaturateRow32Wide(uint32_t* p, int32_t pixels,
                                                                                 int32_t amount) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i a = _mm512_set1_epi16(static_cast<int16_t>(amount));
  const __m512i third = _mm512_set1_epi32(43691);
  const __m512i colours = _mm512_set1_epi32(0x00010101);  // blue, green, red 1, the fourth byte 0
  const __m512i opaque = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
  // Within each 128-bit lane: the low 16 bits of pixels 0 and 1, or 2 and 3, four times each.
  const __m512i spreadLow = _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
  const __m512i spreadHigh =
      _mm512_broadcast_i32x4(_mm_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
  int32_t x = 0;
  for (; x + 16 <= pixels; x += 16) {
    const __m512i v = _mm512_loadu_si512(p + x);
    const __m512i sum = _mm512_dpbusd_epi32(zero, v, colours);                   // b + g + r a pixel
    const __m512i grey = _mm512_srli_epi32(_mm512_mulhi_epu16(sum, third), 1);   // low 16 bits of each pixel
    const __m512i base = _mm512_sub_epi16(grey, _mm512_mulhi_epu16(_mm512_slli_epi32(grey, 8), a));
    // The base into all four 16-bit lanes of each pixel, in the order the
    // bytes unpack; unpacking the bytes into the high halves gives x << 8.
    __m512i lo = _mm512_shuffle_epi8(base, spreadLow), hi = _mm512_shuffle_epi8(base, spreadHigh);
    lo = _mm512_add_epi16(lo, _mm512_mulhi_epu16(_mm512_unpacklo_epi8(zero, v), a));
    hi = _mm512_add_epi16(hi, _mm512_mulhi_epu16(_mm512_unpackhi_epi8(zero, v), a));
    _mm512_storeu_si512(p + x, _mm512_or_si512(_mm512_packus_epi16(lo, hi), opaque));
  }
  return x;
}

bool HasWideUnit() {
  const gfx::TCpuFeatures& cpu = gfx::Cpu();
  return cpu.Avx512F && cpu.Avx512Bw;
}

bool HasDotProductUnit() { return HasWideUnit() && gfx::Cpu().Avx512Vnni; }

FASTFX_INLINE void MultiplyByte(uint8_t& dst, uint8_t& a, uint8_t b, uint32_t amount) {
  const int32_t product = (a * b) / 255;
  a = static_cast<uint8_t>(product);
  // The blend table's entry: the 32-bit product shifted as unsigned.
  const uint32_t entry = (amount * static_cast<uint32_t>(product - b)) >> 8;
  dst = static_cast<uint8_t>(b + entry);
}

FASTFX_KERNEL void MultiplyRow(uint8_t* __restrict dst, uint8_t* __restrict a, const uint8_t* __restrict b, int32_t n,
                               uint32_t amount) {
  for (int32_t i = 0; i < n; ++i) MultiplyByte(dst[i], a[i], b[i], amount);
}

// Dst and B the same bitmap (the frame blended onto itself).
FASTFX_KERNEL void MultiplyRowOntoB(uint8_t* __restrict a, uint8_t* __restrict bd, int32_t n, uint32_t amount) {
  for (int32_t i = 0; i < n; ++i) MultiplyByte(bd[i], a[i], bd[i], amount);
}

// The frame's bytes multiplied by the stretched clip's row `b` and blended
// back towards it.
FASTFX_WIDE_KERNEL void MultiplyOntoRow(uint8_t* __restrict f, const uint8_t* __restrict b, int32_t n, uint32_t amount) {
  for (int32_t i = 0; i < n; ++i) {
    uint8_t product = f[i];
    MultiplyByte(f[i], product, b[i], amount);
  }
}


// The stretched clip's rows `top` and `bottom` mixed along y as the resize
// rounds it, (t * (256 - wy) + u * wy + 32768) >> 16, then the frame's bytes
// multiplied by the result and blended back towards it as MultiplyByte does,
// 32 bytes a step in 16-bit lanes; the fourth bytes come out 255. For
// amounts of 0..256. The mix works on the high and the low bytes of t and u
// apart, so that every sum fits: with H and L their weighted sums it is
// (H + (L >> 8) + 128) >> 8. x div 255 is (x + 1 + x >> 8) >> 8 for
// x <= 255 * 255, and Amount * (product - b) >> 8 as unsigned 32 bits adds
// what subtracting (Amount * (b - product) + 255) >> 8 does to a byte.
FASTFX_WIDE_KERNEL void MixMultiplyRow(uint8_t* __restrict f, const uint16_t* __restrict top,
                                       const uint16_t* __restrict bottom, int32_t wy, int32_t n, uint32_t amount) {
  const UShorts32 w1 = UShorts32{} + static_cast<uint16_t>(wy), w0 = UShorts32{} + static_cast<uint16_t>(256 - wy);
  const UShorts32 a = UShorts32{} + static_cast<uint16_t>(amount);
  Bytes32 fourth{};
  for (int32_t k = 3; k < 32; k += 4) fourth[k] = 255;
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    UShorts32 t, u;
    std::memcpy(&t, top + i, sizeof t);
    std::memcpy(&u, bottom + i, sizeof u);
    const UShorts32 high = (t >> 8) * w0 + (u >> 8) * w1;
    const UShorts32 low = (t & 255) * w0 + (u & 255) * w1;
    const UShorts32 b = (high + (low >> 8) + 128) >> 8;
    Bytes32 in;
    __builtin_prefetch(f + i + 2048, 1);  // the frame streams in faster asked ahead
    std::memcpy(&in, f + i, sizeof in);
    const UShorts32 x = __builtin_convertvector(in, UShorts32) * b;
    const UShorts32 product = (x + 1 + (x >> 8)) >> 8;
    const UShorts32 blended = b - ((a * (b - product) + 255) >> 8);
    const Bytes32 out = __builtin_convertvector(blended, Bytes32) | fourth;
    std::memcpy(f + i, &out, sizeof out);
  }
  const uint32_t v0 = static_cast<uint32_t>(256 - wy), v1 = static_cast<uint32_t>(wy);
  for (; i < n; ++i) {
    const uint8_t b = static_cast<uint8_t>((top[i] * v0 + bottom[i] * v1 + 32768u) >> 16);
    uint8_t product = f[i];
    MultiplyByte(f[i], product, b, amount);
    if ((i & 3) == 3) f[i] = 255;
  }
}

// Any other sharing: byte by byte, A first, then Dst from B as it is then.
void MultiplyRowShared(uint8_t* dst, uint8_t* a, const uint8_t* b, int32_t n, uint32_t amount) {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t product = (a[i] * b[i]) / 255;
    a[i] = static_cast<uint8_t>(product);
    const int32_t bv = b[i];
    dst[i] = static_cast<uint8_t>(bv + ((amount * static_cast<uint32_t>(product - bv)) >> 8));
  }
}

// Random streams for the noise: a row draws from sixteen xorshift lanes,
// and a seventeenth for redraws, seeded from the program-wide generator.
constexpr int32_t kNoiseLanes = 17;

struct NoiseLanes {
  std::array<uint32_t, kNoiseLanes> State{};
  NoiseLanes() = default;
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

FASTFX_INLINE uint32_t Xorshift(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

// Exactly uniform in 0..n - 1 (n >= 1): the high half of a 32 x 32 product,
// drawing again in the rare case that the low half falls in the uneven
// remainder (multiply-and-reject).
FASTFX_INLINE uint32_t UniformBelow(uint32_t& s, uint32_t n) {
  uint64_t m = uint64_t{Xorshift(s)} * n;
  if (static_cast<uint32_t>(m) < n) {
    const uint32_t uneven = (0u - n) % n;
    while (static_cast<uint32_t>(m) < uneven) m = uint64_t{Xorshift(s)} * n;
  }
  return static_cast<uint32_t>(m >> 32);
}

FASTFX_INLINE uint8_t Noised(uint8_t c, int32_t r, int32_t half) {
  return static_cast<uint8_t>(ClampByte(c + r - half));
}


FASTFX_INLINE bool AnySet(const Ints16& mask) {
  Quads8 q;
  std::memcpy(&q, &mask, sizeof q);
  uint64_t any = 0;
  for (int32_t k = 0; k < 8; ++k) any |= q[k];
  return any != 0;
}

// Draws again for the values whose draw fell in the uneven remainder.
[[gnu::noinline]] void RedrawRejected(int16_t* r, const Ints16& rejectLo, const Ints16& rejectHi, uint32_t& spare,
                                      uint32_t amount) {
  for (int32_t k = 0; k < 16; ++k) {
    if (rejectLo[k]) r[k] = static_cast<int16_t>(UniformBelow(spare, amount));
    if (rejectHi[k]) r[16 + k] = static_cast<int16_t>(UniformBelow(spare, amount));
  }
}

// Thirty-two bytes per step from sixteen xorshift lanes, each draw giving two
// 16-bit values by multiply-and-reject; for amounts up to 256 the offsets
// and sums fit 16-bit lanes. Rejection is needed only when 65536 is not a
// multiple of the amount.
template <bool Uneven>
FASTFX_INLINE int32_t NoiseBlocks(uint8_t* __restrict p, int32_t n, NoiseLanes& lanes, uint32_t amount) {
  const uint32_t uneven = 65536u % amount;
  uint32_t spare = lanes.State[kNoiseLanes - 1];
  Words16 st;
  std::memcpy(&st, lanes.State.data(), sizeof st);
  const Shorts32 h = Shorts32{} + static_cast<int16_t>(amount / 2);
  int32_t i = 0;
  for (; i + 32 <= n; i += 32) {
    st ^= st << 13;
    st ^= st >> 17;
    st ^= st << 5;
    const Words16 lo = (st & 0xFFFFu) * amount, hi = (st >> 16) * amount;
    Shorts32 r = __builtin_shufflevector(__builtin_convertvector(lo >> 16, Shorts16),
                                         __builtin_convertvector(hi >> 16, Shorts16), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                         11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                         31);
    if constexpr (Uneven) {
      // The low halves are below 65536, so a signed comparison will do.
      const Ints16 limit = Ints16{} + static_cast<int32_t>(uneven);
      const Ints16 rejectLoMask = (Ints16)(lo & 0xFFFFu) < limit;
      const Ints16 rejectHiMask = (Ints16)(hi & 0xFFFFu) < limit;
      if (AnySet(rejectLoMask | rejectHiMask)) [[unlikely]] {
        int16_t values[32];
        std::memcpy(values, &r, sizeof values);
        RedrawRejected(values, rejectLoMask, rejectHiMask, spare, amount);
        std::memcpy(&r, values, sizeof values);
      }
    }
    Bytes32 in;
    std::memcpy(&in, p + i, 32);
    Shorts32 v = __builtin_convertvector(in, Shorts32) + r - h;
    v = v < 0 ? 0 : v;
    v = v > 255 ? 255 : v;
    const Bytes32 out = __builtin_convertvector(v, Bytes32);
    std::memcpy(p + i, &out, 32);
  }
  std::memcpy(lanes.State.data(), &st, sizeof st);
  lanes.State[kNoiseLanes - 1] = spare;
  return i;
}

#define NOISE_WIDE __attribute__((target("avx512f,avx512bw")))

// What every row's draws share: the amount in 16-bit lanes and the low
// halves below which a draw is redrawn.
struct WideRange {
  __m512i Amount, Limit;
  bool Uneven;
  uint32_t Range;
};

// One step of a row's sixteen xorshift lanes and its 32 offsets in 16-bit
// lanes: the high half of each 16-bit draw times the amount, the low half
// deciding on a redraw, which the row's spare lane draws.
struct WideDraws {
  Words16 State;
  uint32_t Spare;

  [[gnu::always_inline]] NOISE_WIDE inline __m512i Next(const WideRange& range) {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    const __m512i st = reinterpret_cast<__m512i>(State);
    __m512i r = _mm512_mulhi_epu16(st, range.Amount);
    if (range.Uneven) {
      const __mmask32 rejected = _mm512_cmplt_epu16_mask(_mm512_mullo_epi16(st, range.Amount), range.Limit);
      if (rejected) [[unlikely]] r = Redrawn(r, rejected, range.Range);
    }
    return r;
  }

  [[gnu::noinline]] NOISE_WIDE __m512i Redrawn(__m512i r, __mmask32 rejected, uint32_t amount) {
    alignas(64) uint16_t values[32];
    _mm512_store_si512(values, r);
    for (int32_t k = 0; k < 32; ++k)
      if (rejected >> k & 1) values[k] = static_cast<uint16_t>(UniformBelow(Spare, amount));
    return _mm512_load_si512(values);
  }
};

// NoiseBlocks with AVX-512 on K rows of n bytes, each with its own lanes,
// two steps (64 bytes) at a time while they fit, then one step. A row's
// steps form one chain, each waiting for the one before; the rows' chains
// are interleaved so that they overlap. In bytes: the offsets (at most 255
// for amounts up to 256) packed to bytes less half the amount (-128..127),
// added with signed saturation to the bytes moved down by 128, which clamps
// to 0..255. With `opaque` the fourth byte of each four comes out 255.
template <int K>
NOISE_WIDE int32_t NoiseBlocksWide(uint8_t* const* rows, int32_t n, NoiseLanes* const* lanes, uint32_t amount,
                                   bool opaque) {
  const uint16_t uneven = static_cast<uint16_t>(65536u % amount);
  const WideRange range{_mm512_set1_epi16(static_cast<int16_t>(amount)),
                        _mm512_set1_epi16(static_cast<int16_t>(uneven)), uneven != 0, amount};
  WideDraws draws[K];
  for (int32_t k = 0; k < K; ++k) {
    std::memcpy(&draws[k].State, lanes[k]->State.data(), sizeof draws[k].State);
    draws[k].Spare = lanes[k]->State[kNoiseLanes - 1];
  }
  const __m512i half = _mm512_set1_epi8(static_cast<int8_t>(amount / 2));
  const __m512i bias = _mm512_set1_epi8(static_cast<int8_t>(0x80));
  const __m512i fourth = opaque ? _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u)) : _mm512_setzero_si512();
  auto noised = [&](__m512i bytes, __m512i r0, __m512i r1) NOISE_WIDE {
    // The pack interleaves the two steps' quarters; the shuffle puts them back in order.
    const Quads8 packed = reinterpret_cast<Quads8>(_mm512_packus_epi16(r0, r1));
    const Quads8 ordered = __builtin_shufflevector(packed, packed, 0, 2, 4, 6, 1, 3, 5, 7);
    const __m512i r = _mm512_sub_epi8(reinterpret_cast<__m512i>(ordered), half);
    const __m512i v = _mm512_adds_epi8(_mm512_xor_si512(bytes, bias), r);
    return _mm512_ternarylogic_epi32(v, bias, fourth, 0xBE);  // (v ^ bias) | fourth
  };
  int32_t i = 0;
  for (; i + 64 <= n; i += 64) {
    __m512i r0[K], r1[K];
    for (int32_t k = 0; k < K; ++k) r0[k] = draws[k].Next(range);
    for (int32_t k = 0; k < K; ++k) r1[k] = draws[k].Next(range);
    for (int32_t k = 0; k < K; ++k)
      _mm512_storeu_si512(rows[k] + i, noised(_mm512_loadu_si512(rows[k] + i), r0[k], r1[k]));
  }
  if (i + 32 <= n) {
    const __mmask64 low = 0xFFFFFFFFull;
    for (int32_t k = 0; k < K; ++k) {
      const __m512i r0 = draws[k].Next(range);
      _mm512_mask_storeu_epi8(rows[k] + i, low, noised(_mm512_maskz_loadu_epi8(low, rows[k] + i), r0, r0));
    }
    i += 32;
  }
  for (int32_t k = 0; k < K; ++k) {
    std::memcpy(lanes[k]->State.data(), &draws[k].State, sizeof draws[k].State);
    lanes[k]->State[kNoiseLanes - 1] = draws[k].Spare;
  }
  return i;
}

// The bytes from i on, one lane after another.
FASTFX_INLINE void NoiseTail(uint8_t* __restrict p, int32_t i, int32_t n, NoiseLanes& lanes, uint32_t amount) {
  const int32_t half = static_cast<int32_t>(amount / 2);
  uint32_t* st = lanes.State.data();
  for (int32_t k = 0; i < n; ++i, k = (k + 1) % kNoiseLanes)
    p[i] = Noised(p[i], static_cast<int32_t>(UniformBelow(st[k], amount)), half);
}

// Returns the bytes from the row's start whose fourth bytes `opaque` has
// already set to 255.
FASTFX_WIDE_KERNEL int32_t NoiseRow(uint8_t* __restrict p, int32_t n, NoiseLanes& lanes, uint32_t amount,
                                    bool opaque) {
  int32_t i = 0, opaqueBytes = 0;
  if (amount <= 256 && HasWideUnit()) {
    uint8_t* const row[1] = {p};
    NoiseLanes* const rowLanes[1] = {&lanes};
    i = NoiseBlocksWide<1>(row, n, rowLanes, amount, opaque), opaqueBytes = opaque ? i : 0;
  } else if (amount <= 256) {
    i = 65536u % amount ? NoiseBlocks<true>(p, n, lanes, amount) : NoiseBlocks<false>(p, n, lanes, amount);
  }
  NoiseTail(p, i, n, lanes, amount);
  return opaqueBytes;
}

// Rows of a frame worked together by NoiseBlocksWide.
constexpr int32_t kNoiseRowsTogether = 4;

// Frame rows y .. y + kNoiseRowsTogether - 1, opaque.
void NoiseFrameRows(const TRows& f, int32_t y, const uint64_t* seeds, uint32_t amount) {
  const int32_t n = 4 * f.Width;
  NoiseLanes lanes[kNoiseRowsTogether];
  NoiseLanes* each[kNoiseRowsTogether];
  uint8_t* rows[kNoiseRowsTogether];
  for (int32_t k = 0; k < kNoiseRowsTogether; ++k) {
    lanes[k] = NoiseLanes(seeds[y + k]);
    each[k] = &lanes[k];
    rows[k] = f.Row(y + k);
  }
  const int32_t done = NoiseBlocksWide<kNoiseRowsTogether>(rows, n, each, amount, true);
  for (int32_t k = 0; k < kNoiseRowsTogether; ++k) {
    NoiseTail(rows[k], done, n, lanes[k], amount);
    OpaqueRow(rows[k] + done, f.Width - done / 4);
  }
}

// The table entry for each byte, computed sixteen bytes at a time in 16-bit
// lanes (|128 - v| * amount fits for amounts of -255..255); other amounts go
// through the table.
FASTFX_WIDE_KERNEL void ContrastRow(uint8_t* __restrict p, int32_t n, int32_t amount) {
  const int16_t a = static_cast<int16_t>(amount);
  int32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    Bytes16 in;
    std::memcpy(&in, p + i, 16);
    const Shorts16 v = __builtin_convertvector(in, Shorts16);
    const Shorts16 distance = v < 128 ? 128 - v : v - 128;
    const Shorts16 product = distance * a;
    const Shorts16 shift = (product + ((product >> 15) & 255)) >> 8;  // div 256 toward zero
    Shorts16 r = v < 127 ? v - shift : v + shift;
    r = r < 0 ? 0 : r;
    r = r > 255 ? 255 : r;
    const Bytes16 out = __builtin_convertvector(r, Bytes16);
    std::memcpy(p + i, &out, 16);
  }
  for (; i < n; ++i) {
    const int32_t v = p[i], distance = std::abs(v - 128), shift = (distance * amount) / 256;
    p[i] = static_cast<uint8_t>(ClampByte(v < 127 ? v - shift : v + shift));
  }
}

FASTFX_WIDE_KERNEL void BrightenRow(uint8_t* __restrict p, int32_t n, int32_t amount) {
  for (int32_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(p[i] + (((255 - p[i]) * amount) >> 8));
}

FASTFX_WIDE_KERNEL void DarkenRow(uint8_t* __restrict p, int32_t n, int32_t amount) {
  for (int32_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(p[i] - ((p[i] * amount) >> 8));
}

ByteTable ContrastTable(int32_t Amount) {
  ByteTable t;
  for (int32_t i = 0; i <= 255; ++i) {
    const int64_t shift = (int64_t{std::abs(128 - i)} * Amount) / 256;
    t[i] = static_cast<uint8_t>(std::clamp<int64_t>(i < 127 ? i - shift : i + shift, 0, 255));
  }
  return t;
}

ByteTable LightnessTable(int32_t Amount) {
  ByteTable t;
  for (int32_t i = 0; i <= 255; ++i) {
    const int64_t v = Amount > 0 ? i + ((int64_t{255 - i} * Amount) >> 8) : i - ((int64_t{i} * -int64_t{Amount}) >> 8);
    t[i] = static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
  }
  return t;
}

}  // namespace

void Contrast(TFastBMP& Bmp, int32_t Amount) {
  if (Bmp.Empty()) return;
  if (Amount >= -255 && Amount <= 255 && !HasByteTableUnit()) {
    ForEachStreamedRow(Bmp, [&](int32_t y) { ContrastRow(Bmp.Row(y), PixelBytes(Bmp.Width), Amount); });
    return;
  }
  MapBytes(Bmp, ContrastTable(Amount));
}

void Lightness(TFastBMP& Bmp, int32_t Amount) {
  if (Bmp.Empty()) return;
  // Within 0..255 neither direction leaves the byte range.
  if (Amount > 0 && Amount <= 255) {
    ForEachStreamedRow(Bmp, [&](int32_t y) { BrightenRow(Bmp.Row(y), PixelBytes(Bmp.Width), Amount); });
    return;
  }
  if (Amount <= 0 && Amount >= -255) {
    ForEachStreamedRow(Bmp, [&](int32_t y) { DarkenRow(Bmp.Row(y), PixelBytes(Bmp.Width), -Amount); });
    return;
  }
  MapBytes(Bmp, LightnessTable(Amount));
}

void Saturation(TFastBMP& Bmp, int32_t Amount) {
  if (Bmp.Empty()) return;
  const int32_t amount = std::clamp(Amount, 0, kSaturationCeiling);
  if (!HasByteTableUnit()) {
    ForEachStreamedRow(Bmp, [&](int32_t y) { SaturateRow(Bmp.Row(y), Bmp.Width, amount); });
    return;
  }
  // Each row widened to four-byte pixels, saturated by their kernels (the
  // same sums) and narrowed back.
  const bool wide = HasDotProductUnit() && amount < 32768;
  const int32_t w = Bmp.Width;
  gfx::ParallelFor(Bmp.Height, StreamGrain(PixelBytes(w)), [&](int32_t begin, int32_t end) {
    std::vector<uint32_t> words(static_cast<size_t>(w));
    for (int32_t y = begin; y < end; ++y) {
      WidenRow24(Bmp.Row(y), words.data(), w);
      const int32_t done = wide ? SaturateRow32Wide(words.data(), w, amount) : 0;
      SaturateRow32(words.data() + done, w - done, amount);
      NarrowRow24(words.data(), Bmp.Row(y), w);
    }
  });
}

void MultiplyBlend(TFastBMP& Dst, TFastBMP& A, const TFastBMP& B, int32_t Amount) {
  const int32_t w = std::min({Dst.Width, A.Width, B.Width});
  const int32_t h = std::min({Dst.Height, A.Height, B.Height});
  if (w <= 0 || h <= 0) return;
  const uint32_t amount = static_cast<uint32_t>(Amount);
  const bool ontoB = Dst.Bits == B.Bits && A.Bits != B.Bits;
  const bool distinct = Dst.Bits != A.Bits && Dst.Bits != B.Bits && A.Bits != B.Bits;
  gfx::ParallelFor(h, RowGrain(PixelBytes(w)), [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) {
      if (distinct)
        MultiplyRow(Dst.Row(y), A.Row(y), B.Row(y), PixelBytes(w), amount);
      else if (ontoB)
        MultiplyRowOntoB(A.Row(y), Dst.Row(y), PixelBytes(w), amount);
      else
        MultiplyRowShared(Dst.Row(y), A.Row(y), B.Row(y), PixelBytes(w), amount);
    }
  });
}

void AddColorNoise(TFastBMP& Bmp, int32_t Amount) {
  if (Bmp.Empty() || Amount <= 1) return;  // Random(1) and 1 div 2 are both 0
  std::vector<uint64_t> seeds(Bmp.Height);
  for (uint64_t& s : seeds) s = RandomBits();
  ForEachRow(Bmp, [&](int32_t y) {
    NoiseLanes lanes(seeds[y]);
    NoiseRow(Bmp.Row(y), PixelBytes(Bmp.Width), lanes, static_cast<uint32_t>(Amount), false);
  });
}

// The table of a point effect, 64 bytes a step, where the processor has
// byte permutes; false otherwise.
bool MapFrameWithTable(const TRows& f, const ByteTable& t) {
  if (!HasByteTableUnit()) return false;
  gfx::ParallelFor(f.Height, StreamGrain(4 * int64_t{f.Width}), [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) MapRow32Vbmi(f.Row(y), 4 * f.Width, t.data());
  });
  return true;
}

void Contrast(const gfx::TFrameView& F, int32_t Amount) {
  const TRows f = RowsOf(F);
  if (f.Empty()) return;
  if (MapFrameWithTable(f, ContrastTable(Amount))) return;
  const int32_t n = 4 * f.Width;
  if (Amount >= -255 && Amount <= 255) {
    ForEachRowOf<4>(f, [&](int32_t y) { ContrastRow(f.Row(y), n, Amount); });
    return;
  }
  const ByteTable t = ContrastTable(Amount);
  ForEachRowOf<4>(f, [&](int32_t y) { MapRow(f.Row(y), n, t.data()); });
}

void Lightness(const gfx::TFrameView& F, int32_t Amount) {
  const TRows f = RowsOf(F);
  if (f.Empty()) return;
  if (MapFrameWithTable(f, LightnessTable(Amount))) return;
  const int32_t n = 4 * f.Width;
  if (Amount > 0 && Amount <= 255) {
    ForEachRowOf<4>(f, [&](int32_t y) { BrightenRow(f.Row(y), n, Amount); });
  } else if (Amount <= 0 && Amount >= -255) {
    ForEachRowOf<4>(f, [&](int32_t y) { DarkenRow(f.Row(y), n, -Amount); });
  } else {
    const ByteTable t = LightnessTable(Amount);
    ForEachRowOf<4>(f, [&](int32_t y) { MapRow(f.Row(y), n, t.data()); });
  }
}

namespace {

// Saturation's row work on frames.
class FrameSaturation {
 public:
  explicit FrameSaturation(int32_t amount)
      : amount_(std::clamp(amount, 0, kSaturationCeiling)), wide_(HasDotProductUnit() && amount_ < 32768) {}
  // The kernels write the fourth bytes themselves.
  void Row(uint8_t* bytes, int32_t width) const {
    uint32_t* row = reinterpret_cast<uint32_t*>(bytes);
    const int32_t done = wide_ ? SaturateRow32Wide(row, width, amount_) : 0;
    SaturateRow32(row + done, width - done, amount_);
  }

 private:
  int32_t amount_;
  bool wide_;
};

}  // namespace

void Saturation(const gfx::TFrameView& F, int32_t Amount) {
  const TRows f = RowsOf(F);
  if (f.Empty()) return;
  const FrameSaturation saturation(Amount);
  gfx::ParallelFor(f.Height, StreamGrain(4 * int64_t{f.Width}), [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) saturation.Row(f.Row(y), f.Width);
  });
}

void AddColorNoise(const gfx::TFrameView& F, int32_t Amount) {
  const TRows f = RowsOf(F);
  if (f.Empty()) return;
  if (Amount <= 1) return MakeOpaque(f);  // Random(1) and 1 div 2 are both 0
  std::vector<uint64_t> seeds(f.Height);
  for (uint64_t& s : seeds) s = RandomBits();
  // Drawing the noise is work enough to spread over every core.
  const uint32_t amount = static_cast<uint32_t>(Amount);
  const bool together = amount <= 256 && HasWideUnit();
  gfx::ParallelFor(f.Height, RowGrain(4 * int64_t{f.Width}), [&](int32_t begin, int32_t end) {
    int32_t y = begin;
    if (together)
      for (; y + kNoiseRowsTogether <= end; y += kNoiseRowsTogether) NoiseFrameRows(f, y, seeds.data(), amount);
    for (; y < end; ++y) {
      NoiseLanes lanes(seeds[y]);
      const int32_t opaque = NoiseRow(f.Row(y), 4 * f.Width, lanes, amount, true);
      OpaqueRow(f.Row(y) + opaque, f.Width - opaque / 4);
    }
  });
}

namespace {

void MultiplyStretchedRows(const TRows& f, const TFastBMP& Src, int32_t Amount, const FrameSaturation* then) {
  const gfx::TSmoothResizer stretch(Src, f.Width, f.Height, 4);
  const uint32_t amount = static_cast<uint32_t>(Amount);
  const bool inLanes = Amount >= 0 && Amount <= 256;
  const int32_t n = 4 * f.Width;
  // Each task walks its rows down, stretching each clip row it reads once;
  // tasks of some tens of rows keep the rows stretched by two tasks few.
  gfx::ParallelFor(f.Height, std::max(RowGrain(n), 32), [&](int32_t begin, int32_t end) {
    gfx::TSmoothResizer::TWalk walk(stretch);
    std::vector<uint8_t> b(inLanes ? 0 : static_cast<size_t>(n));
    for (int32_t y = begin; y < end; ++y) {
      if (inLanes) {
        const gfx::TSmoothResizer::TWalk::TPair rows = walk.Rows(y);
        MixMultiplyRow(f.Row(y), rows.Top, rows.Bottom, rows.Weight, n, amount);
      } else {
        walk.Row(y, b.data());
        MultiplyOntoRow(f.Row(y), b.data(), n, amount);
        OpaqueRow(f.Row(y), f.Width);
      }
      if (then) then->Row(f.Row(y), f.Width);
    }
  });
}

}  // namespace

void MultiplyStretched(const gfx::TFrameView& F, const TFastBMP& Src, int32_t Amount) {
  const TRows f = RowsOf(F);
  if (f.Empty()) return;
  if (Src.Empty()) return MakeOpaque(f);
  MultiplyStretchedRows(f, Src, Amount, nullptr);
}

void MultiplyStretched(const gfx::TFrameView& F, const TFastBMP& Src, int32_t Amount, int32_t ThenSaturation) {
  const TRows f = RowsOf(F);
  if (f.Empty()) return;
  if (Src.Empty()) return Saturation(F, ThenSaturation);
  const FrameSaturation saturation(ThenSaturation);
  MultiplyStretchedRows(f, Src, Amount, &saturation);
}

}  // namespace layers
