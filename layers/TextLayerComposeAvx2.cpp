// ComposeGreyRow with AVX2, sixteen pixels at a time in 16-bit lanes:
// d + floor(a (s - d) / 256) = ((256 - a) d + a s) / 256, whose terms stay
// below 65536.
#include "layers/TextLayerComposeKernels.h"

#ifndef VESTREL_NO_CPU_DISPATCH

#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace layers {
namespace {

// Spreads the coverage of pixels 4g..4g+3 over their three colour bytes
// (0 for the fourth byte, which is then kept).
[[gnu::always_inline]] inline __m128i SpreadMask(int g) {
  const char z = static_cast<char>(0x80);
  const char b = static_cast<char>(4 * g);
  return _mm_setr_epi8(b, b, b, z, char(b + 1), char(b + 1), char(b + 1), z, char(b + 2), char(b + 2), char(b + 2), z,
                       char(b + 3), char(b + 3), char(b + 3), z);
}

[[gnu::always_inline]] inline void ComposeFour(const uint8_t* s, uint8_t* d, __m128i a16, __m128i spread) {
  const __m256i a = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(a16, spread));
  const __m256i sv = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
  const __m256i dv = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)));
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), a);
  const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(keep, dv), _mm256_mullo_epi16(a, sv));
  const __m256i r = _mm256_srli_epi16(sum, 8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                   _mm_packus_epi16(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1)));
}

}  // namespace

int64_t ComposeGreyRowAvx2(const uint8_t* s, const uint8_t* m, const uint8_t* loss, uint8_t rowLoss, uint8_t* d,
                           int64_t n, int opacity) {
  const __m128i threshold = _mm_set1_epi8(static_cast<char>(255 - opacity));
  const __m128i row = _mm_set1_epi8(static_cast<char>(rowLoss));
  const __m128i spread[4] = {SpreadMask(0), SpreadMask(1), SpreadMask(2), SpreadMask(3)};
  const int64_t whole = n & ~int64_t{15};
  for (int64_t x = 0; x < whole; x += 16) {
    __m128i mv = _mm_subs_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + x)), row);
    if (loss != nullptr) mv = _mm_subs_epu8(mv, _mm_loadu_si128(reinterpret_cast<const __m128i*>(loss + x)));
    // a = max(m - (255 - opacity), 0); sixteen pixels without coverage are left.
    const __m128i a = _mm_subs_epu8(mv, threshold);
    if (_mm_testz_si128(a, a)) continue;
    for (int g = 0; g < 4; ++g) ComposeFour(s + 4 * (x + 4 * g), d + 4 * (x + 4 * g), a, spread[g]);
  }
  return whole;
}

}  // namespace layers

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
