/*
 * Loads still and animated pictures into layers and checks which frame a given time shows, and
 * what remains when a file is missing, damaged or rewritten. Animation tests use a GIF whose
 * frames differ only in their red level, so that ShownFrame can draw at a time and turn the
 * resulting pixel back into a frame number. Drawing also moves the layer's CurrentFrame, so the
 * order of the calls matters within a test.
 */
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

#include "tests/layers/ImageLayerTestSupport.h"
#include "tests/platform/gfx/PictureFixtures.h"

using namespace image_layer_testing;

namespace {

const QRgb kGrey = qRgb(90, 90, 90);

// Palette entry i is the colour of frame i: red i * 20.
std::vector<uint32_t> FramePalette(int frames) {
  std::vector<uint32_t> palette;
  // Steps of 20 keep neighbouring frames apart, but the red byte holds only indices up to 12
  // (240); index 13 would spill into the bits above it.
  for (int i = 0; i < frames; ++i) palette.push_back(uint32_t(i * 20) << 16);
  return palette;
}

QString WriteCountingGif(const QTemporaryDir& dir, int frames, int delay) {
  std::vector<fixtures::GifFrameDesc> frameList;
  for (int i = 0; i < frames; ++i) {
    auto f = fixtures::SolidGifFrame(0, 0, 4, 4, uint8_t(i));
    f.Delay = delay;
    frameList.push_back(f);
  }
  // The name carries the delay alone, so a second GIF with the same delay in one folder replaces
  // the first.
  const QString path = dir.filePath(QStringLiteral("count%1.gif").arg(delay));
  fixtures::WriteGif(path, 4, 4, FramePalette(frames), frameList);
  return path;
}

// Which frame a draw showed, read back from the frame's red level.
int ShownFrame(TImageLayer& layer, int64_t t) {
  QImage frame = Frame(8, 8, qRgb(0, 0, 0));
  layer.Draw(frame, true, t);
  // Frame 5 has red 100 and is drawn as 99; adding half a step gives 109 / 20 = 5, where 99 / 20
  // would give 4.
  return (qRed(frame.pixel(1, 1)) + 10) / 20;  // full coverage lands a step short
}

class ImageLayerLoad : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
};

TEST_F(ImageLayerLoad, StillPictureLoadsItsColourAndMask) {
  LayerPtr layer(WriteSolidPng(dir_, "half.png", 3, 2, qRgba(0, 0, 0, 0)));
  EXPECT_FALSE(layer->Animated);
  EXPECT_EQ(layer->FrameCount, 1);
  EXPECT_EQ(layer->FrameDelay, 3);
  EXPECT_EQ(layer->CurrentFrame, 0);
  ASSERT_EQ(layer->Picture.Width, 3);
  EXPECT_EQ(layer->Picture.Row(0)[0], 255) << "transparent pixels are white";
  EXPECT_EQ(layer->Mask.Row(0)[0], 0);
}

TEST_F(ImageLayerLoad, AnimationFramesFollowTheTime) {
  const QString gif = WriteCountingGif(dir_, 10, 10);
  LayerPtr looping(gif);
  looping->KeepLooping = true;
  ASSERT_TRUE(looping->Animated);
  EXPECT_EQ(looping->FrameCount, 10);
  EXPECT_EQ(looping->FrameDelay, 10);
  EXPECT_EQ(ShownFrame(*looping.layer, 500'000), 5);
  EXPECT_EQ(looping->CurrentFrame, 5);
  // Delay 10 means 100'000 time units per frame; step 12 of a ten-frame loop is frame 2.
  EXPECT_EQ(ShownFrame(*looping.layer, 1'250'000), 2) << "12.5 delays round to 12";
  EXPECT_EQ(ShownFrame(*looping.layer, 0), 0);

  LayerPtr once(gif);
  once->KeepLooping = false;
  for (int64_t t = 0; t < 1'000'000; t += 100'000) EXPECT_EQ(ShownFrame(*once.layer, t), t / 100'000);
  EXPECT_EQ(ShownFrame(*once.layer, 1'250'000), 9) << "the last frame is held";
  EXPECT_EQ(ShownFrame(*once.layer, 5'000'000), 9);
}

TEST_F(ImageLayerLoad, AnimationCountsFromTheFirstKey) {
  LayerPtr layer(WriteCountingGif(dir_, 10, 10));
  layer->KeepLooping = true;
  layer->State.KeyTime = 2'000'000;
  layer->AddKey();
  // 2'300'000 less the key's 2'000'000 leaves 300'000, which is three delays.
  EXPECT_EQ(ShownFrame(*layer.layer, 2'300'000), 3);
}

TEST_F(ImageLayerLoad, ShortStoredDelaysPlayAtThreeHundredths) {
  for (const int stored : {0, 1}) {
    LayerPtr layer(WriteCountingGif(dir_, 10, stored));
    layer->KeepLooping = true;
    EXPECT_EQ(layer->FrameDelay, 3) << stored;
    // Three hundredths are 30'000 units, so 60'000 reaches frame 2; a stored delay of 1 taken as
    // it is would give frame 6.
    EXPECT_EQ(ShownFrame(*layer.layer, 60'000), 2) << stored;
  }
}

TEST_F(ImageLayerLoad, OpacityZeroLeavesTheAnimationWhereItWas) {
  LayerPtr layer(WriteCountingGif(dir_, 10, 10));
  layer->KeepLooping = true;
  ShownFrame(*layer.layer, 300'000);
  layer->State.Opacity = 0;
  // At this time a visible layer would move on to frame 7.
  ShownFrame(*layer.layer, 700'000);
  EXPECT_EQ(layer->CurrentFrame, 3);
}

TEST_F(ImageLayerLoad, MissingFileKeepsTheGivenBitmapsAndNeverAnimates) {
  gfx::TFastBMP picture(2, 2), mask(2, 2);
  picture.Row(0)[0] = 77;
  mask.Row(0)[0] = 255;
  LayerPtr layer(dir_.filePath("gone.gif"), picture, mask);
  EXPECT_FALSE(layer->Animated);
  EXPECT_EQ(layer->Picture.Row(0)[0], 77);
  EXPECT_FALSE(layer->LoadFrame(0));
  EXPECT_EQ(layer->Picture.Row(0)[0], 77);
  QImage frame = Frame(8, 8, kGrey);
  layer->Draw(frame, true, 3'000'000);
  // Three seconds on, the layer still counts as a single picture, although its name ends in .gif.
  EXPECT_EQ(layer->CurrentFrame, 0);
}

TEST_F(ImageLayerLoad, UnreadableFileKeepsThePreviousPicture) {
  const QString good = WriteSolidPng(dir_, "good.png", 5, 5, 0xFF00FF00);
  LayerPtr layer(good);
  ASSERT_EQ(layer->Picture.Width, 5);
  const QString broken = dir_.filePath("broken.png");
  ASSERT_TRUE(fixtures::WriteBytes(broken, "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"));
  // The three names stand for a damaged file, an absent one and no name at all; a failed load must
  // leave both colour and mask, or their sizes could disagree.
  for (const QString& name : {broken, dir_.filePath("nothing-here.png"), QString()}) {
    layer->FileName = name;
    EXPECT_FALSE(layer->LoadFrame(0)) << name.toStdString();
    EXPECT_EQ(layer->Picture.Width, 5);
    EXPECT_EQ(layer->Mask.Width, 5);
  }
}

TEST_F(ImageLayerLoad, AChangedFileIsReadAgain) {
  const QString path = WriteSolidPng(dir_, "swap.png", 5, 5, 0xFF00FF00);
  LayerPtr layer(path);
  WriteSolidPng(dir_, "swap.png", 7, 3, 0xFF0000FF);
  // Two writes can fall in one tick of the file clock.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Qt sets a file time only on an open file. Ten seconds ahead guarantees a stamp that differs
  // from the one seen at the first load.
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime));
  file.close();
  ASSERT_TRUE(layer->LoadFrame(0));
  EXPECT_EQ(layer->Picture.Width, 7);
  EXPECT_EQ(layer->Picture.Row(0)[0], 255) << "blue";
}

TEST_F(ImageLayerLoad, FileSpoiltDuringARunKeepsTheLastFrameOnAWorkerThread) {
  const QString gif = WriteCountingGif(dir_, 10, 10);
  LayerPtr layer(gif);
  layer->KeepLooping = true;
  int before = -1, after = -1;
  std::thread worker([&] {
    before = ShownFrame(*layer.layer, 100'000);
    fixtures::WriteBytes(gif, "GIF89a\x04\x00\x04\x00 and then nothing sensible");
    QFile file(gif);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    file.close();
    after = ShownFrame(*layer.layer, 500'000);
  });
  // The worker writes both results through references, so they may be read only after the join.
  worker.join();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1) << "the picture of frame 1 stays";
  // The frame number follows the time even though the picture could not be replaced, so the two
  // disagree here on purpose.
  EXPECT_EQ(layer->CurrentFrame, 5);
}

TEST_F(ImageLayerLoad, EmptyPictureDrawsNothing) {
  for (const bool autoSize : {false, true}) {
    LayerPtr layer(dir_.filePath("none.png"));
    // The second round combines the settings that an empty picture strains most: it has no
    // width-to-height ratio to size by and no tile to step by. The width must stay 0 and not be
    // raised to the one-pixel minimum.
    layer->State.AutoSize = autoSize;
    layer->State.WidthRatio = 0.5;
    layer->State.WidthPercent = 150;
    layer->State.Tile = autoSize;
    QImage frame = Frame(16, 16, kGrey);
    layer->Draw(frame, true, 0);
    EXPECT_TRUE(ChangedBounds(frame, kGrey).isNull());
    EXPECT_EQ(layer->State.PictureWidth, 0);
  }
}

TEST_F(ImageLayerLoad, SizedPictureFollowsTheAnimation) {
  LayerPtr layer(WriteCountingGif(dir_, 10, 10));
  layer->KeepLooping = true;
  layer->State.WidthPercent = 200;
  layer->State.HeightPercent = 200;
  // Going on to frame 4 and back to 1 shows that a scaled copy is not kept for the wrong frame. At
  // 200 percent the 4-pixel picture becomes 16 wide, so (10, 10) lies on scaled content only.
  for (const int expected : {1, 4, 1}) {
    QImage frame = Frame(32, 32, qRgb(0, 0, 0));
    layer->Draw(frame, true, expected * 100'000);
    EXPECT_EQ(layer->State.PictureWidth, 16);
    EXPECT_EQ((qRed(frame.pixel(10, 10)) + 10) / 20, expected);
  }
}

}  // namespace
