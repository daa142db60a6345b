/*
 * Checks the size, brightness and layout of the pictures behind the list and the windows. Most
 * checks sample single pixels or average an area with MeanGray, so they hold the properties that
 * text and thumbnails depend on and leave the exact artwork free.
 */
#include "platform/ui/WindowArt.h"

#include <gtest/gtest.h>

namespace {

double MeanGray(const QImage& image, const QRect& r) {
  double sum = 0;
  // QRect's bottom() and right() are the last row and column inside it, so the loops include them.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) sum += qGray(image.pixel(x, y));
  return sum / (double(r.width()) * r.height());
}

TEST(WindowArtTest, ListPicturesHaveTheirSizesAndDepth) {
  const struct {
    QImage image;
    QSize size;
  } cases[] = {{ui::ListRowPicture(false), {403, 81}},
               {ui::ListRowPicture(true), {403, 81}},
               {ui::ListShadowMask(), {435, 408}}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.image.size(), c.size);
    EXPECT_EQ(c.image.format(), QImage::Format_RGB888);
  }
  EXPECT_EQ(ui::MainWindowBackground().size(), QSize(837, 520));
  EXPECT_EQ(ui::MainWindowBackground(), ui::MainWindowBackground());
}

// Grey text (80, 80, 80) on ordinary rows and black text on the selected one
// must stand out from the row behind it.
TEST(WindowArtTest, RowsAreLightWhereTheirTextGoes) {
  const QRect text(110, 10, 280, 60);
  // The text's grey of 80 plus a margin of 90 means the row must average above 170.
  EXPECT_GT(MeanGray(ui::ListRowPicture(false), text), 80 + 90);
  EXPECT_GT(MeanGray(ui::ListRowPicture(true), text), 140);
  EXPECT_NE(ui::ListRowPicture(false).pixel(200, 40), ui::ListRowPicture(true).pixel(200, 40));
  // The thumbnail's place is black.
  EXPECT_EQ(ui::ListRowPicture(false).pixelColor(50, 40), QColor(Qt::black));
}

TEST(WindowArtTest, ShadingKeepsTheMiddleAndDarkensTheEdges) {
  const QImage mask = ui::ListShadowMask();
  EXPECT_EQ(mask.pixelColor(200, 200), QColor(255, 255, 255));
  EXPECT_LT(qGray(mask.pixel(200, 0)), 255);
  // Row 407 is the last of the mask's 408, and it must be darker than the row seven further in.
  EXPECT_LT(qGray(mask.pixel(200, 407)), qGray(mask.pixel(200, 400)));
}

TEST(WindowArtTest, BackgroundsCarryTheirWellsAndTexts) {
  ui::BackgroundRecipe r;
  r.size = QSize(300, 200);
  r.wells = {QRect(10, 10, 50, 40)};
  r.texts = {{QRect(100, 100, 150, 24), QStringLiteral("Frame Rate:"), ui::ArtTextRole::Caption}};
  const QImage art = ui::WindowBackground(r);
  // The point lies inside the well, which covers 10 to 59 across and 10 to 49 down.
  EXPECT_EQ(art.pixelColor(30, 30), QColor(Qt::black));
  ui::BackgroundRecipe plain = r;
  // Same recipe without its texts: the caption's area must differ, while the strip from row 150
  // down must stay identical.
  plain.texts.clear();
  const QImage without = ui::WindowBackground(plain);
  EXPECT_NE(art.copy(100, 100, 150, 24), without.copy(100, 100, 150, 24));
  EXPECT_EQ(art.copy(0, 150, 300, 50), without.copy(0, 150, 300, 50));
}

}  // namespace
