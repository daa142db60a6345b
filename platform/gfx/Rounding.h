#pragma once
// Round to nearest with halves to even, whatever the floating-point rounding
// mode.

#include <cmath>
#include <cstdint>

namespace gfx {

// RoundHalfEvenValue for compilers without a roundeven builtin (Debian 12's
// clang 14). round() takes halves away from zero in every rounding mode;
// r - v and v * 0.5 are exact, so at a half the even neighbour is twice the
// rounded half.
inline double RoundHalfEvenPortable(double v) {
  const double r = std::round(v);
  if (std::fabs(r - v) != 0.5) return r;
  return 2.0 * std::round(v * 0.5);
}

// The nearest integer as a double, halves to even (IEEE roundeven: the
// current rounding mode does not apply). Integers, infinities and NaN come
// back as they are; the sign of a zero result follows v. One instruction
// where SSE4.1 is available (the pixel loops' AVX2 builds), else libm's.
[[gnu::always_inline]] inline double RoundHalfEvenValue(double v) {
#if defined(__has_builtin) && __has_builtin(__builtin_roundeven)
  return __builtin_roundeven(v);
#else
  return RoundHalfEvenPortable(v);
#endif
}

// As RoundHalfEvenValue, saturated to the int64 range; NaN gives 0.
inline int64_t RoundHalfEven(double v) {
  const double r = RoundHalfEvenValue(v);
  if (std::isnan(r)) return 0;
  if (r >= 9223372036854775808.0) return INT64_MAX;
  if (r < -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(r);
}

// As RoundHalfEvenValue, saturated to the int32 range; NaN gives 0.
inline int32_t RoundHalfEvenInt32(double v) {
  const double r = RoundHalfEvenValue(v);
  if (std::isnan(r)) return 0;
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

}  // namespace gfx
