// Copying the last decoded picture into 32-bit and 24-bit bitmaps, at its
// own size or scaled down to fit a box.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>

#include "platform/gfx/FastBMP.h"
#include "platform/media/AVLib.h"
#include "platform/media/FFDecoder.h"
#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/support/TestPaths.h"

namespace {

// Gives each test a fresh five-frame clip without sound and a decoder that has opened it but
// decoded nothing yet. The odd size of 321x241 brings out mistakes in row padding and in rounding
// when scaling.
class FFDecoderBitmap : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir())) << media::LastLoadError().toStdString();
    clips::ClipRecipe recipe;
    recipe.Width = 321;
    recipe.Height = 241;
    recipe.FrameCount = 5;
    recipe.WithAudio = false;
    path_ = dir_.filePath(QStringLiteral("odd.mkv"));
    ASSERT_EQ(clips::WriteClip(path_.toStdString(), recipe), "");
    ASSERT_TRUE(decoder_.LoadFile(path_));
  }

  // The generator's white box of frame 0 sits at x 0..39, from the middle row down.
  static constexpr int kBoxX = 20, kBoxY = 140;
  static constexpr int kBackgroundX = 200, kBackgroundY = 20;

  // Declared before the decoder, so it is destroyed after it: the clip's folder is removed only
  // once the decoder is gone.
  QTemporaryDir dir_;
  QString path_;
  media::TFFDecoder decoder_;
};

// A copy needs a decoded picture at hand. Loading does not supply one, and a seek discards the one
// there was, so DecodeFrame has to come before each first copy.
TEST_F(FFDecoderBitmap, NothingToCopyBeforeAPictureOrAfterASeek) {
  QImage image;
  gfx::TFastBMP bmp;
  EXPECT_FALSE(decoder_.CopyFrameToBitmap(image));
  EXPECT_FALSE(decoder_.CopyFrameToBitmap(bmp));
  ASSERT_TRUE(decoder_.DecodeFrame());
  EXPECT_TRUE(decoder_.CopyFrameToBitmap(image));
  ASSERT_TRUE(decoder_.SeekFile(0));
  EXPECT_FALSE(decoder_.CopyFrameToBitmap(image));
}

TEST_F(FFDecoderBitmap, ThirtyTwoBitCopyIsOpaqueRgb32OfThePicturesSize) {
  ASSERT_TRUE(decoder_.DecodeFrame());
  decoder_.SetOutputBitsPixel(32);
  QImage image;
  ASSERT_TRUE(decoder_.CopyFrameToBitmap(image));
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(image.width(), 321);
  EXPECT_EQ(image.height(), 241);
  // Samples every seventh row and fifth column; an alpha other than 255 would mean the unused
  // fourth byte was left unset.
  for (int y = 0; y < image.height(); y += 7)
    for (int x = 0; x < image.width(); x += 5) ASSERT_EQ(qAlpha(image.pixel(x, y)), 255) << x << "," << y;
  EXPECT_GT(qGray(image.pixel(kBoxX, kBoxY)), 220) << "the white box";
  EXPECT_LT(qGray(image.pixel(kBackgroundX, kBackgroundY)), 90) << "the dark background";
  // Video luma runs from 16 to 235, and this stretches it to 0..255. A level of 126, for example,
  // gives 110 * 255 / 219 = 128. The margin of 8 allows for losses in coding and colour
  // conversion.
  EXPECT_NEAR(qGray(image.pixel(3, 3)), (clips::FrameLevel(0) - 16) * 255 / 219, 8);
}

TEST_F(FFDecoderBitmap, TwentyFourBitCopiesMatchTheThirtyTwoBitOne) {
  ASSERT_TRUE(decoder_.DecodeFrame());
  decoder_.SetOutputBitsPixel(32);
  QImage rgb32;
  ASSERT_TRUE(decoder_.CopyFrameToBitmap(rgb32));
  decoder_.SetOutputBitsPixel(24);
  QImage rgb24;
  ASSERT_TRUE(decoder_.CopyFrameToBitmap(rgb24));
  EXPECT_EQ(rgb24.format(), QImage::Format_RGB888);
  gfx::TFastBMP bmp;
  ASSERT_TRUE(decoder_.CopyFrameToBitmap(bmp));
  ASSERT_EQ(bmp.Width, 321);
  ASSERT_EQ(bmp.Height, 241);
  // Three bytes for each of 321 pixels make 963, so a row needs at least one byte of padding to
  // reach a multiple of 4.
  EXPECT_EQ(bmp.RowBytes() % 4, 0);
  for (int y = 0; y < 241; y += 3) {
    for (int x = 0; x < 321; x += 3) {
      const QRgb p = rgb32.pixel(x, y);
      ASSERT_EQ(rgb24.pixel(x, y), p) << x << "," << y;
      // Rows must be reached through Row(), as the padding makes y * 3 * Width wrong. The bytes of
      // a pixel lie in the order blue, green, red.
      const uint8_t* px = bmp.Row(y) + 3 * x;
      ASSERT_EQ(px[0], qBlue(p)) << x << "," << y;
      ASSERT_EQ(px[1], qGreen(p)) << x << "," << y;
      ASSERT_EQ(px[2], qRed(p)) << x << "," << y;
    }
  }
}

TEST_F(FFDecoderBitmap, ABitmapOfTheRightSizeKeepsItsMemory) {
  decoder_.SetOutputBitsPixel(32);
  QImage image;
  ASSERT_TRUE(decoder_.DecodeFrame());
  ASSERT_TRUE(decoder_.CopyFrameToBitmap(image));
  // constBits() is used because bits() may detach a shared image and so change the very address
  // under test.
  const uchar* first = image.constBits();
  ASSERT_TRUE(decoder_.DecodeFrame());
  ASSERT_TRUE(decoder_.CopyFrameToBitmap(image));
  EXPECT_EQ(image.constBits(), first);

  // Both size and format differ here, so the copy has to replace the image rather than write into
  // it.
  QImage wrongSize(10, 10, QImage::Format_ARGB32);
  ASSERT_TRUE(decoder_.CopyFrameToBitmap(wrongSize));
  EXPECT_EQ(wrongSize.size(), QSize(321, 241));
  EXPECT_EQ(wrongSize.format(), QImage::Format_RGB32);

  gfx::TFastBMP bmp(3, 3);
  ASSERT_TRUE(decoder_.CopyFrameToBitmap(bmp));
  EXPECT_EQ(bmp.Width, 321);
  EXPECT_EQ(bmp.Height, 241);
}

TEST_F(FFDecoderBitmap, SuccessivePicturesDiffer) {
  decoder_.SetOutputBitsPixel(32);
  QImage a, b;
  ASSERT_TRUE(decoder_.DecodeFrame());
  ASSERT_TRUE(decoder_.CopyFrameToBitmap(a));
  ASSERT_TRUE(decoder_.DecodeFrame());
  ASSERT_TRUE(decoder_.CopyFrameToBitmap(b));
  EXPECT_GT(qGray(b.pixel(3, 3)) - qGray(a.pixel(3, 3)), 10) << "the frame number shows in the left column";
}

// Mean difference of the colour bytes of two pictures of one size.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  // Three channels per pixel, so the result lies between 0 for equal pictures and 255 for black
  // against white.
  return sum / (3.0 * a.width() * a.height());
}

TEST_F(FFDecoderBitmap, AFittedCopyKeepsTheAspectNeverEnlargesAndShowsThePicture) {
  ASSERT_TRUE(decoder_.DecodeFrame());
  decoder_.SetOutputBitsPixel(32);
  QImage full;
  ASSERT_TRUE(decoder_.CopyFrameToBitmap(full));
  struct Case {
    QSize box, expected;
  };
  // The side that needs the stronger reduction sets the scale. For a 78x58 box, 241 / 58 is more
  // than 321 / 78, so the height becomes 58 and the width 321 * 58 / 241 = 77.25, cut to 77.
  const Case cases[] = {
      {{78, 58}, {77, 58}},     // the height limits
      {{40, 200}, {40, 30}},    // the width limits
      {{321, 241}, {321, 241}}, // fits as it is
      {{800, 600}, {321, 241}}, // never enlarged
      {{1, 1}, {1, 1}},
  };
  for (const Case& c : cases) {
    QImage fitted;
    ASSERT_TRUE(decoder_.CopyFrameToBitmap(fitted, c.box)) << c.box.width() << "x" << c.box.height();
    EXPECT_EQ(fitted.size(), c.expected) << c.box.width() << "x" << c.box.height();
    EXPECT_EQ(fitted.format(), QImage::Format_RGB32);
    // The expected size already carries the aspect, so Qt is told to ignore it; otherwise it could
    // pick a slightly different size and the pixel comparison would not line up.
    const QImage reference = full.scaled(c.expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // An unscaled copy must match almost exactly, while two different scalers may differ by a few
    // levels on average.
    EXPECT_LT(MeanDifference(fitted, reference), c.expected == full.size() ? 0.01 : 6.0)
        << c.box.width() << "x" << c.box.height();
  }
  // The full-size copy after fitted ones is the same as before them.
  QImage again;
  ASSERT_TRUE(decoder_.CopyFrameToBitmap(again));
  EXPECT_EQ(again, full);
  QImage none;
  // A box with an empty side is refused instead of giving an empty image.
  EXPECT_FALSE(decoder_.CopyFrameToBitmap(none, QSize(0, 10)));
}

}  // namespace
