// The clip-art library the build writes under Example/.
#include <QDir>
#include <gtest/gtest.h>

#include "ClipArtLibrary.h"
#include "platform/gfx/PictureLoader.h"

namespace {

const QString kLibrary = QStringLiteral(VESTREL_BUILD_DIR "/Example/");

struct Expected {
  const char* Folder;
  int Count;
};

// Compares whole name lists rather than counts, so a missing, extra or misnamed file fails and the
// message names its folder.
TEST(ClipArtLibrary, ShipsTheCategoriesWithTheirNamesAndCounts) {
  const Expected expected[] = {{"Protection", 19}, {"Business", 15}, {"Love", 13}, {"Festival", 16}, {"Icon", 14},
                               {"Feature", 15},    {"Digital", 11},  {"Cute", 20}, {"Life", 17},     {"Animated", 73}};
  for (const Expected& e : expected) {
    QStringList names = QDir(kLibrary + e.Folder).entryList(QDir::Files);
    QStringList wanted;
    for (int n = 1; n <= e.Count; ++n) {
      // Animated names get a fixed leading zero, not padding: 1 gives 01.gif but 10 gives 010.gif.
      // The other folders pad to two digits, so 1 gives 01.png and 10 gives 10.png.
      if (QString(e.Folder) == "Animated") wanted << "0" + QString::number(n) + ".gif";
      else wanted << QString("%1.png").arg(n, 2, 10, QChar('0'));
    }
    // Number order is not name order (010.gif sorts before 02.gif), so both lists are put through
    // the same sort before comparing.
    names.sort();
    wanted.sort();
    EXPECT_EQ(names, wanted) << e.Folder;
  }
  EXPECT_TRUE(QDir(kLibrary + "User").exists());
  EXPECT_TRUE(QDir(kLibrary + "User").entryList(QDir::Files).isEmpty());
  // The ten folders in the table plus User make 11; a stray folder would fail here.
  EXPECT_EQ(QDir(kLibrary).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 11);
}

// Each file loads, has a transparent corner, an opaque middle, and GIFs move.
TEST(ClipArtLibrary, EveryPictureLoadsWithTransparency) {
  for (const clipart::Category& c : clipart::Categories()) {
    for (int n = 1; n <= c.Count; ++n) {
      const QString path = kLibrary + c.Folder + "/" + clipart::EntryFileName(c, n);
      auto file = gfx::PictureFile::Open(path);
      ASSERT_TRUE(file) << path.toStdString();
      const QImage first = file->Frame(0);
      ASSERT_FALSE(first.isNull()) << path.toStdString();
      EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0) << path.toStdString();
      int opaque = 0;
      for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) opaque += qAlpha(first.pixel(x, y)) == 255;
      // More than a tenth of the pixels must be fully opaque, so a blank or barely drawn picture
      // does not pass on its clear corner alone.
      EXPECT_GT(opaque, first.width() * first.height() / 10) << path.toStdString();
      if (c.Animated) {
        ASSERT_GE(file->FrameCount(), 2) << path.toStdString();
        bool moves = false;
        // Stops at the first frame that differs from frame 0, since one difference is enough to
        // prove movement.
        for (int f = 1; f < file->FrameCount() && !moves; ++f) moves = file->Frame(f) != first;
        EXPECT_TRUE(moves) << path.toStdString();
      }
    }
  }
}

TEST(ClipArtLibrary, DrawingIsDeterministic) {
  const clipart::Category& love = clipart::Categories()[2];
  EXPECT_EQ(clipart::DrawEntry(love, 3), clipart::DrawEntry(love, 3));
  // Guards the check above: a drawing routine that ignored the entry number would also be
  // repeatable.
  EXPECT_NE(clipart::DrawEntry(love, 3), clipart::DrawEntry(love, 4));
}

}  // namespace
