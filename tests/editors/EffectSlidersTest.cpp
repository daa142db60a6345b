// The effects dialog's value slider: knob to value and back.

#include <gtest/gtest.h>

#include "editors/EffectSliders.h"
#include "layers/EffectValues.h"

namespace {

// Local to these tests, so nothing here touches the values the dialog shares through Session().
TEffectParams EffectParams;

TEST(EffectSlidersTest, ValuesPlaceTheKnobAndReadBack) {
  struct Case {
    int Effect;
    int Value;
    int Knob;
    int ReadBack;
  };
  // The places are whole pixels and a two-sided effect has 511 values for the 417 places from 108
  // to 524, so a value need not read back as itself: 100 on effect 1 goes to 398, which reads 101.
  const Case cases[] = {
      {0, 255, 524, 255},   {0, -255, 108, -255}, {0, 0, 316, 0},   {1, 100, 398, 101},
      {2, -1, 315, -1},     {3, 100, 523, 100},   {3, 0, 108, 0},   {4, 10, 523, 10},
      {5, 1, 150, 1},       {6, 10, 523, 10},     {7, 255, 523, 254}, {7, 0, 108, 0},
      {8, 3, 232, 3},       {8, 10, 523, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SliderKnob(c.Effect, c.Value), c.Knob) << c.Effect << " " << c.Value;
    EXPECT_EQ(SliderValue(c.Effect, c.Knob), c.ReadBack) << c.Effect << " " << c.Value;
  }
}

TEST(EffectSlidersTest, EveryKnobPlaceGivesAValueInRange) {
  struct Range {
    int Low, High;
  };
  const Range ranges[kEffectCount] = {{-255, 255}, {-255, 255}, {-255, 255}, {0, 100}, {0, 10},
                                      {0, 10},     {0, 10},     {0, 255},    {0, 10}};
  // Since the values do not fall from left to right and the first one equals Low, no place can
  // give less than Low; the loop needs to check just the upper bound.
  for (int e = 0; e < kEffectCount; ++e) {
    int previous = SliderValue(e, kSliderLow);
    EXPECT_EQ(previous, ranges[e].Low) << e;
    for (int left = kSliderLow; left <= kSliderHigh; ++left) {
      const int v = SliderValue(e, left);
      EXPECT_GE(v, previous) << e << " at " << left;
      EXPECT_LE(v, ranges[e].High) << e << " at " << left;
      previous = v;
    }
    EXPECT_EQ(SliderValue(e, SliderZero(e)), 0) << e;
  }
}

// The knob's two ends give the edited effect's lowest and highest value.
TEST(EffectSlidersTest, TheKnobsEndsAreTheEffectsRange) {
  for (int e = 0; e < kEffectCount; ++e) {
    const TEffectInfo& effect = EffectSlider(e);
    // A switch has no range to slide through, so it must not be among the effects the slider can
    // choose.
    EXPECT_NE(effect.Scale, SliderScale::Switch) << e;
    EXPECT_EQ(SliderValue(e, kSliderLow), effect.Low) << effect.Caption;
    EXPECT_EQ(SliderValue(e, kSliderHigh), effect.High) << effect.Caption;
  }
}

// Compares addresses, because two fields holding the same number would look alike by value. The
// order of the list is the effect number the dialog uses: 1 is contrast, 8 is old film.
TEST(EffectSlidersTest, ChoicesEditTheirOwnValue) {
  std::atomic<int32_t>* expected[kEffectCount] = {
      &EffectParams.Lightness, &EffectParams.Contrast, &EffectParams.Saturation,
      &EffectParams.Mosaic,    &EffectParams.Blur,     &EffectParams.Sharpen,
      &EffectParams.Emboss,    &EffectParams.Noise,    &EffectParams.OldFilm};
  for (int e = 0; e < kEffectCount; ++e) EXPECT_EQ(&EffectValue(EffectParams, e), expected[e]) << e;
}

}  // namespace
