/*
 * Checks the pictures ui::ButtonStrip draws, where one image holds a button's four states side by
 * side. frameOf cuts out a state, and lumaOf reduces it to average brightness and contrast, so
 * states can be compared without fixed reference images. The same set of recipes feeds the general
 * tests, while the last three build their own to isolate the label, the background and the empty
 * size.
 */
#include "platform/ui/ButtonArt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ui::ButtonArtRecipe;
using ui::ButtonStyle;
using ui::Glyph;

// Frames have equal width: a 440 pixel strip gives 110 each, so frame 2 starts at x = 220.
QImage frameOf(const QImage& strip, int frame) {
  const int w = strip.width() / ui::kButtonFrameCount;
  return strip.copy(frame * w, 0, w, strip.height());
}

struct Luma {
  double mean = 0;
  double spread = 0;  // standard deviation
};

Luma lumaOf(const QImage& image) {
  double sum = 0, sumSq = 0;
  const double n = double(image.width()) * image.height();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const double l = qGray(image.pixel(x, y));
      sum += l;
      sumSq += l * l;
    }
  const double mean = sum / n;
  // The variance is the mean of the squares less the square of the mean: greys 0 and 200 give
  // 20000 - 10000, so a spread of 100. Rounding can push a flat picture slightly below zero, where
  // the root would be NaN, hence the max.
  return {mean, std::sqrt(std::max(0.0, sumSq / n - mean * mean))};
}

bool allOpaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 255) return false;
  return true;
}

const ButtonArtRecipe kRecipes[] = {
    {{110, 30}, QStringLiteral("RUN"), Glyph::Play, ButtonStyle::Primary},
    {{96, 28}, QStringLiteral("Cancel"), Glyph::None, ButtonStyle::Standard},
    {{28, 28}, QString(), Glyph::Close, ButtonStyle::Flat},
    {{32, 32}, QString(), Glyph::Folder, ButtonStyle::Standard},
    {{13, 13}, QString(), Glyph::None, ButtonStyle::Knob},
    {{18, 19}, QString(), Glyph::Key, ButtonStyle::Flat},
    {{24, 24}, QString(), Glyph::Gear, ButtonStyle::Flat},
};

TEST(ButtonArtTest, StripHoldsFourDistinctOpaqueFramesOfTheRequestedSize) {
  for (const ButtonArtRecipe& recipe : kRecipes) {
    // Several recipes have no label, so the width is added to tell them apart in a failure
    // message.
    SCOPED_TRACE(recipe.label.toStdString() + " " + std::to_string(recipe.frameSize.width()));
    const QImage strip = ui::ButtonStrip(recipe);
    // Checked first, because frameOf derives its cuts from the strip's width and the comparisons
    // below depend on them.
    ASSERT_EQ(strip.size(), QSize(recipe.frameSize.width() * 4, recipe.frameSize.height()));
    EXPECT_TRUE(allOpaque(strip));
    // Starting b at a + 1 compares each of the six pairs once.
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) EXPECT_NE(frameOf(strip, a), frameOf(strip, b)) << a << " vs " << b;
  }
}

TEST(ButtonArtTest, SameRequestGivesTheSamePixels) {
  for (const ButtonArtRecipe& recipe : kRecipes) EXPECT_EQ(ui::ButtonStrip(recipe), ui::ButtonStrip(recipe));
}

TEST(ButtonArtTest, HoverIsBrighterAndDisabledIsFlatterThanNormal) {
  for (const ButtonArtRecipe& recipe : kRecipes) {
    SCOPED_TRACE(recipe.label.toStdString() + " " + std::to_string(recipe.frameSize.width()));
    const QImage strip = ui::ButtonStrip(recipe);
    const Luma normal = lumaOf(frameOf(strip, 0));
    // Frame 0 is the normal state, 1 hover and 3 disabled. Hover is judged by average brightness,
    // disabled by its lower contrast.
    EXPECT_GT(lumaOf(frameOf(strip, 1)).mean, normal.mean);
    EXPECT_LT(lumaOf(frameOf(strip, 3)).spread, normal.spread);
  }
}

TEST(ButtonArtTest, LabelAndGlyphAreDrawnInsideEachFrame) {
  ButtonArtRecipe plain{{96, 28}, QString(), Glyph::None, ButtonStyle::Standard};
  ButtonArtRecipe labelled = plain;
  labelled.label = QStringLiteral("OK");
  ButtonArtRecipe glyph = plain;
  glyph.glyph = Glyph::Plus;
  // The same button without label or glyph; whatever differs from it must come from the one thing
  // added.
  const QImage base = ui::ButtonStrip(plain);
  for (const ButtonArtRecipe& recipe : {labelled, glyph}) {
    const QImage strip = ui::ButtonStrip(recipe);
    for (int frame = 0; frame < 4; ++frame) {
      const QImage a = frameOf(base, frame);
      const QImage b = frameOf(strip, frame);
      // Uniting a one-pixel rectangle for each differing pixel grows this into the bounding box of
      // the label or glyph.
      QRect changed;
      for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
          if (a.pixel(x, y) != b.pixel(x, y)) changed |= QRect(x, y, 1, 1);
      ASSERT_FALSE(changed.isEmpty()) << "frame " << frame;
      // Centred and clear of the rim.
      EXPECT_GT(changed.left(), 2);
      // For the 96 pixel frame the box must lie within columns 3 to 92, with its centre between 44
      // and 52.
      EXPECT_LT(changed.right(), a.width() - 3);
      EXPECT_NEAR(changed.center().x(), a.width() / 2.0, 4.0);
    }
  }
}

TEST(ButtonArtTest, BackgroundShowsAroundTheRoundedBody) {
  ButtonArtRecipe recipe{{96, 28}, QStringLiteral("OK"), Glyph::None, ButtonStyle::Standard, QColor(10, 200, 30)};
  const QImage strip = ui::ButtonStrip(recipe);
  // x = frame * 96 is the top left corner of each frame, which the rounded body leaves uncovered.
  for (int frame = 0; frame < 4; ++frame) EXPECT_EQ(QColor(strip.pixel(frame * 96, 0)), recipe.background);
}

TEST(ButtonArtTest, EmptySizeGivesNoPicture) {
  // A width of 0 has to give a null image even though a label is set.
  EXPECT_TRUE(ui::ButtonStrip({{0, 20}, QStringLiteral("OK")}).isNull());
}

}  // namespace
