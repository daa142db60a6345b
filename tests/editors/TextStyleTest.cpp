/*
 * Checks the plain functions that turn the values shown for a text style into the ones a layer
 * stores, and back again. One table or one filled-in TTextStyle drives each test, and a
 * TMyTEXT_LAYER serves as the storage between WriteStyle and StyleOfLayer. The last test covers
 * the preset positions, which are whole percentages of the frame.
 */
#include "editors/TextStyle.h"

#include <gtest/gtest.h>

#include "editors/AddTextForm.h"

namespace {

using namespace editors;

TEST(TextStyleTest, ArcAnglesAreStoredAs180MinusTheShownValue) {
  struct Case {
    int32_t shown, stored;
  } cases[] = {{30, 150}, {-90, 270}, {0, 180}, {359, -179}};
  for (const Case& c : cases) {
    EXPECT_EQ(StoredArcAngle(c.shown), c.stored);
    EXPECT_EQ(ShownArcAngle(c.stored), c.shown);
  }
  TMyTEXT_LAYER s;
  // A default style has to show 0 and 359, as 180 - 0 = 180 and 180 - 359 = -179.
  WriteStyle(TTextStyle{}, s);
  EXPECT_EQ(s.ArcStartAngle, 180);
  EXPECT_EQ(s.ArcEndAngle, -179);
}

TEST(TextStyleTest, SizeTextThatIsNotANumberGivesTheFallback) {
  struct Case {
    const char* text;
    int32_t size;
  } cases[] = {{"120", 120}, {"", 20}, {"12a", 20}, {"8", 8}};
  // The whole text must be a number: "12a" gives 20, not 12.
  for (const Case& c : cases) EXPECT_EQ(FontSizeFromText(QString::fromLatin1(c.text), 20), c.size) << c.text;
  EXPECT_TRUE(SizeBoxAccepts(QLatin1Char('7')));
  EXPECT_FALSE(SizeBoxAccepts(QLatin1Char('a')));
  EXPECT_FALSE(SizeBoxAccepts(QLatin1Char('-')));
}

TEST(TextStyleTest, EveryFieldSurvivesTheRoundTripThroughALayer) {
  TTextStyle t;
  t.Bold = true;
  t.Italic = true;
  t.AlignLeft = false;
  t.AlignRight = true;
  t.FontName = QStringLiteral("Liberation Serif");
  t.Color = 0x123456;
  t.FontSizeText = QStringLiteral("48");
  t.LineSpacing = -15;
  t.CharSpacing = 5;
  t.ScaleX = 150;
  t.ScaleY = 75;
  t.Shadow = true;
  t.ShadowOffset = -3;
  t.ShadowColor = 0x00FF00;
  t.Stroke = true;
  t.StrokeWidth = 4;
  t.FillInterior = true;
  t.FillColor = 0x654321;
  t.ArcRadiusX = 50;
  t.ArcRadiusY = 70;
  t.ArcStartShown = 30;
  t.ArcEndShown = -90;
  TMyTEXT_LAYER s;
  WriteStyle(t, s);
  EXPECT_EQ(s.FontSize, 48);
  EXPECT_EQ(s.ArcStartAngle, 150);
  // This compares whole styles, so a field added to TTextStyle needs a non-default value above, or
  // its loss on the way could go unnoticed.
  EXPECT_EQ(StyleOfLayer(s), t);
}

TEST(TextStyleTest, ExactlyOneAlignmentIsSet) {
  for (int button = 0; button < 3; ++button) {
    TTextStyle t;
    SetAlignment(t, button, true);
    EXPECT_EQ(t.AlignLeft + t.AlignCenter + t.AlignRight, 1) << button;
    EXPECT_EQ(button == 0 ? t.AlignLeft : button == 1 ? t.AlignCenter : t.AlignRight, true);
  }
}

TEST(TextPresetTest, PresetsPlaceTheBlockOnA640x480Frame) {
  struct Case {
    int column, row;
    int32_t fontSize, blockWidth, blockHeight, lineHeight;
    QPointF expected;
  } cases[] = {
      {1, 1, 40, 200, 40, 40, {34, 54}},  // centre: 34.375 and 54.17
      {0, 0, 20, 200, 40, 40, {2, 4}},    // top left: 1.5625 and 4.17
      {2, 2, 20, 200, 40, 40, {67, 96}},  // (640 - 200 - 10) / 640, (480 - 40 + 20) / 480
  };
  for (const Case& c : cases) {
    // Centre case: (640 - 200) / 2 = 220 is 34.375% of the width, and (480 - 40) / 2 + 40 = 260 is
    // 54.17% of the height.
    EXPECT_EQ(TextPresetPosition(c.column, c.row, 640, 480, c.fontSize, c.blockWidth, c.blockHeight, c.lineHeight),
              c.expected)
        << c.column << "," << c.row;
  }
  // A frame without size must give the zero point, not a division by zero.
  EXPECT_EQ(TextPresetPosition(1, 1, 0, 0, 20, 10, 10, 10), QPointF());
}

}  // namespace
