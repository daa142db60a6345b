#pragma once
// Round to nearest with halves to even, whatever the floating-point rounding
// mode: only truncation and exact operations are used.

#include <cmath>
#include <cstdint>

namespace gfx {

// The nearest integer as a double, halves to even. Integers (every double
// from 2^52 up), infinities and NaN come back as they are; the sign of a
// zero result follows v.
[[gnu::always_inline]] inline double RoundHalfEvenValue(double v) {
  constexpr double kAllIntegers = 4503599627370496.0;  // 2^52
  if (!(v > -kAllIntegers && v < kAllIntegers)) return v;
  const int64_t t = static_cast<int64_t>(v);    // truncation: independent of the mode
  const double f = v - static_cast<double>(t);  // exact, in (-1, 1)
  // Bitwise rather than logical operators: no branches on the fraction,
  // which the pixel loops would mispredict.
  const bool odd = (t & 1) != 0;
  const int64_t up = (f > 0.5) | ((f == 0.5) & odd);
  const int64_t down = (f < -0.5) | ((f == -0.5) & odd);
  return std::copysign(static_cast<double>(t + up - down), v);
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
