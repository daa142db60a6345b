/*
 * Checks the rules behind the clip-art browser without opening its window: which extensions are
 * accepted, where cells and thumbnails lie, how user pictures are numbered and how the selection
 * frame is blended. The filter and geometry tests are tables of inputs and exact results. The
 * naming tests work on files in a temporary folder, and the blending tests use small one-colour
 * bitmaps, so one byte is enough to judge a result.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "editors/ClipArtRules.h"

namespace {

using clipart::ExtensionAccepted;
using clipart::PictureFilterText;

TEST(ClipArtFilter, AcceptsExactlyTheExtensionsFollowedBySemicolon) {
  const char* accepted[] = {"bay", "bmp", "cr2", "crw",  "cur", "dcm",   "dcr", "dcx", "dib",  "dic", "emf", "fax",
                            "g3f", "g3n", "gif", "icb",  "ico", "j2k",   "jp2", "jpc", "jpe",  "jpeg", "jpg", "mrw",
                            "nef", "orf", "pcx", "pef",  "pgm", "png",   "ppm", "psd", "pxm",  "raf", "raw", "srf",
                            "targa", "tga", "tif", "tiff", "vda", "vst", "wbmp", "wmf", "x3f"};
  const char* refused[] = {"dicom", "iev", "j2c", "jif", "pbm", "pix", "rle", "sr2", "xif"};
  // Pins the length of the table itself, so an entry dropped by accident is noticed.
  ASSERT_EQ(std::size(accepted), 45u);
  for (const char* ext : accepted) {
    EXPECT_TRUE(ExtensionAccepted(PictureFilterText(), QString("/c/a.") + ext)) << ext;
    // Upper-case extensions must pass as well, since the match ignores case.
    EXPECT_TRUE(ExtensionAccepted(PictureFilterText(), QString("/c/A.") + QString(ext).toUpper())) << ext;
  }
  // The dialog and the browser differ on purpose in this test: jif closes the dialog's JPEG group
  // below, yet it is refused here.
  for (const char* ext : refused) EXPECT_FALSE(ExtensionAccepted(PictureFilterText(), QString("/c/a.") + ext)) << ext;
  EXPECT_FALSE(ExtensionAccepted(PictureFilterText(), "/c/notes.txt"));
  // A name without an extension is accepted, unlike one with an unknown extension.
  EXPECT_TRUE(ExtensionAccepted(PictureFilterText(), "/c/README"));
}

TEST(ClipArtFilter, DialogFilterOffersEveryGroup) {
  const QStringList groups = clipart::PictureFilterForDialog().split(";;");
  ASSERT_EQ(groups.size(), 21);
  EXPECT_EQ(groups[1], "Portable Network Graphics (*.png)");
  EXPECT_EQ(groups[3], "JPEG Bitmap (*.jpg *.jpeg *.jpe *.jif)");
  EXPECT_TRUE(groups[0].startsWith("All Pictures (*.tif *.gif *.jpg"));
}

TEST(ClipArtStrip, GeometryOfCellsAndClicks) {
  // Cells are 73 pixels apart with 18 pixels of margin in total: 3 x 73 + 18 = 237. Ten cells give
  // 748; three fall short of the 656 minimum, which is then used for painting.
  EXPECT_EQ(clipart::StripWidth(3), 237);
  EXPECT_EQ(clipart::PaintedWidth(3), 656);
  EXPECT_EQ(clipart::PaintedWidth(10), 748);
  EXPECT_EQ(clipart::CellLeft(0), 9);
  EXPECT_EQ(clipart::CellLeft(1), 82);
  EXPECT_EQ(clipart::CellLeft(2), 155);
  struct Case {
    int x, entries, expected;
  } cases[] = {{150, 3, 2}, {0, 3, 0}, {72, 3, 0}, {73, 3, 1}, {219, 3, -1}, {400, 3, -1}, {10, 0, -1}, {-5, 3, -1}};
  // The entry is x / 73: 72 is still 0, 73 is 1, and 219 is past the third. -5 needs its own
  // check, because integer division would round it to entry 0.
  for (const Case& c : cases) EXPECT_EQ(clipart::EntryAt(c.x, c.entries), c.expected) << c.x << " of " << c.entries;
}

TEST(ClipArtStrip, ThumbnailsFitTheCellKeepingTheirShape) {
  // The longer side becomes 66 and the other is scaled and centred. 500 x 100 gives a height of
  // 13.2, cut to 13, and a top of (66 - 13) / 2 = 26. Small pictures are enlarged, as 10 x 10
  // shows.
  struct Case {
    int w, h;
    QRect expected;
  } cases[] = {
      {132, 66, QRect(0, 16, 66, 33)},  {33, 66, QRect(16, 0, 33, 66)}, {66, 66, QRect(0, 0, 66, 66)},
      {10, 10, QRect(0, 0, 66, 66)},    {500, 100, QRect(0, 26, 66, 13)}, {100, 300, QRect(22, 0, 22, 66)},
  };
  for (const Case& c : cases) EXPECT_EQ(clipart::FitThumbnail(c.w, c.h), c.expected) << c.w << "x" << c.h;
  // A zero side yields an empty rectangle rather than a division by zero.
  EXPECT_TRUE(clipart::FitThumbnail(0, 10).isEmpty());
}

class UserNames : public ::testing::Test {
 protected:
  // Opening for writing creates the file; it stays empty because the naming and listing rules look
  // only at names.
  void Touch(const QString& name) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QString Folder() const { return dir.path() + "/"; }
  QTemporaryDir dir;
};

TEST_F(UserNames, CountsUpPastExistingNames) {
  Touch("01.png");
  Touch("02.png");
  EXPECT_EQ(clipart::NextUserPicturePath(Folder(), 2, ".png"), Folder() + "03.png");
  QFile::remove(dir.filePath("02.png"));
  Touch("03.png");
  // The search starts at count + 1 = 3, finds 03 taken and moves on to 04; the gap at 02 is not
  // filled.
  EXPECT_EQ(clipart::NextUserPicturePath(Folder(), 2, ".png"), Folder() + "04.png");
  // 01.png exists, but the extension is part of the name tested, so 01.JPG is free. The extension
  // keeps its case.
  EXPECT_EQ(clipart::NextUserPicturePath(Folder(), 0, ".JPG"), Folder() + "01.JPG");
  // Two digits are a minimum width, so 100 is written in full.
  EXPECT_EQ(clipart::NextUserPicturePath(Folder(), 99, ".gif"), Folder() + "100.gif");
}

TEST_F(UserNames, FolderListingIsCaseInsensitiveOrdinalAndFilesOnly) {
  for (const char* n : {"b.png", "A.png", "a2.png", "C.gif", ".hidden.png"}) Touch(n);
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub.png"));
  // The dot sorts before digits and letters, which puts A.png ahead of a2.png. The folder sub.png
  // is left out in spite of its name.
  EXPECT_EQ(clipart::ListFolderFiles(Folder()), QStringList({".hidden.png", "A.png", "a2.png", "b.png", "C.gif"}));
  EXPECT_TRUE(clipart::ListFolderFiles(Folder() + "missing/").isEmpty());
}

// Pixels take three bytes each in the order blue, green, red, so column x starts at byte x * 3.
gfx::TFastBMP Filled(int w, int h, uint8_t b, uint8_t g, uint8_t r) {
  gfx::TFastBMP bmp(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bmp.Row(y)[x * 3] = b;
      bmp.Row(y)[x * 3 + 1] = g;
      bmp.Row(y)[x * 3 + 2] = r;
    }
  return bmp;
}

TEST(SelectionFrame, BlendsThroughTheMask) {
  // Opacity is subtracted from the mask rather than multiplied: at 50, 127.5 is taken off, so a
  // mask of 255 keeps half its strength and a mask of 100 drops to nothing.
  struct Case {
    uint8_t maskGrey;
    int opacity;
    uint8_t target, picture, expected;
  } cases[] = {
      {255, 100, 100, 200, 200},  // full mask: the picture
      {0, 100, 100, 200, 100},    // black mask: untouched
      {128, 100, 100, 200, 150},  // a = 128/255: round(100.39) + round(49.8)
      {255, 50, 100, 200, 150},   // a = (255 - 127.5)/255 = 0.5: 100 + 50
      {100, 50, 100, 200, 100},   // below the opacity floor: a = 0
      {255, 100, 255, 255, 255},  // capped at 255
  };
  for (const Case& c : cases) {
    gfx::TFastBMP target = Filled(4, 4, c.target, c.target, c.target);
    gfx::TFastBMP picture = Filled(2, 2, c.picture, c.picture, c.picture);
    gfx::TFastBMP mask = Filled(2, 2, c.maskGrey, c.maskGrey, c.maskGrey);
    clipart::BlendSelectionFrame(picture, mask, target, 1, 1, c.opacity);
    // Byte 3 of row 1 is the blue of pixel (1, 1), the frame's top left corner.
    EXPECT_EQ(target.Row(1)[3], c.expected) << int(c.maskGrey) << " at " << c.opacity;
    EXPECT_EQ(target.Row(0)[0], c.target);  // outside the frame
  }
}

TEST(SelectionFrame, ClipsAtTheTargetEdgesAndSizesTheMask) {
  gfx::TFastBMP target = Filled(3, 3, 0, 0, 0);
  gfx::TFastBMP picture = Filled(4, 4, 255, 255, 255);
  gfx::TFastBMP mask = Filled(2, 2, 255, 255, 255);  // resized (black) to the picture
  // At x = -1 the picture's first column falls off the left edge, and from y = 1 its last two rows
  // fall below the 3 x 3 target.
  clipart::BlendSelectionFrame(picture, mask, target, -1, 1, 100);
  // The mask argument is changed in place. Its new content is black, so this first call leaves the
  // target untouched for the second one.
  EXPECT_EQ(mask.Width, 4);
  EXPECT_EQ(target.Row(2)[0], 0);
  gfx::TFastBMP full = Filled(4, 4, 255, 255, 255);
  clipart::BlendSelectionFrame(picture, full, target, -1, 1, 100);
  EXPECT_EQ(target.Row(0)[0], 0);
  for (int y = 1; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(target.Row(y)[x * 3 + 1], 255) << x << "," << y;
}

}  // namespace
