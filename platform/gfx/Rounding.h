#pragma once
// Round to nearest with halves to even, whatever the floating-point rounding
// mode.

#include <cmath>
#include <cstdint>

namespace gfx {

// The nearest integer as a double, halves to even (IEEE roundeven: the
// current rounding mode does not apply). Integers, infinities and NaN come
// back as they are; the sign of a zero result follows v. One instruction
// where SSE4.1 is available (the pixel loops' AVX2 builds), else libm's.
[[gnu::always_inline]] inline double RoundHalfEvenValue(double v) { return __builtin_roundeven(v); }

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
