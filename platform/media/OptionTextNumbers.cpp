/*
 * Reads numbers, bit rates, frame rates and aspect ratios from option text, independent of the
 * locale. ParseScaledDouble handles the unit suffixes, and ParseWholeNumber and ParseScaledNumber
 * narrow its result to 32 and 64 bits. ParseFrameRate and ParseAspect first try an exact ratio and
 * then a plain decimal, which ApproximateRatio turns into a fraction through ReduceRatio.
 */
#include "platform/media/OptionTextNumbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numeric>

#include "platform/gfx/Rounding.h"

namespace media {
namespace {

bool ParseDouble(std::string_view text, double& value, std::string_view& rest) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value, std::chars_format::general);
  // from_chars also accepts "inf" and "nan", hence the finite check. Text behind the number is no
  // error here; the caller judges rest.
  if (r.ec != std::errc() || !std::isfinite(value)) return false;
  rest = std::string_view(r.ptr, size_t(end - r.ptr));
  return true;
}

bool ParseExactRatio(std::string_view text, char separator, Rational& ratio) {
  const size_t at = text.find(separator);
  if (at == std::string_view::npos) return false;
  int num = 0, den = 0;
  const std::string_view a = text.substr(0, at), b = text.substr(at + 1);
  const auto ra = std::from_chars(a.data(), a.data() + a.size(), num);
  const auto rb = std::from_chars(b.data(), b.data() + b.size(), den);
  if (ra.ec != std::errc() || ra.ptr != a.data() + a.size() || rb.ec != std::errc() ||
      rb.ptr != b.data() + b.size() || num <= 0 || den <= 0)
    return false;
  // Stored in lowest terms: "50/2" becomes 25/1, while "30000/1001" stays as it is.
  const int g = std::gcd(num, den);
  ratio = {num / g, den / g};
  return true;
}

// Reduces num/den to the nearest fraction whose terms are at most `max`, by
// continued fractions (the last step may take a semiconvergent).
Rational ReduceRatio(int64_t num, int64_t den, int64_t max) {
  const int64_t g = std::gcd(num, den);
  if (g > 0) {
    num /= g;
    den /= g;
  }
  if (num <= max && den <= max) return {int(num), int(den)};
  // p1/q1 is the latest convergent and p0/q0 the one before. For 683/384 with a maximum of 255
  // they run through 16/9 and 217/122 to 233/131; the next would be 683/384 itself, which is too
  // large.
  int64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  while (den) {
    const int64_t x = num / den;
    const int64_t nextDen = num - den * x;
    const int64_t p2 = x * p1 + p0, q2 = x * q1 + q0;
    if (p2 > max || q2 > max) {
      int64_t k = x;
      // Takes the largest partial step that keeps both terms within max. The tests avoid dividing
      // by zero: q1 is 0 in the first round, and p1 is 0 after it for ratios below one.
      if (p1) k = (max - p0) / p1;
      if (q1) k = std::min(k, (max - q0) / q1);
      // den can be near 2^61, so these products need 128 bits.
      if (__int128(den) * (2 * k * q1 + q0) > __int128(num) * q1) {  // the semiconvergent is closer
        p1 = k * p1 + p0;
        q1 = k * q1 + q0;
      }
      break;
    }
    p0 = p1;
    q0 = q1;
    p1 = p2;
    q1 = q2;
    num = den;
    den = nextDen;
  }
  return {int(p1), int(q1)};
}

}  // namespace

bool ParseScaledDouble(std::string_view text, double& value) {
  std::string_view rest;
  if (!ParseDouble(text, value, rest)) return false;
  struct Prefix {
    char Letter;
    int Exponent;  // of 1000
  };
  static constexpr std::array<Prefix, 5> kPrefixes = {{{'k', 1}, {'K', 1}, {'M', 2}, {'G', 3}, {'T', 4}}};
  if (!rest.empty()) {
    const auto p = std::find_if(kPrefixes.begin(), kPrefixes.end(), [&](const Prefix& x) { return x.Letter == rest[0]; });
    if (p != kPrefixes.end()) {
      rest.remove_prefix(1);
      // "k" scales by 1000 and "ki" by 1024; with the byte suffix handled below, "2KiB" is 2 *
      // 1024 * 8 = 16384.
      const bool binary = !rest.empty() && rest[0] == 'i';
      if (binary) rest.remove_prefix(1);
      value *= std::pow(binary ? 1024.0 : 1000.0, p->Exponent);
    }
  }
  if (!rest.empty() && rest[0] == 'B') {
    rest.remove_prefix(1);
    value *= 8;
  }
  // Leftover text fails the parse, though value has already been overwritten by then.
  return rest.empty() && std::isfinite(value);
}

bool ParseWholeNumber(std::string_view text, int minimum, int& value) {
  double d = 0;
  // Wholeness is tested after scaling, so "1.5k" passes as 1500 and "1.5" does not. The range is
  // checked before the cast, which is undefined for values an int cannot hold.
  if (!ParseScaledDouble(text, d) || d != std::trunc(d) || d < minimum || d > 2147483647.0) return false;
  value = int(d);
  return true;
}

bool ParseScaledNumber(std::string_view text, int64_t& value) {
  double d = 0;
  // The limit lies just below 2^63, about 9.223e18, so the result fits.
  if (!ParseScaledDouble(text, d) || std::fabs(d) > 9.2e18) return false;
  value = gfx::RoundHalfEven(d);
  return true;
}

Rational ApproximateRatio(double value, int max) {
  // Past the int range there is no fraction to give; the scaling below
  // would also leave the 64-bit range.
  if (!std::isfinite(value) || value <= 0 || value > 2147483647.0) return {};
  // Scale to 61 significant bits before reducing, so the result is the best
  // fraction for the double's own precision.
  const int exponent = std::max(int(std::log2(value + 1e-20)), 0);
  // For 25.0 the exponent is 4 and den is 2^57; the numerator stays below 2^62, and ReduceRatio
  // cancels the pair to 25/1.
  const int64_t den = int64_t(1) << (61 - exponent);
  return ReduceRatio(int64_t(std::floor(value * double(den) + 0.5)), den, max);
}

bool ParseFrameRate(std::string_view text, Rational& rate) {
  if (ParseExactRatio(text, '/', rate) || ParseExactRatio(text, ':', rate)) return true;
  double d = 0;
  std::string_view rest;
  if (!ParseDouble(text, d, rest) || !rest.empty() || d <= 0) return false;
  // The decimal is taken as written: "29.97" gives 2997/100, not 30000/1001.
  rate = ApproximateRatio(d, 1001000);
  return rate.IsSet();
}

bool ParseAspect(std::string_view text, Rational& aspect) {
  Rational exact;
  if (ParseExactRatio(text, ':', exact) || ParseExactRatio(text, '/', exact)) {
    // Even an exact ratio must have terms of at most 255: 1920:1080 is already 16/9, but 1366:768
    // becomes 233/131.
    aspect = ReduceRatio(exact.Num, exact.Den, 255);
    return aspect.IsSet();
  }
  double d = 0;
  std::string_view rest;
  // "1.85" is accepted, but "1.85:1" is not: its left side is no whole number, and ":1" is left
  // over here.
  if (!ParseDouble(text, d, rest) || !rest.empty() || d <= 0) return false;
  aspect = ApproximateRatio(d, 255);
  return aspect.IsSet();
}

}  // namespace media
