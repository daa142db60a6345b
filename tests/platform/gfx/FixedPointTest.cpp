#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/gfx/FixedPoint.h"

namespace {

TEST(FixedPoint, CoordinatesRoundToSixteenthsOfSixteenBits) {
  EXPECT_EQ(gfx::DoubleToFixed(1.0), 65536);
  EXPECT_EQ(gfx::DoubleToFixed(-2.5), -163840);
  EXPECT_EQ(gfx::DoubleToFixed(1.0 / 131072), 0) << "half a unit rounds to even";
  EXPECT_DOUBLE_EQ(gfx::FixedToDouble(gfx::DoubleToFixed(123.25)), 123.25);
}

// Points turned or offset past the 16.16 range stay at its ends instead of
// converting out of range.
TEST(FixedPoint, CoordinatesBeyondTheRangeSaturate) {
  EXPECT_EQ(gfx::DoubleToFixed(40000.0), INT32_MAX);
  EXPECT_EQ(gfx::DoubleToFixed(-1e300), INT32_MIN);
  EXPECT_EQ(gfx::DoubleToFixed(std::numeric_limits<double>::infinity()), INT32_MAX);
  EXPECT_EQ(gfx::DoubleToFixed(std::numeric_limits<double>::quiet_NaN()), 0);
  const gfx::TArrayOfFixedPoint turned =
      gfx::RotatePoints({gfx::FixedPoint(0, 0), gfx::FixedPoint(30000, 30000)}, 0, 0, M_PI / 4);
  EXPECT_EQ(turned[1].X, INT32_MAX);  // 42426 to the right
  EXPECT_EQ(turned[1].Y, gfx::DoubleToFixed(0));
}

}  // namespace
