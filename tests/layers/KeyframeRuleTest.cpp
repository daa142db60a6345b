/*
 * Checks how a layer's state at a given time is worked out from its keys, for text, picture and
 * shape states. The tests build key lists by hand, without a layer, pass them with a state and a
 * time to ApplyKeyframes, then read the result flag and the fields written back into the state.
 * Integer fields depend on RoundHalfEven, so its ties and limits are tested first and later
 * expectations build on them. Times are in microseconds, and the keys are added in rising time
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "layers/KeyframeRule.h"
#include "layers/Layers.h"

namespace {

constexpr int64_t kSecond = 1000000;

// Appends without sorting, so callers must add keys in time order. Fields not passed here keep the
// block's defaults until the test sets them through `keys`.
template <typename Block>
void addKey(TKeyList<Block>& keys, int64_t t, int opacity, double x, int64_t rotation = 0) {
  auto k = std::make_unique<Block>();
  k->KeyTime = t;
  k->Opacity = opacity;
  k->X = x;
  k->RotationTotal = rotation;
  keys.push_back(std::move(k));
}

// Ties go to the even neighbour: 1.5 and 2.5 both give 2, where rounding halves up would give 3
// for the second.
TEST(KeyframeRule, RoundsHalvesToEven) {
  const struct {
    double in;
    int64_t out;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {127.5, 128}, {-1.5, -2}, {3.4999, 3}};
  for (const auto& c : cases) EXPECT_EQ(layers::RoundHalfEven(c.in), c.out) << c.in;
}

// INT64_MAX is about 9.22e18, so 9.3e18 lies just outside and -9.2e18 just inside. Converting an
// out-of-range double or a NaN to int64_t is undefined in C++, so the function has to settle these
// inputs before any cast.
TEST(KeyframeRule, RoundingSaturatesOutsideTheInt64Range) {
  EXPECT_EQ(layers::RoundHalfEven(1e300), INT64_MAX);
  EXPECT_EQ(layers::RoundHalfEven(9.3e18), INT64_MAX);
  EXPECT_EQ(layers::RoundHalfEven(-1e300), INT64_MIN);
  EXPECT_EQ(layers::RoundHalfEven(std::numeric_limits<double>::infinity()), INT64_MAX);
  EXPECT_EQ(layers::RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(layers::RoundHalfEven(-9.2e18), int64_t(-9.2e18));
}

TEST(KeyframeRule, TextInterpolatesOpacityAndPosition) {
  TMyTEXT_LAYER state;
  // A value that neither key holds, so an untouched state can be told from one a key was applied
  // to.
  state.Opacity = 99;
  TKeyList<TMyTEXT_LAYER> keys;
  addKey(keys, 1 * kSecond, 255, 10);
  addKey(keys, 3 * kSecond, 0, 30);

  EXPECT_FALSE(layers::ApplyKeyframes(state, keys, kSecond - 1));
  EXPECT_EQ(state.Opacity, 99) << "nothing changes before the first key";

  ASSERT_TRUE(layers::ApplyKeyframes(state, keys, 2 * kSecond));
  EXPECT_EQ(state.Opacity, 127);  // 255 - Round(127.5)
  EXPECT_DOUBLE_EQ(state.X, 20);

  ASSERT_TRUE(layers::ApplyKeyframes(state, keys, 3 * kSecond));
  EXPECT_EQ(state.Opacity, 0);
  EXPECT_DOUBLE_EQ(state.X, 30);
  // Long after the last key its values still hold; nothing is extrapolated beyond it.
  ASSERT_TRUE(layers::ApplyKeyframes(state, keys, 100 * kSecond));
  EXPECT_EQ(state.Opacity, 0);
}

TEST(KeyframeRule, WithoutKeysPictureNeedsNonNegativeTimeOthersDoNot) {
  TMyIMAGE_LAYER picture;
  TMyTEXT_LAYER text;
  TMySign_LAYER shape;
  EXPECT_FALSE(layers::ApplyKeyframes(picture, {}, -1));
  EXPECT_TRUE(layers::ApplyKeyframes(picture, {}, 0));
  EXPECT_TRUE(layers::ApplyKeyframes(text, {}, -5 * kSecond));
  EXPECT_TRUE(layers::ApplyKeyframes(shape, {}, -5 * kSecond));
}

// One key has no partner to interpolate with: its values are taken over whole from its own
// microsecond on, and one microsecond earlier the call returns false.
TEST(KeyframeRule, SingleKeyAppliesFromItsTime) {
  TMyIMAGE_LAYER state;
  TKeyList<TMyIMAGE_LAYER> keys;
  addKey(keys, 2 * kSecond, 200, 40);
  keys[0]->WidthPercent = 150;
  EXPECT_FALSE(layers::ApplyKeyframes(state, keys, 2 * kSecond - 1));
  ASSERT_TRUE(layers::ApplyKeyframes(state, keys, 2 * kSecond));
  EXPECT_EQ(state.Opacity, 200);
  EXPECT_EQ(state.WidthPercent, 150);
  EXPECT_DOUBLE_EQ(state.X, 40);
}

// A pair with equal times would have a span of zero and divide by it. At 2 s the pair is the
// second and third keys, so opacity is 100 + 100 / 2 = 150 and X is 50 + 20 / 2 = 60; the first
// key plays no part.
TEST(KeyframeRule, EqualKeyTimesAreNeverAPair) {
  TMyTEXT_LAYER state;
  TKeyList<TMyTEXT_LAYER> keys;
  addKey(keys, 1 * kSecond, 10, 0);
  addKey(keys, 1 * kSecond, 100, 50);
  addKey(keys, 3 * kSecond, 200, 70);
  ASSERT_TRUE(layers::ApplyKeyframes(state, keys, 1 * kSecond));
  EXPECT_EQ(state.Opacity, 100) << "the later of the two equal keys takes effect";
  EXPECT_DOUBLE_EQ(state.X, 50);
  ASSERT_TRUE(layers::ApplyKeyframes(state, keys, 2 * kSecond));
  EXPECT_EQ(state.Opacity, 150);
  EXPECT_DOUBLE_EQ(state.X, 60);
  EXPECT_TRUE(std::isfinite(state.X));
}

TEST(KeyframeRule, RotationInterpolatesOverLongSpans) {
  TMyIMAGE_LAYER picture;
  TKeyList<TMyIMAGE_LAYER> keys;
  addKey(keys, 0, 255, 0, 0);
  addKey(keys, 10 * kSecond, 255, 0, 3600);
  // Elapsed time multiplied by the change is 5,000,000 * 3600 = 1.8e10, too large for 32 bits, so
  // an integer calculation in that order needs a wider type.
  ASSERT_TRUE(layers::ApplyKeyframes(picture, keys, 5 * kSecond));
  EXPECT_EQ(picture.RotationTotal, 1800);

  TMySign_LAYER shape;
  shape.Points.resize(1);
  TKeyList<TMySign_LAYER> shapeKeys;
  addKey(shapeKeys, 0, 255, 0, 0);
  addKey(shapeKeys, 10 * kSecond, 255, 0, 3600);
  for (auto& k : shapeKeys) k->Points.resize(1);
  ASSERT_TRUE(layers::ApplyKeyframes(shape, shapeKeys, 5 * kSecond));
  EXPECT_EQ(shape.RotationTotal, 1800);
}

TEST(KeyframeRule, PictureWidthAndHeightInterpolateEachBetweenItsOwnValues) {
  TKeyList<TMyIMAGE_LAYER> keys;
  addKey(keys, 0, 255, 0);
  addKey(keys, 4 * kSecond, 255, 0);
  // Width rises by 119 while height falls by 161, so swapped or shared values would show. After 1
  // s they have moved by 29.75 and 40.25, to 70.75 and 140.75.
  keys[0]->WidthPercent = 41, keys[0]->HeightPercent = 181;
  keys[1]->WidthPercent = 160, keys[1]->HeightPercent = 20;
  const struct {
    int64_t T;
    int32_t Width, Height;
  } cases[] = {
      {0, 41, 181},
      {1 * kSecond, 71, 141},  // Round(70.75), Round(140.75)
      {2 * kSecond, 100, 100},  // Round(100.5) both
      {3 * kSecond, 130, 60},  // Round(130.25), Round(60.25)
      {3500000, 145, 40},  // Round(145.125), Round(40.125)
      {4 * kSecond, 160, 20},
      {9 * kSecond, 160, 20},
  };
  for (const auto& c : cases) {
    // A new state for every time keeps one case's result from hiding a missing write in the next.
    TMyIMAGE_LAYER state;
    ASSERT_TRUE(layers::ApplyKeyframes(state, keys, c.T)) << c.T;
    EXPECT_EQ(state.WidthPercent, c.Width) << "at " << c.T << " us";
    EXPECT_EQ(state.HeightPercent, c.Height) << "at " << c.T << " us";
  }
}

template <typename>
struct MemberOf;
// Splits a pointer-to-member type into its class and field type, so HalfWay needs just the one
// argument: &TMyTEXT_LAYER::Opacity yields TMyTEXT_LAYER and the type of Opacity. The primary
// template has no body, so any other argument fails to compile.
template <typename Class, typename Field>
struct MemberOf<Field Class::*> {
  using Block = Class;
  using Type = Field;
};

// One integer field half-way between keys at 0 (`from`) and 2^21 us (`to`):
// a power-of-two span keeps the half exact (over 2 s, 255 / 2 comes out as
// 127.50000000000001).
template <auto Field>
int64_t HalfWay(int64_t from, int64_t to) {
  using Block = typename MemberOf<decltype(Field)>::Block;
  using Type = typename MemberOf<decltype(Field)>::Type;
  constexpr int64_t kSpan = int64_t{1} << 21;
  TKeyList<Block> keys;
  for (const auto& [t, v] : {std::pair{int64_t{0}, from}, std::pair{kSpan, to}}) {
    auto k = std::make_unique<Block>();
    k->KeyTime = t;
    (*k).*Field = static_cast<Type>(v);
    keys.push_back(std::move(k));
  }
  Block state;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns a
  // number.
  EXPECT_TRUE(layers::ApplyKeyframes(state, keys, kSpan / 2));
  return state.*Field;
}

// Rounding the difference before subtracting it and rounding the result
// differ by one at an odd start half-way.
TEST(KeyframeRule, EachIntegerFieldRoundsByItsOwnRuleHalfWay) {
  // Two rules are told apart here. Opacity, and the rotation of shapes, subtract the rounded
  // difference from the start: picture opacity 3 to 0 gives 3 - Round(1.5) = 1. Text and picture
  // rotation and the picture percentages round the finished value: text rotation 3 to 0 gives
  // Round(1.5) = 2. Moving a field from one rule to the other shifts its results by one at such
  // ties.
  const struct {
    const char* Name;
    int64_t (*At)(int64_t, int64_t);
    int64_t From, To, Expected;
  } cases[] = {
      {"text opacity", HalfWay<&TMyTEXT_LAYER::Opacity>, 255, 0, 127},         // 255 - Round(127.5), not 128
      {"text rotation", HalfWay<&TMyTEXT_LAYER::RotationTotal>, 3, 0, 2},      // Round(1.5), not 3 - 2
      {"picture opacity", HalfWay<&TMyIMAGE_LAYER::Opacity>, 3, 0, 1},         // 3 - Round(1.5), not 2
      {"picture rotation", HalfWay<&TMyIMAGE_LAYER::RotationTotal>, 5, 0, 2},  // Round(2.5), not 5 - 2
      {"picture width", HalfWay<&TMyIMAGE_LAYER::WidthPercent>, 41, 0, 20},    // Round(20.5), not 41 - 20
      {"picture height", HalfWay<&TMyIMAGE_LAYER::HeightPercent>, 1, 200, 100},  // Round(100.5), not 1 + 100
      {"shape opacity", HalfWay<&TMySign_LAYER::Opacity>, 255, 0, 127},        // 255 - Round(127.5), not 128
      {"shape rotation", HalfWay<&TMySign_LAYER::RotationTotal>, -1, 0, -1},   // -1 - Round(-0.5), not 0
  };
  for (const auto& c : cases) EXPECT_EQ(c.At(c.From, c.To), c.Expected) << c.Name;
}

TEST(KeyframeRule, ShapePointsInterpolateOverTheCommonCount) {
  TMySign_LAYER state;
  // The state has three points and the keys two and three, so the common count is two. Point 1
  // moves half-way from (10, 20) to (30, 40).
  state.Points = {gfx::FixedPoint(0, 0), gfx::FixedPoint(0, 0), gfx::FixedPoint(7, 7)};
  TKeyList<TMySign_LAYER> keys;
  addKey(keys, 0, 255, 0);
  addKey(keys, 2 * kSecond, 255, 0);
  keys[0]->Points = {gfx::FixedPoint(0, 0), gfx::FixedPoint(10, 20)};
  keys[1]->Points = {gfx::FixedPoint(100, 0), gfx::FixedPoint(30, 40), gfx::FixedPoint(1, 1)};
  ASSERT_TRUE(layers::ApplyKeyframes(state, keys, kSecond));
  EXPECT_EQ(state.Points[0], gfx::FixedPoint(50, 0));
  EXPECT_EQ(state.Points[1], gfx::FixedPoint(20, 30));
  EXPECT_EQ(state.Points[2], gfx::FixedPoint(7, 7)) << "a point only one key has stays as it is";
}

TEST(KeyframeRule, FieldsOutsideTheTableStayAsStateHoldsThem) {
  TMyTEXT_LAYER state;
  state.FontSize = 33;
  state.Color = 0x123456;
  TKeyList<TMyTEXT_LAYER> keys;
  addKey(keys, 0, 255, 0);
  // The key's own font size and colour differ from the state's, so copying the whole key block
  // instead of the interpolated fields would be noticed.
  keys[0]->FontSize = 10;
  keys[0]->Color = 0;
  ASSERT_TRUE(layers::ApplyKeyframes(state, keys, kSecond));
  EXPECT_EQ(state.FontSize, 33);
  EXPECT_EQ(state.Color, 0x123456);
}

}  // namespace
