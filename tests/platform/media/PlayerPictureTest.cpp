// The player's picture conversion paints bitmaps again once nothing else
// holds them, and never one a holder still sees.

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/media/AVLib.h"
#include "platform/media/AVOwners.h"
#include "platform/media/PlayerPicture.h"
#include "tests/support/TestPaths.h"

namespace {

// A flat grey 4:2:0 picture of `luma` (limited range).
media::FramePtr GreyPicture(int luma, int width = 64, int height = 48) {
  media::FramePtr f = media::MakeFrame();
  f->format = AV_PIX_FMT_YUV420P;
  f->width = width;
  f->height = height;
  // An alignment of 0 lets FFmpeg choose the row padding, so linesize may exceed the width and
  // each plane is filled row by row.
  if (av::av_frame_get_buffer(f.get(), 0) < 0) return nullptr;
  for (int y = 0; y < height; ++y) std::memset(f->data[0] + y * f->linesize[0], luma, size_t(width));
  // Chroma 128 is neutral, which makes the picture grey. The halves round down, so width and
  // height must be even for the last chroma column and row to be filled.
  for (int p = 1; p < 3; ++p)
    for (int y = 0; y < height / 2; ++y) std::memset(f->data[p] + y * f->linesize[p], 128, size_t(width / 2));
  return f;
}

// Grey has equal red, green and blue, so green alone tells the level: limited-range luma 16
// becomes 0 and 235 becomes 255.
int GreenAt(const QImage& image) { return qGreen(image.pixel(image.width() / 2, image.height() / 2)); }

class PlayerPictureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir(), true)) << media::LastLoadError().toStdString();
  }
};

TEST_F(PlayerPictureTest, AHeldBitmapIsNeverPaintedAgain) {
  for (int bits : {32, 24}) {
    SCOPED_TRACE(bits);
    media::PlayerPicture picture(bits);
    media::FramePtr dark = GreyPicture(16), light = GreyPicture(235);
    ASSERT_TRUE(dark && light);

    QImage first = picture.Convert(*dark);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.format(), bits == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32);
    // Holds only while no other QImage shares the pixels, so it has to be checked before `shown`
    // is made.
    EXPECT_TRUE(first.isDetached());  // the hook paints on it without a copy
    const QImage shown = first;       // the screen holds it
    const uchar* firstBits = shown.constBits();
    // Gives up one reference only: `shown` still shares the pixels, so the bitmap is not free yet.
    picture.Recycle(std::move(first));

    QImage second = picture.Convert(*light);
    // The address comparison is sound because `shown` keeps the first bitmap allocated, so its
    // memory cannot be handed out anew.
    EXPECT_NE(second.constBits(), firstBits);
    EXPECT_EQ(GreenAt(shown), 0);
    EXPECT_EQ(GreenAt(second), 255);
    picture.Recycle(std::move(second));
  }
}

TEST_F(PlayerPictureTest, AFreedBitmapIsPaintedAgain) {
  for (int bits : {32, 24}) {
    SCOPED_TRACE(bits);
    media::PlayerPicture picture(bits);
    media::FramePtr dark = GreyPicture(16), light = GreyPicture(235), small = GreyPicture(235, 32, 24);
    ASSERT_TRUE(dark && light && small);
    QImage first = picture.Convert(*dark);
    const uchar* firstBits = first.constBits();
    // The moved image was the only holder outside `picture`, and `firstBits` holds no reference.
    picture.Recycle(std::move(first));
    const QImage again = picture.Convert(*light);
    EXPECT_EQ(again.constBits(), firstBits);
    // The first picture left 0 here, so 255 shows that the reused bitmap was really repainted.
    EXPECT_EQ(GreenAt(again), 255);
    // Another size gets a bitmap of its own.
    const QImage other = picture.Convert(*small);
    EXPECT_EQ(other.size(), QSize(32, 24));
    EXPECT_EQ(GreenAt(other), 255);
  }
}

}  // namespace
