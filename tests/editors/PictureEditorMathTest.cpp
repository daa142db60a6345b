/*
 * Checks the picture editor's pure arithmetic against hand-worked numbers: knob position to
 * percent and back, fitting a picture into a box, and preset positions. No form or layer is
 * created.
 */
#include <gtest/gtest.h>

#include "editors/PictureEditorMath.h"

namespace {

TEST(PictureSizeKnob, PercentFromKnobAndBack) {
  struct Case {
    // The knob runs 42 pixels, 669 to 711, for 0 to 200 percent, rounded to the nearest: 700 gives
    // 31 * 200 / 42 = 147.6, so 148.
    int left, percent;
  } cases[] = {{669, 0}, {690, 100}, {700, 148}, {711, 200}, {680, 52}};
  for (const Case& c : cases) EXPECT_EQ(editors::SizePercentAtKnob(c.left), c.percent) << c.left;
  for (int p : {0, 100, 200}) EXPECT_EQ(editors::SizePercentAtKnob(editors::KnobAtSizePercent(p)), p);
  EXPECT_EQ(editors::KnobAtSizePercent(100), 690);
  EXPECT_FALSE(editors::SizeKnobMayMoveTo(668));
  EXPECT_TRUE(editors::SizeKnobMayMoveTo(669));
  EXPECT_TRUE(editors::SizeKnobMayMoveTo(711));
  EXPECT_FALSE(editors::SizeKnobMayMoveTo(712));
}

TEST(PictureBox, FitsKeepingTheShape) {
  struct Case {
    int w, h;
    QRect expected;
  } cases[] = {{300, 100, QRect(0, 40, 120, 40)},
               {10, 20, QRect(30, 0, 60, 120)},
               {120, 120, QRect(0, 0, 120, 120)},
               {5, 5, QRect(0, 0, 120, 120)}};
  for (const Case& c : cases) EXPECT_EQ(editors::PictureBoxFit(c.w, c.h, 120, 120), c.expected) << c.w << "x" << c.h;
  EXPECT_TRUE(editors::PictureBoxFit(0, 5, 120, 120).isEmpty());
}

TEST(PicturePresets, NinePlacesOfA200By100PictureOn640By480) {
  // Percent of the frame, rounded: the centre is (640 - 200) / 2 / 640 = 34.4, the right column
  // 440 / 640 = 68.75.
  const double xs[3] = {5, 34, 69};
  const double ys[3] = {5, 40, 79};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_EQ(editors::PicturePresetPosition(column, row, 640, 480, 200, 100), QPointF(xs[column], ys[row]))
          << column << "," << row;
  // Wider than the frame: the centre and right columns go negative.
  EXPECT_LT(editors::PicturePresetPosition(1, 0, 640, 480, 800, 100).x(), 0);
  EXPECT_LT(editors::PicturePresetPosition(2, 0, 640, 480, 800, 100).x(), 0);
}

}  // namespace
