#include <QImage>
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "layers/ImageLayerTileSampler.h"
#include "layers/ImageLayerTiles.h"
#include "platform/gfx/FastBMPOps.h"
#include "tests/support/ImageChecks.h"

using gfx::TFastBMP;
using test_images::NoisyBitmap;
using layers::TurnedSampler;

namespace {

// Cover alike in its three channels, as a mask made from alpha is.
TFastBMP GreyNoise(int w, int h, unsigned seed) {
  TFastBMP b(w, h);
  std::mt19937 gen(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::fill_n(b.Row(y) + 3 * x, 3, static_cast<uint8_t>(gen()));
  return b;
}

QImage NoiseFrame(int w, int h, unsigned seed) {
  QImage frame(w, h, QImage::Format_ARGB32);
  std::mt19937 gen(seed);
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < 4 * w; ++i) frame.scanLine(y)[i] = static_cast<uint8_t>(gen());
  return frame;
}

// Row by row, so that a failure names the first row that differs.
void ExpectSameBitmap(const TFastBMP& a, const TFastBMP& b, const char* what) {
  ASSERT_EQ(a.Width, b.Width) << what;
  ASSERT_EQ(a.Height, b.Height) << what;
  for (int y = 0; y < a.Height; ++y)
    ASSERT_TRUE(std::equal(a.Row(y), a.Row(y) + 3 * a.Width, b.Row(y))) << what << " row " << y;
}

struct Unit {
  layers::TileVectorUnit unit;
  TurnedSampler sampler;
  const char* name;
};
const Unit kUnits[] = {{layers::TileVectorUnit::Avx2, TurnedSampler::Avx2, "AVX2"},
                       {layers::TileVectorUnit::Avx512, TurnedSampler::Avx512, "AVX-512"}};

// The vector units this processor runs; the test is skipped without one.
std::vector<Unit> UnitsHere() {
  std::vector<Unit> here;
  for (const Unit& u : kUnits)
    if (layers::PackedTurnedTiles::Runs(u.unit)) here.push_back(u);
  return here;
}

struct Case {
  int tileW, tileH, maskW, maskH, gap, side, frameW, frameH, x, y;
  bool centred;
};

// Tiles of one pixel up to larger than the square, masks smaller than their
// picture, gaps from none to beyond the largest kept, odd frame widths (the
// vector loop's last columns) and turn points inside and outside the frame.
const Case kCases[] = {
    {7, 5, 7, 5, 2, 50, 40, 30, 20, 15, true},      {1, 1, 1, 1, 0, 25, 21, 15, 10, 7, true},
    {3, 4, 3, 4, 5, 37, 31, 23, 15, 11, true},      {6, 6, 5, 4, 1, 40, 35, 35, 3, 4, false},
    {9, 2, 9, 2, 3, 61, 47, 36, 24, 18, true},      {40, 30, 40, 30, 0, 45, 33, 29, 16, 14, true},
    {13, 11, 13, 11, 7, 83, 1, 9, 0, 4, true},      {5, 3, 5, 3, 2, 30, 9, 1, 4, 0, false},
    {11, 7, 11, 7, -4, 53, 17, 41, -6, 50, false},  {4, 9, 4, 9, (1 << 20) + 5, 70, 63, 38, 31, 19, true},
    {2, 3, 2, 3, 1, 19, 15, 13, 40, -9, false},     {17, 13, 17, 13, 4, 101, 95, 57, 47, 28, true},
};
const double kAngles[] = {0, 30, -30, 45, 90, -90, 180, 270, 1e-9, 0.5, 17.25, 123, -201.7, 359.999, 3600, -7230.5};

// The vector samplers must give the portable loops' bytes: the kept colour
// and cover, and the frame composited in every blend mode, for masks of any
// cover, grey ones (packed apart) and ones grey but for one byte.
TEST(PackedTurnedTiles, GivesThePortableBytes) {
  const std::vector<Unit> units = UnitsHere();
  if (units.empty()) GTEST_SKIP() << "no vector sampler on this processor";
  int mode = 0;
  for (const Case& c : kCases) {
    const TFastBMP tile = NoisyBitmap(c.tileW, c.tileH, 1);
    // Grey but for one channel of the last pixel both cover: not grey.
    TFastBMP almostGrey = GreyNoise(c.maskW, c.maskH, 2);
    almostGrey.Row(std::min(c.tileH, c.maskH) - 1)[3 * std::min(c.tileW, c.maskW) - 2] ^= 1;
    const TFastBMP masks[] = {NoisyBitmap(c.maskW, c.maskH, 2), GreyNoise(c.maskW, c.maskH, 2), almostGrey};
    for (const double angle : kAngles) {
      const bool grey = mode % 3 == 1;
      const TFastBMP& tileMask = masks[mode % 3];
      const int opacity = 255 - 37 * (mode % 5);
      QImage portableFrame = NoiseFrame(c.frameW, c.frameH, 3);
      const QImage background = portableFrame.copy();
      TFastBMP portablePicture, portableMask;
      layers::RenderTurnedTilesOnto(tile, tileMask, c.gap, c.side, c.x, c.y, angle, c.centred, portablePicture,
                                    portableMask, gfx::ViewOf(portableFrame), opacity, mode, TurnedSampler::Portable);
      for (const Unit& unit : units) {
        SCOPED_TRACE(testing::Message() << unit.name << " tile " << c.tileW << "x" << c.tileH << " gap " << c.gap
                                        << " frame " << c.frameW << "x" << c.frameH << " angle " << angle << " mode "
                                        << mode << (grey ? " grey" : ""));
        QImage vectorFrame = background.copy();
        TFastBMP vectorPicture, vectorMask;
        layers::RenderTurnedTilesOnto(tile, tileMask, c.gap, c.side, c.x, c.y, angle, c.centred, vectorPicture,
                                      vectorMask, gfx::ViewOf(vectorFrame), opacity, mode, unit.sampler);
        ExpectSameBitmap(portablePicture, vectorPicture, "colour");
        ExpectSameBitmap(portableMask, vectorMask, "cover");
        ASSERT_EQ(portableFrame, vectorFrame);
      }
      mode = (mode + 1) % 9;
    }
  }
}

// A 1080p frame at angles whose samples fall near pixel edges everywhere.
TEST(PackedTurnedTiles, GivesThePortableBytesOnAFullFrame) {
  const std::vector<Unit> units = UnitsHere();
  if (units.empty()) GTEST_SKIP() << "no vector sampler on this processor";
  const TFastBMP tile = NoisyBitmap(400, 150, 4);
  const TFastBMP masks[] = {NoisyBitmap(400, 150, 5), GreyNoise(400, 150, 5)};
  for (const double angle : {-30.0, 0.04, 89.96, 200.0}) {
    const TFastBMP& tileMask = masks[angle > 50];
    TFastBMP portablePicture, portableMask;
    layers::RenderTurnedTiles(tile, tileMask, 20, 2203, 1920, 1080, 960, 540, angle, true, portablePicture,
                              portableMask, TurnedSampler::Portable);
    for (const Unit& unit : units) {
      SCOPED_TRACE(testing::Message() << unit.name << " angle " << angle);
      TFastBMP vectorPicture, vectorMask;
      layers::RenderTurnedTiles(tile, tileMask, 20, 2203, 1920, 1080, 960, 540, angle, true, vectorPicture,
                                vectorMask, unit.sampler);
      ExpectSameBitmap(portablePicture, vectorPicture, "colour");
      ExpectSameBitmap(portableMask, vectorMask, "cover");
    }
  }
}

// Composited straight onto the 32-bit frame, rows of any width (the vector
// loop's sixteen-pixel steps and its last, shorter one) give what the frame's
// 24-bit copy, composited and copied back, gives.
TEST(DrawMaskedOntoFrame, EqualsCompositingTheFramesCopyAtAnyWidth) {
  for (const int width : {1, 2, 15, 16, 17, 31, 33, 101}) {
    for (const int opacity : {255, 254, 128, 1}) {
      SCOPED_TRACE(testing::Message() << "width " << width << " opacity " << opacity);
      const TFastBMP picture = NoisyBitmap(width, 3, 9), mask = NoisyBitmap(width, 3, 10);
      QImage frame = NoiseFrame(width, 3, 11);
      QImage expected = frame.copy();
      TFastBMP copy(width, 3);
      gfx::CopyFromFrame(expected, 0, 0, copy);
      layers::DrawMasked(picture, mask, copy, 0, 0, opacity);
      gfx::CopyToFrame(copy, expected, 0, 0);
      layers::DrawMaskedOntoFrame(picture, mask, gfx::ViewOf(frame), opacity);
      ASSERT_EQ(frame, expected);
    }
  }
}

// The kept samples composited in a blend mode straight onto the 32-bit frame
// give what the blend onto the frame's 24-bit copy, copied back, gives.
TEST(DrawMaskedBlendOntoFrame, EqualsBlendingOntoTheFramesCopy) {
  for (int mode = 0; mode <= 8; ++mode) {
    for (const int opacity : {255, 130, 0, 400}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " opacity " << opacity);
      const TFastBMP picture = NoisyBitmap(29, 13, 6), mask = NoisyBitmap(29, 13, 7);
      QImage frame = NoiseFrame(29, 13, 8 + mode);
      QImage expected = frame.copy();
      TFastBMP copy(29, 13), source = picture;
      gfx::CopyFromFrame(expected, 0, 0, copy);
      layers::DrawMaskedBlend(source, mask, copy, 0, 0, opacity, mode);
      gfx::CopyToFrame(copy, expected, 0, 0);
      layers::DrawMaskedBlendOntoFrame(picture, mask, gfx::ViewOf(frame), opacity, mode);
      ASSERT_EQ(frame, expected);
    }
  }
}

}  // namespace
