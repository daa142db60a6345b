// The turned tile sampler for AVX-512 (F, DQ, BW, VL, VBMI), eight pixels
// at a time. Built with -ffp-contract=off: a fused multiply-add would round
// differently from the portable loops.
#include "layers/ImageLayerTileKernels.h"

#ifndef VESTREL_NO_CPU_DISPATCH

#include <immintrin.h>

#include <algorithm>

// clang has no target pragma; its attribute region does the same.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512dq,avx512bw,avx512vl,avx512vbmi"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,avx512bw,avx512vl,avx512vbmi")
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12 on the intrinsics' undefined operands
#endif

namespace layers {
namespace {

struct RowConstants {
  __m512d C, S, vs, vc, Ox, Oy, Px, Py;
  __m512d side, periodX, periodY, invPeriodX, invPeriodY, stride;
};

// The four pixels around the sample point of eight destination pixels.
struct Corners {
  __mmask8 inside;
  __m512d fx, fy;
  __m512i p00, p10, p01, p11;
};

// Where in the period a square coordinate r (0 <= r < side) falls, and where
// its next neighbour does (itself on the square's last line: hasNext clear).
// Exact: r and the period are small integers, and (r + 0.5) / period is never
// within rounding of an integer.
[[gnu::always_inline]] inline void periodIndex(__m512d r, __m512d side, __m512d period, __m512d invPeriod, __m512d& t,
                                               __m512d& t1, __mmask8& hasNext) {
  const __m512d one = _mm512_set1_pd(1.0);
  const __m512d q =
      _mm512_roundscale_pd(_mm512_mul_pd(_mm512_add_pd(r, _mm512_set1_pd(0.5)), invPeriod), _MM_FROUND_TO_NEG_INF);
  t = _mm512_sub_pd(r, _mm512_mul_pd(q, period));
  hasNext = _mm512_cmp_pd_mask(_mm512_add_pd(r, one), side, _CMP_LT_OQ);
  t1 = _mm512_mask_add_pd(t, hasNext, t, one);
  t1 = _mm512_mask_mov_pd(t1, _mm512_cmp_pd_mask(t1, period, _CMP_EQ_OQ), _mm512_setzero_pd());
}

// Grey: each table word holds a pixel (colour, one cover byte) in its low
// half and its right neighbour in the period in its high half.
template <bool Grey>
[[gnu::always_inline]] inline Corners corners(const RowConstants& k, const uint64_t* packed, __m512d u,
                                              __mmask8 lanes) {
  const __m512d one = _mm512_set1_pd(1.0);
  const __m512d half = _mm512_set1_pd(0.5);
  const __m512d zero = _mm512_setzero_pd();
  // sx = (u C - vs - 1) / 2 + Ox - Px, sy = (u S + vc - 1) / 2 + Oy - Py, in
  // that order (times 0.5 is / 2 exactly)
  const __m512d sx = _mm512_sub_pd(
      _mm512_add_pd(_mm512_mul_pd(_mm512_sub_pd(_mm512_sub_pd(_mm512_mul_pd(u, k.C), k.vs), one), half), k.Ox), k.Px);
  const __m512d sy = _mm512_sub_pd(
      _mm512_add_pd(_mm512_mul_pd(_mm512_sub_pd(_mm512_add_pd(_mm512_mul_pd(u, k.S), k.vc), one), half), k.Oy), k.Py);
  __m512d rx = _mm512_roundscale_pd(sx, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  __m512d ry = _mm512_roundscale_pd(sy, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  Corners c;
  c.inside = lanes & _mm512_cmp_pd_mask(rx, zero, _CMP_GE_OQ) & _mm512_cmp_pd_mask(rx, k.side, _CMP_LT_OQ) &
             _mm512_cmp_pd_mask(ry, zero, _CMP_GE_OQ) & _mm512_cmp_pd_mask(ry, k.side, _CMP_LT_OQ);
  c.fx = _mm512_maskz_sub_pd(c.inside, sx, rx);
  c.fy = _mm512_maskz_sub_pd(c.inside, sy, ry);
  rx = _mm512_maskz_mov_pd(c.inside, rx);
  ry = _mm512_maskz_mov_pd(c.inside, ry);
  __m512d tx, tx1, ty, ty1;
  __mmask8 nextX, nextY;
  periodIndex(rx, k.side, k.periodX, k.invPeriodX, tx, tx1, nextX);
  periodIndex(ry, k.side, k.periodY, k.invPeriodY, ty, ty1, nextY);
  ty = _mm512_mul_pd(ty, k.stride);
  ty1 = _mm512_mul_pd(ty1, k.stride);
  auto gather = [&](__m512d row, __m512d col) {
    const __m256i index = _mm512_cvttpd_epi32(_mm512_add_pd(row, col));
    return _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), c.inside, index, packed, 8);
  };
  if constexpr (Grey) {
    const __m512i low = _mm512_set1_epi64(0xFFFFFFFF);
    const __m512i top = gather(ty, tx), bottom = gather(ty1, tx);
    c.p00 = _mm512_and_si512(top, low);
    c.p01 = _mm512_and_si512(bottom, low);
    c.p10 = _mm512_mask_srli_epi64(c.p00, nextX, top, 32);
    c.p11 = _mm512_mask_srli_epi64(c.p01, nextX, bottom, 32);
  } else {
    c.p00 = gather(ty, tx);
    c.p10 = gather(ty, tx1);
    c.p01 = gather(ty1, tx);
    c.p11 = gather(ty1, tx1);
  }
  return c;
}

// Byte `Byte` of each word, as the word's value.
template <int Byte>
[[gnu::always_inline]] inline __m512i byteOf(__m512i words) {
  if constexpr (Byte == 0) return _mm512_and_si512(words, _mm512_set1_epi64(0xFF));
  const __m512i pick = _mm512_set4_epi32(-1, static_cast<int32_t>(0xFFFFFF00u | (8 + Byte)), -1,
                                         static_cast<int32_t>(0xFFFFFF00u | Byte));
  return _mm512_shuffle_epi8(words, pick);
}

// One byte of the four corner words, read bilinearly (TurnedBilinear), as
// each word's value.
template <int Byte>
[[gnu::always_inline]] inline __m512i bilinear(const Corners& c) {
  const __m512i a00 = byteOf<Byte>(c.p00), a10 = byteOf<Byte>(c.p10);
  const __m512i a01 = byteOf<Byte>(c.p01), a11 = byteOf<Byte>(c.p11);
  const __m512d top = _mm512_add_pd(_mm512_cvtepi64_pd(a00),
                                    _mm512_mul_pd(_mm512_cvtepi64_pd(_mm512_sub_epi64(a10, a00)), c.fx));
  const __m512d bottom = _mm512_add_pd(_mm512_cvtepi64_pd(a01),
                                       _mm512_mul_pd(_mm512_cvtepi64_pd(_mm512_sub_epi64(a11, a01)), c.fx));
  __m512d v = _mm512_add_pd(top, _mm512_mul_pd(_mm512_sub_pd(bottom, top), c.fy));
  v = _mm512_roundscale_pd(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  v = _mm512_min_pd(_mm512_max_pd(v, _mm512_setzero_pd()), _mm512_set1_pd(255.0));
  return _mm512_cvttpd_epi64(v);
}

// Whether each of the lanes has its four pixels alike (those outside the
// square read as four black, uncovered ones).
[[gnu::always_inline]] inline bool sameCorners(const Corners& c, __mmask8 lanes) {
  const __mmask8 same = _mm512_cmpeq_epi64_mask(c.p00, c.p10) & _mm512_cmpeq_epi64_mask(c.p00, c.p01) &
                        _mm512_cmpeq_epi64_mask(c.p00, c.p11);
  return (same & lanes) == lanes;
}

// Byte tables of the packing permutes: output byte j belongs to pixel j / 3,
// its channel j % 3.
struct PackTables {
  alignas(64) uint8_t words[64];   // bytes First.. of each word
  alignas(64) uint8_t first[64];   // two vectors' low bytes: channels 0 and 1
  alignas(64) uint8_t second[64];  // then channel 2 from a third vector
  alignas(64) uint8_t thrice[64];  // one vector's low byte three times
};

constexpr PackTables packTables(int firstByte) {
  PackTables t{};
  for (int j = 0; j < 64; ++j) {
    const int pixel = j / 3 < 8 ? j / 3 : 0, channel = j % 3;
    t.words[j] = static_cast<uint8_t>(8 * pixel + firstByte + channel);
    t.first[j] = static_cast<uint8_t>(8 * pixel + (channel == 1 ? 64 : 0));
    t.second[j] = static_cast<uint8_t>(channel == 2 ? 64 + 8 * pixel : j);
    t.thrice[j] = static_cast<uint8_t>(8 * pixel);
  }
  return t;
}
constexpr PackTables kColourTables = packTables(0), kCoverTables = packTables(4), kGreyTables = packTables(3);

[[gnu::always_inline]] inline __m512i table(const uint8_t* bytes) { return _mm512_load_si512(bytes); }

// The 3 n packed bytes of the n pixels.
[[gnu::always_inline]] inline void store(uint8_t* out, __m512i bytes, int32_t n) {
  _mm512_mask_storeu_epi8(out, (__mmask64{1} << (3 * n)) - 1, bytes);
}

// Three channel values a pixel, packed.
[[gnu::always_inline]] inline __m512i pack3(__m512i c0, __m512i c1, __m512i c2, const PackTables& t) {
  return _mm512_permutex2var_epi8(_mm512_permutex2var_epi8(c0, table(t.first), c1), table(t.second), c2);
}

template <bool Grey>
void sampleRow(const TileKernelArgs& a, int32_t row, uint8_t* colour, uint8_t* cover, int32_t col0, int32_t col1) {
  const TurnedMap& t = a.Turn;
  const uint64_t* packed = a.Packed;
  const double v = static_cast<double>(2 * (int64_t{row} - t.Y) + 1);
  RowConstants k;
  k.C = _mm512_set1_pd(t.C);
  k.S = _mm512_set1_pd(t.S);
  k.vs = _mm512_set1_pd(v * t.S);
  k.vc = _mm512_set1_pd(v * t.C);
  k.Ox = _mm512_set1_pd(t.Ox);
  k.Oy = _mm512_set1_pd(t.Oy);
  k.Px = _mm512_set1_pd(t.Px);
  k.Py = _mm512_set1_pd(t.Py);
  k.side = _mm512_set1_pd(a.Side);
  k.periodX = _mm512_set1_pd(a.PeriodX);
  k.periodY = _mm512_set1_pd(a.PeriodY);
  k.invPeriodX = _mm512_set1_pd(1.0 / a.PeriodX);
  k.invPeriodY = _mm512_set1_pd(1.0 / a.PeriodY);
  k.stride = _mm512_set1_pd(a.Stride);
  const __m512d steps = _mm512_set_pd(14, 12, 10, 8, 6, 4, 2, 0);
  for (int32_t col = col0; col < col1; col += 8) {
    const int32_t n = std::min(8, col1 - col);
    const __mmask8 lanes = static_cast<__mmask8>((1u << n) - 1);
    // u = 2 (col - X) + 1 for each of the eight columns, exact in a double.
    const __m512d u = _mm512_add_pd(_mm512_set1_pd(static_cast<double>(2 * (int64_t{col} - t.X) + 1)), steps);
    const Corners c = corners<Grey>(k, packed, u, lanes);
    // Lanes outside the square have four black, uncovered corners: they
    // come out so.
    if (sameCorners(c, lanes)) {
      // Four equal pixels read as themselves at any fraction.
      store(colour + 3 * col, _mm512_permutexvar_epi8(table(kColourTables.words), c.p00), n);
      store(cover + 3 * col,
            _mm512_permutexvar_epi8(table(Grey ? kGreyTables.thrice : kCoverTables.words),
                                    Grey ? _mm512_srli_epi64(c.p00, 24) : c.p00),
            n);
      continue;
    }
    store(colour + 3 * col, pack3(bilinear<0>(c), bilinear<1>(c), bilinear<2>(c), kColourTables), n);
    if constexpr (Grey)
      store(cover + 3 * col, _mm512_permutexvar_epi8(table(kGreyTables.thrice), bilinear<3>(c)), n);
    else
      store(cover + 3 * col, pack3(bilinear<4>(c), bilinear<5>(c), bilinear<6>(c), kColourTables), n);
  }
}

}  // namespace

void SampleTileRowAvx512(const TileKernelArgs& a, int32_t row, uint8_t* colour, uint8_t* cover, int32_t col0,
                         int32_t col1) {
  if (a.Grey)
    sampleRow<true>(a, row, colour, cover, col0, col1);
  else
    sampleRow<false>(a, row, colour, cover, col0, col1);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

}  // namespace layers

#endif
