#pragma once
// The number forms option values take, read with a decimal point whatever
// the locale.

#include <cstdint>
#include <string_view>

#include "platform/media/EncodeSettings.h"

namespace media {

// A number with an optional SI prefix (k, K, M, G, T), an optional "i" for
// powers of 1024 and an optional "B" for bytes: "1200k", "12.2k", "64Ki".
bool ParseScaledDouble(std::string_view text, double& value);
// The same, rounded to an integer, as for bit rates.
bool ParseScaledNumber(std::string_view text, int64_t& value);
// A scaled number that is whole and at least `minimum`.
bool ParseWholeNumber(std::string_view text, int minimum, int& value);
// A frame rate: "25", "23.97", "30000/1001".
bool ParseFrameRate(std::string_view text, Rational& rate);
// A display aspect: "4:3", "16/9", "1.22222222222222".
bool ParseAspect(std::string_view text, Rational& aspect);
// Closest fraction with numerator and denominator at most `max`.
Rational ApproximateRatio(double value, int max);

}  // namespace media
