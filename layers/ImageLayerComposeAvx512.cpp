// 24-bit colour through a 24-bit cover onto a 32-bit frame row with AVX-512
// (F, BW, VBMI), sixteen pixels at a time, in 16-bit lanes:
// floor(a (s - d) / 256) is the high half of (2 (s - d)) (128 a).
#include "layers/ImageLayerTileKernels.h"

#ifndef VESTREL_NO_CPU_DISPATCH

#include <immintrin.h>

// clang has no target pragma; its attribute region does the same.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512vbmi")
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12 on the intrinsics' undefined operands
#endif

namespace layers {
namespace {

// Byte 4 i + c of the result is byte 3 i + c of the source (c < 3); the
// fourth byte of each pixel is its third again (unused).
constexpr struct SpreadTable {
  alignas(64) uint8_t bytes[64];
  constexpr SpreadTable() : bytes{} {
    for (int j = 0; j < 64; ++j) bytes[j] = static_cast<uint8_t>(3 * (j / 4) + (j % 4 < 3 ? j % 4 : 2));
  }
} kSpread;

// Composited bytes of 32 lanes: d + floor(max(m + opacity - 255, 0) (s - d) / 256).
[[gnu::always_inline]] inline __m512i compose16(__m512i s, __m512i m, __m512i d, __m512i opacityLess255) {
  const __m512i a = _mm512_max_epi16(_mm512_add_epi16(m, opacityLess255), _mm512_setzero_si512());
  const __m512i diff = _mm512_slli_epi16(_mm512_sub_epi16(s, d), 1);
  return _mm512_add_epi16(d, _mm512_mulhi_epi16(diff, _mm512_slli_epi16(a, 7)));
}

}  // namespace

void ComposeRowOnto32Avx512(const uint8_t* s, const uint8_t* m, uint8_t* d, int32_t n, int32_t opacity) {
  const __m512i spread = _mm512_load_si512(kSpread.bytes);
  const __m512i opacityLess255 = _mm512_set1_epi16(static_cast<int16_t>(opacity - 255));
  const __m512i opaque = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
  for (int32_t i = 0; i < n; i += 16, s += 48, m += 48, d += 64) {
    const int32_t k = n - i < 16 ? n - i : 16;
    const __mmask64 sourceBytes = k == 16 ? ~__mmask64{0} >> 16 : (__mmask64{1} << (3 * k)) - 1;
    const __mmask16 pixels = static_cast<__mmask16>((1u << k) - 1);
    const __m512i sv = _mm512_permutexvar_epi8(spread, _mm512_maskz_loadu_epi8(sourceBytes, s));
    const __m512i mv = _mm512_permutexvar_epi8(spread, _mm512_maskz_loadu_epi8(sourceBytes, m));
    const __m512i dv = _mm512_maskz_loadu_epi32(pixels, d);
    const __m512i lo = compose16(_mm512_cvtepu8_epi16(_mm512_castsi512_si256(sv)),
                                 _mm512_cvtepu8_epi16(_mm512_castsi512_si256(mv)),
                                 _mm512_cvtepu8_epi16(_mm512_castsi512_si256(dv)), opacityLess255);
    const __m512i hi = compose16(_mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(sv, 1)),
                                 _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(mv, 1)),
                                 _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(dv, 1)), opacityLess255);
    const __m512i out = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(lo)), _mm512_cvtepi16_epi8(hi), 1);
    _mm512_mask_storeu_epi32(d, pixels, _mm512_or_si512(out, opaque));
  }
}

}  // namespace layers

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

#endif
