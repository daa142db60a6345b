#include "platform/ui/ProgramIcon.h"

#include <gtest/gtest.h>

TEST(ProgramIconTest, EverySizeIsATileWithTheMarkAndClearCorners) {
  for (int side : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(side);
    const QImage icon = ui::ProgramIcon(side);
    ASSERT_EQ(icon.size(), QSize(side, side));
    EXPECT_EQ(icon, ui::ProgramIcon(side));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "the rounded corner stays clear";
    // The play mark is white at the centre; the tile around it is not.
    EXPECT_EQ(icon.pixelColor(side / 2, side / 2), QColor(Qt::white));
    const QColor tile = icon.pixelColor(side / 6, side / 2);
    EXPECT_EQ(tile.alpha(), 255);
    EXPECT_GT(tile.blue(), tile.red());
  }
}
