/*
 * Checks that ui::SplashPicture has the requested size, repeats exactly for one title and changes
 * with another.
 */
#include "platform/ui/SplashArt.h"

#include <gtest/gtest.h>

#include <set>

TEST(SplashArtTest, PictureHasTheSizeAndShowsTheTitle) {
  const QImage withTitle = ui::SplashPicture({420, 160}, QStringLiteral("Quindle Watermark Velmor"));
  ASSERT_EQ(withTitle.size(), QSize(420, 160));
  EXPECT_EQ(withTitle, ui::SplashPicture({420, 160}, QStringLiteral("Quindle Watermark Velmor")));
  EXPECT_NE(withTitle, ui::SplashPicture({420, 160}, QStringLiteral("Other Title")));
  std::set<QRgb> colours;
  // Takes 140 samples along the middle row; over ten colours rules out a flat fill.
  for (int x = 0; x < 420; x += 3) colours.insert(withTitle.pixel(x, 80));
  EXPECT_GT(colours.size(), 10u);
}
