/*
 * Pins how ApplyKeyframes turns a list of keys and a time in microseconds into a layer's state,
 * and how RoundHalfEven rounds. Each keyframe test builds its keys, applies them at chosen times
 * and checks both the returned flag and the fields written. Before the first key the call returns
 * false and leaves the state alone; between two keys it interpolates, and from the last key on it
 * holds that key's values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "layers/KeyframeRule.h"
#include "layers/Layers.h"

namespace {

constexpr int64_t kSecond = 1000000;

// Appends without sorting, so callers add keys in time order. Fields not passed here keep their
// defaults and are set afterwards through the list, which owns the key.
template <typename Block>
void addKey(TKeyList<Block>& keys, int64_t t, int opacity, double x, int64_t rotation = 0) {
  auto k = std::make_unique<Block>();
  k->KeyTime = t;
  k->Opacity = opacity;
  k->X = x;
  k->RotationTotal = rotation;
  keys.push_back(std::move(k));
}

TEST(KeyframeRule, RoundsHalvesToEven) {
  const struct {
    double in;
    int64_t out;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {127.5, 128}, {-1.5, -2}, {3.4999, 3}};
  for (const auto& c : cases) EXPECT_EQ(layers::RoundHalfEven(c.in), c.out) << c.in;
}

// Converting a double beyond the int64 range is undefined in C++, so the limits have to be applied
// before the cast. 9.3e18 is just past the top, about 9.22e18, while -9.2e18 still fits and must
// come through unchanged.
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
  state.Opacity = 99;
  TKeyList<TMyTEXT_LAYER> keys;
  addKey(keys, 1 * kSecond, 255, 10);
  addKey(keys, 3 * kSecond, 0, 30);

  EXPECT_FALSE(layers::ApplyKeyframes(state, keys, kSecond - 1));
  EXPECT_EQ(state.Opacity, 99) << "nothing changes before the first key";

  // Halfway, the rounded change is 128 and is taken from 255, which gives 127. Rounding the
  // finished value 127.5 instead would give 128.
  ASSERT_TRUE(layers::ApplyKeyframes(state, keys, 2 * kSecond));
  EXPECT_EQ(state.Opacity, 127);  // 255 - Round(127.5)
  EXPECT_DOUBLE_EQ(state.X, 20);

  ASSERT_TRUE(layers::ApplyKeyframes(state, keys, 3 * kSecond));
  EXPECT_EQ(state.Opacity, 0);
  EXPECT_DOUBLE_EQ(state.X, 30);
  ASSERT_TRUE(layers::ApplyKeyframes(state, keys, 100 * kSecond));
  EXPECT_EQ(state.Opacity, 0);
}

// The flag is the only thing checked: with no keys, a picture at -1 is refused and at 0 accepted,
// while text and shapes are accepted even five seconds before zero.
TEST(KeyframeRule, WithoutKeysPictureNeedsNonNegativeTimeOthersDoNot) {
  TMyIMAGE_LAYER picture;
  TMyTEXT_LAYER text;
  TMySign_LAYER shape;
  EXPECT_FALSE(layers::ApplyKeyframes(picture, {}, -1));
  EXPECT_TRUE(layers::ApplyKeyframes(picture, {}, 0));
  EXPECT_TRUE(layers::ApplyKeyframes(text, {}, -5 * kSecond));
  EXPECT_TRUE(layers::ApplyKeyframes(shape, {}, -5 * kSecond));
}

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

// Interpolating between keys of equal time would divide by a zero span. At 2 s the pair is
// therefore the second and third key: 100 + 100 / 2 = 150 and 50 + 20 / 2 = 60.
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
  // Ten full turns are kept as 3600 degrees and not reduced, so the middle is 1800. The product
  // 3600 * 5000000 is 1.8e10, more than 32 bits hold.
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

TEST(KeyframeRule, ShapePointsInterpolateOverTheCommonCount) {
  TMySign_LAYER state;
  state.Points = {gfx::FixedPoint(0, 0), gfx::FixedPoint(0, 0), gfx::FixedPoint(7, 7)};
  TKeyList<TMySign_LAYER> keys;
  addKey(keys, 0, 255, 0);
  addKey(keys, 2 * kSecond, 255, 0);
  keys[0]->Points = {gfx::FixedPoint(0, 0), gfx::FixedPoint(10, 20)};
  keys[1]->Points = {gfx::FixedPoint(100, 0), gfx::FixedPoint(30, 40), gfx::FixedPoint(1, 1)};
  // The keys hold two and three points, so two are interpolated: halfway, (10, 20) and (30, 40)
  // give (20, 30).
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
  keys[0]->FontSize = 10;
  keys[0]->Color = 0;
  ASSERT_TRUE(layers::ApplyKeyframes(state, keys, kSecond));
  EXPECT_EQ(state.FontSize, 33);
  EXPECT_EQ(state.Color, 0x123456);
}

}  // namespace
