/*
 * Checks the rounding helpers, which round halves to even, against a fixed table and against
 * std::nearbyint. ExpectTable holds the table checks and runs first under the default rounding
 * mode, then under three others, where the answers must not change. Inputs pass through volatile
 * variables so that the rounding happens at run time, under the mode then in force. Doubles are
 * compared by their bits, because == would take -0.0 for 0.0.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/gfx/Rounding.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
  double in;
  double value;     // RoundHalfEvenValue
  int64_t wide;     // RoundHalfEven
  int32_t narrow;   // RoundHalfEvenInt32
};

const Case kCases[] = {
    {0.0, 0.0, 0, 0},
    {0.5, 0.0, 0, 0},
    {1.5, 2.0, 2, 2},
    {2.5, 2.0, 2, 2},
    {3.5, 4.0, 4, 4},
    {0.49999999999999994, 0.0, 0, 0},  // the double just below a half
    {0.5000000000000001, 1.0, 1, 1},
    {2.4999, 2.0, 2, 2},
    {2.5001, 3.0, 3, 3},
    {-0.5, -0.0, 0, 0},
    {-1.5, -2.0, -2, -2},
    {-2.5, -2.0, -2, -2},
    {-2.6, -3.0, -3, -3},
    {-0.2, -0.0, 0, 0},
    {127.5, 128.0, 128, 128},
    {4503599627370495.5, 4503599627370496.0, 4503599627370496, INT32_MAX},  // the largest half: 2^52 - 0.5
    {4503599627370497.0, 4503599627370497.0, 4503599627370497, INT32_MAX},  // past 2^52: already whole
    {2147483647.0, 2147483647.0, 2147483647, INT32_MAX},
    {2147483646.5, 2147483646.0, 2147483646, 2147483646},
    {2147483647.5, 2147483648.0, 2147483648, INT32_MAX},
    {-2147483648.0, -2147483648.0, -2147483648LL, INT32_MIN},
    {-2147483648.5, -2147483648.0, -2147483648LL, INT32_MIN},
    {-2147483649.5, -2147483650.0, -2147483650LL, INT32_MIN},
    {9223372036854775807.0, 9223372036854775808.0, INT64_MAX, INT32_MAX},  // 2^63 exactly
    {-9223372036854775808.0, -9223372036854775808.0, INT64_MIN, INT32_MIN},
    {1e300, 1e300, INT64_MAX, INT32_MAX},
    {-1e300, -1e300, INT64_MIN, INT32_MIN},
    {kInf, kInf, INT64_MAX, INT32_MAX},
    {-kInf, -kInf, INT64_MIN, INT32_MIN},
};

// NaN has many bit patterns, so callers test for it with isnan and keep this for the other values.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectTable() {
  for (const Case& c : kCases) {
    volatile double in = c.in;  // keeps the compiler from rounding at build time
    EXPECT_TRUE(SameBits(gfx::RoundHalfEvenValue(in), c.value)) << c.in << " gave " << gfx::RoundHalfEvenValue(in);
    EXPECT_TRUE(SameBits(gfx::RoundHalfEvenPortable(in), c.value))
        << c.in << " gave " << gfx::RoundHalfEvenPortable(in) << " without the builtin";
    EXPECT_EQ(gfx::RoundHalfEven(in), c.wide) << c.in;
    EXPECT_EQ(gfx::RoundHalfEvenInt32(in), c.narrow) << c.in;
  }
  // NaN stays NaN as a double but becomes 0 in both integer forms, unlike the infinities, which go
  // to the limits of the type.
  volatile double nan = kNaN;
  EXPECT_TRUE(std::isnan(gfx::RoundHalfEvenValue(nan)));
  EXPECT_TRUE(std::isnan(gfx::RoundHalfEvenPortable(nan)));
  EXPECT_EQ(gfx::RoundHalfEven(nan), 0);
  EXPECT_EQ(gfx::RoundHalfEvenInt32(nan), 0);
}

// Sets a rounding mode for a scope and puts back the one before.
class RoundingModeScope {
 public:
  // The old mode is read before the new one is set, since saved_ is initialised ahead of the
  // constructor body. A mode the platform refuses leaves ok_ false.
  explicit RoundingModeScope(int mode) : saved_(std::fegetround()) { ok_ = std::fesetround(mode) == 0; }
  ~RoundingModeScope() { std::fesetround(saved_); }
  bool ok() const { return ok_; }

 private:
  int saved_;
  bool ok_ = false;
};

TEST(Rounding, RoundsToNearestWithHalvesToEvenAndSaturates) { ExpectTable(); }

TEST(Rounding, ResultsDoNotDependOnTheRoundingMode) {
  const struct {
    int mode;
    const char* name;
    double halfRoundsTo;  // what nearbyint makes of 0.5 in that mode
  } modes[] = {{FE_UPWARD, "upward", 1.0}, {FE_DOWNWARD, "downward", 0.0}, {FE_TOWARDZERO, "toward zero", 0.0}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    // Made anew in each pass, so the previous mode is back before the next one is set, and also
    // when an ASSERT leaves the test early.
    RoundingModeScope scope(m.mode);
    ASSERT_TRUE(scope.ok());
    volatile double half = 0.5;
    // The mode is in force: nearbyint follows it.
    EXPECT_EQ(std::nearbyint(half), m.halfRoundsTo);
    ExpectTable();
  }
}

TEST(Rounding, MatchesNearbyintUnderTheDefaultMode) {
  // The rounders this helper replaced used nearbyint; under the default mode
  // every result, down to the sign of zero, stays the same.
  std::mt19937_64 gen(18);
  std::vector<double> values;
  // Eighths are exact in binary, so this covers -512 to 512 with true ties: i = 20 gives 2.5,
  // which must become 2.
  for (int i = -4096; i <= 4096; ++i) values.push_back(i / 8.0);  // halves and quarters
  std::uniform_real_distribution<double> small(-3000.0, 3000.0);
  for (int i = 0; i < 100000; ++i) values.push_back(small(gen));
  // Raw 64-bit patterns reach huge, tiny and non-finite values that the uniform range above would
  // hardly ever produce.
  for (int i = 0; i < 100000; ++i) {
    uint64_t bits = gen();
    double v;
    std::memcpy(&v, &bits, sizeof v);  // any double, NaN and subnormals included
    values.push_back(v);
  }
  for (const double v : values) {
    volatile double in = v;
    const double want = std::nearbyint(in);
    const double got = gfx::RoundHalfEvenValue(in);
    const double portable = gfx::RoundHalfEvenPortable(in);
    // A NaN result need not keep its bits, so only its being NaN is compared.
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got));
      EXPECT_TRUE(std::isnan(portable));
    } else {
      ASSERT_TRUE(SameBits(got, want)) << v;
      ASSERT_TRUE(SameBits(portable, want)) << v << " without the builtin";
    }
  }
}

}  // namespace
