// The turned tile sampler for AVX2, four pixels at a time: the AVX-512 one's
// steps with all-ones lanes for masks and bytes turned into doubles by way of
// 2^52 (exact for small integers). Built with -ffp-contract=off: a fused
// multiply-add would round differently from the portable loops.
#include "layers/ImageLayerTileKernels.h"

#ifndef VESTREL_NO_CPU_DISPATCH

#include <immintrin.h>

#include <algorithm>
#include <cstring>

// clang has no target pragma; its attribute region does the same.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12 on the intrinsics' undefined operands
#endif

namespace layers {
namespace {

constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
constexpr double kTwo52 = 4503599627370496.0;

struct RowConstants {
  __m256d C, S, vs, vc, Ox, Oy, Px, Py;
  __m256d side, periodX, periodY, invPeriodX, invPeriodY, stride;
};

struct Corners {
  __m256d inside;  // all ones in the lanes whose sample lies in the square
  __m256d fx, fy;
  __m256i p00, p10, p01, p11;
};

[[gnu::always_inline]] inline __m256d select(__m256d mask, __m256d yes, __m256d no) {
  return _mm256_blendv_pd(no, yes, mask);
}

// As the AVX-512 periodIndex; hasNext all ones where r + 1 lies in the square.
[[gnu::always_inline]] inline void periodIndex(__m256d r, __m256d side, __m256d period, __m256d invPeriod, __m256d& t,
                                               __m256d& t1, __m256d& hasNext) {
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d q = _mm256_floor_pd(_mm256_mul_pd(_mm256_add_pd(r, _mm256_set1_pd(0.5)), invPeriod));
  t = _mm256_sub_pd(r, _mm256_mul_pd(q, period));
  hasNext = _mm256_cmp_pd(_mm256_add_pd(r, one), side, _CMP_LT_OQ);
  t1 = select(hasNext, _mm256_add_pd(t, one), t);
  t1 = _mm256_andnot_pd(_mm256_cmp_pd(t1, period, _CMP_EQ_OQ), t1);
}

template <bool Grey>
[[gnu::always_inline]] inline Corners corners(const RowConstants& k, const uint64_t* packed, __m256d u,
                                              __m256d lanes) {
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d zero = _mm256_setzero_pd();
  // sx = (u C - vs - 1) / 2 + Ox - Px, sy = (u S + vc - 1) / 2 + Oy - Py, in
  // that order (times 0.5 is / 2 exactly)
  const __m256d sx = _mm256_sub_pd(
      _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_sub_pd(_mm256_mul_pd(u, k.C), k.vs), one), half), k.Ox), k.Px);
  const __m256d sy = _mm256_sub_pd(
      _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(u, k.S), k.vc), one), half), k.Oy), k.Py);
  __m256d rx = _mm256_round_pd(sx, kNearest);
  __m256d ry = _mm256_round_pd(sy, kNearest);
  Corners c;
  c.inside = _mm256_and_pd(
      _mm256_and_pd(lanes, _mm256_and_pd(_mm256_cmp_pd(rx, zero, _CMP_GE_OQ), _mm256_cmp_pd(rx, k.side, _CMP_LT_OQ))),
      _mm256_and_pd(_mm256_cmp_pd(ry, zero, _CMP_GE_OQ), _mm256_cmp_pd(ry, k.side, _CMP_LT_OQ)));
  c.fx = _mm256_and_pd(c.inside, _mm256_sub_pd(sx, rx));
  c.fy = _mm256_and_pd(c.inside, _mm256_sub_pd(sy, ry));
  rx = _mm256_and_pd(c.inside, rx);
  ry = _mm256_and_pd(c.inside, ry);
  __m256d tx, tx1, ty, ty1, nextX, nextY;
  periodIndex(rx, k.side, k.periodX, k.invPeriodX, tx, tx1, nextX);
  periodIndex(ry, k.side, k.periodY, k.invPeriodY, ty, ty1, nextY);
  ty = _mm256_mul_pd(ty, k.stride);
  ty1 = _mm256_mul_pd(ty1, k.stride);
  const __m256i inside = _mm256_castpd_si256(c.inside);
  auto gather = [&](__m256d row, __m256d col) {
    const __m128i index = _mm256_cvttpd_epi32(_mm256_add_pd(row, col));
    return _mm256_mask_i32gather_epi64(_mm256_setzero_si256(), reinterpret_cast<const long long*>(packed), index,
                                       inside, 8);
  };
  if constexpr (Grey) {
    const __m256i low = _mm256_set1_epi64x(0xFFFFFFFF);
    const __m256i top = gather(ty, tx), bottom = gather(ty1, tx);
    const __m256i next = _mm256_castpd_si256(nextX);
    c.p00 = _mm256_and_si256(top, low);
    c.p01 = _mm256_and_si256(bottom, low);
    c.p10 = _mm256_blendv_epi8(c.p00, _mm256_srli_epi64(top, 32), next);
    c.p11 = _mm256_blendv_epi8(c.p01, _mm256_srli_epi64(bottom, 32), next);
  } else {
    c.p00 = gather(ty, tx);
    c.p10 = gather(ty, tx1);
    c.p01 = gather(ty1, tx);
    c.p11 = gather(ty1, tx1);
  }
  return c;
}

// Byte Shift / 8 of each word as a double, plus 2^52.
template <int Shift>
[[gnu::always_inline]] inline __m256d biasedByte(__m256i words) {
  const __m256i bits = _mm256_and_si256(_mm256_srli_epi64(words, Shift), _mm256_set1_epi64x(0xFF));
  return _mm256_castsi256_pd(_mm256_or_si256(bits, _mm256_castpd_si256(_mm256_set1_pd(kTwo52))));
}

// TurnedBilinear of one byte of the corner words, left in byte Shift / 8.
template <int Shift>
[[gnu::always_inline]] inline __m256i bilinear(const Corners& c) {
  const __m256d two52 = _mm256_set1_pd(kTwo52);
  const __m256d b00 = biasedByte<Shift>(c.p00), b10 = biasedByte<Shift>(c.p10);
  const __m256d b01 = biasedByte<Shift>(c.p01), b11 = biasedByte<Shift>(c.p11);
  // Differences of the biased values are the byte differences, exactly.
  const __m256d top = _mm256_add_pd(_mm256_sub_pd(b00, two52), _mm256_mul_pd(_mm256_sub_pd(b10, b00), c.fx));
  const __m256d bottom = _mm256_add_pd(_mm256_sub_pd(b01, two52), _mm256_mul_pd(_mm256_sub_pd(b11, b01), c.fx));
  __m256d v = _mm256_add_pd(top, _mm256_mul_pd(_mm256_sub_pd(bottom, top), c.fy));
  v = _mm256_round_pd(v, kNearest);
  v = _mm256_min_pd(_mm256_max_pd(v, _mm256_setzero_pd()), _mm256_set1_pd(255.0));
  // An integer 0..255 plus 2^52 holds itself in the low bits.
  const __m256i bits = _mm256_and_si256(_mm256_castpd_si256(_mm256_add_pd(v, two52)), _mm256_set1_epi64x(0xFF));
  return _mm256_slli_epi64(bits, Shift);
}

[[gnu::always_inline]] inline bool sameCorners(const Corners& c, __m256d lanes) {
  const __m256i same = _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi64(c.p00, c.p10), _mm256_cmpeq_epi64(c.p00, c.p01)),
                                        _mm256_cmpeq_epi64(c.p00, c.p11));
  return _mm256_testc_pd(_mm256_castsi256_pd(same), lanes) != 0;
}

// Bytes 0-2 of each of the n (<= 4) words, one after another.
[[gnu::always_inline]] inline void storeThreeBytes(uint8_t* out, __m256i words, int32_t n) {
  const __m256i pick = _mm256_setr_epi8(0, 1, 2, 8, 9, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, 8, 9, 10,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i packedBytes = _mm256_shuffle_epi8(words, pick);
  alignas(32) uint8_t bytes[32];
  _mm256_store_si256(reinterpret_cast<__m256i*>(bytes), packedBytes);
  std::memmove(bytes + 6, bytes + 16, 6);
  if (n == 4)
    std::memcpy(out, bytes, 12);
  else
    std::memcpy(out, bytes, 3 * n);
}

[[gnu::always_inline]] inline __m256i greyCover(__m256i words) {
  const __m256i v = _mm256_and_si256(_mm256_srli_epi64(words, 24), _mm256_set1_epi64x(0xFF));
  return _mm256_or_si256(_mm256_or_si256(v, _mm256_slli_epi64(v, 8)), _mm256_slli_epi64(v, 16));
}

template <bool Grey>
void sampleRow(const TileKernelArgs& a, int32_t row, uint8_t* colour, uint8_t* cover, int32_t col0, int32_t col1) {
  const TurnedMap& t = a.Turn;
  const double v = static_cast<double>(2 * (int64_t{row} - t.Y) + 1);
  RowConstants k;
  k.C = _mm256_set1_pd(t.C);
  k.S = _mm256_set1_pd(t.S);
  k.vs = _mm256_set1_pd(v * t.S);
  k.vc = _mm256_set1_pd(v * t.C);
  k.Ox = _mm256_set1_pd(t.Ox);
  k.Oy = _mm256_set1_pd(t.Oy);
  k.Px = _mm256_set1_pd(t.Px);
  k.Py = _mm256_set1_pd(t.Py);
  k.side = _mm256_set1_pd(a.Side);
  k.periodX = _mm256_set1_pd(a.PeriodX);
  k.periodY = _mm256_set1_pd(a.PeriodY);
  k.invPeriodX = _mm256_set1_pd(1.0 / a.PeriodX);
  k.invPeriodY = _mm256_set1_pd(1.0 / a.PeriodY);
  k.stride = _mm256_set1_pd(a.Stride);
  const __m256d steps = _mm256_setr_pd(0, 2, 4, 6);
  const __m256d laneNumbers = _mm256_setr_pd(0, 1, 2, 3);
  for (int32_t col = col0; col < col1; col += 4) {
    const int32_t n = std::min(4, col1 - col);
    const __m256d lanes = _mm256_cmp_pd(laneNumbers, _mm256_set1_pd(n), _CMP_LT_OQ);
    // u = 2 (col - X) + 1 for each of the four columns, exact in a double.
    const __m256d u = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(2 * (int64_t{col} - t.X) + 1)), steps);
    const Corners c = corners<Grey>(k, a.Packed, u, lanes);
    __m256i bgr, cov;
    if (sameCorners(c, lanes)) {
      // Four equal pixels read as themselves at any fraction.
      bgr = c.p00;
      cov = Grey ? greyCover(c.p00) : _mm256_srli_epi64(c.p00, 32);
    } else if constexpr (Grey) {
      bgr = _mm256_or_si256(_mm256_or_si256(bilinear<0>(c), bilinear<8>(c)), bilinear<16>(c));
      cov = greyCover(bilinear<24>(c));
    } else {
      bgr = _mm256_or_si256(_mm256_or_si256(bilinear<0>(c), bilinear<8>(c)), bilinear<16>(c));
      cov = _mm256_srli_epi64(_mm256_or_si256(_mm256_or_si256(bilinear<32>(c), bilinear<40>(c)), bilinear<48>(c)),
                              32);
    }
    const __m256i inside = _mm256_castpd_si256(c.inside);
    storeThreeBytes(colour + 3 * col, _mm256_and_si256(inside, bgr), n);
    storeThreeBytes(cover + 3 * col, _mm256_and_si256(inside, cov), n);
  }
}

}  // namespace

void SampleTileRowAvx2(const TileKernelArgs& a, int32_t row, uint8_t* colour, uint8_t* cover, int32_t col0,
                       int32_t col1) {
  if (a.Grey)
    sampleRow<true>(a, row, colour, cover, col0, col1);
  else
    sampleRow<false>(a, row, colour, cover, col0, col1);
}

}  // namespace layers

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

#endif
