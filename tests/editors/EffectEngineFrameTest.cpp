// The effect pass works on the 32-bit frame itself: its pixels must be those
// of the 24-bit routines run on a copy of the frame (the reference below),
// for every effect, amount and frame shape, and opaque.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "compose/Session.h"
#include "editors/EffectEngine.h"
#include "layers/FastFX_Oxbrel.h"
#include "platform/gfx/FastBMPOps.h"
#include "platform/media/AVLib.h"
#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/support/TestPaths.h"

namespace {

// The steps in their order over a 24-bit copy, then back into a frame of
// the input's format.
QImage Reference(const QImage& frame, const TEffectValues& v, const gfx::TFastBMP* clipPicture = nullptr) {
  // Builds the expected picture step by step. The order is part of the result, since for example a
  // mosaic followed by a blur differs from a blur followed by a mosaic. A value of zero skips its
  // step.
  gfx::TFastBMP F(frame.width(), frame.height());
  gfx::CopyFromFrame(frame, 0, 0, F);
  if (clipPicture) {
    gfx::TFastBMP stretched(F.Width, F.Height), multiplied(F.Width, F.Height);
    // The clip picture is first brought to the frame's size so that the two can be multiplied
    // pixel by pixel. The product goes into a third bitmap, which the swap then makes the working
    // one.
    gfx::SmoothResize(*clipPicture, stretched);
    layers::MultiplyBlend(multiplied, F, stretched, 255);
    std::swap(F, multiplied);
  }
  if (v.Mirror) layers::FlipHorizontal(F);
  if (v.Flip) layers::FlipVertical(F);
  if (v.Lightness) layers::Lightness(F, v.Lightness);
  if (v.Contrast) layers::Contrast(F, v.Contrast);
  // The setting is centred on zero while the routine is neutral at 255: a setting of -255 becomes
  // 0 and gives grey, and 80 becomes 335.
  if (v.Saturation) layers::Saturation(F, v.Saturation + 255);
  if (v.Mosaic) layers::Mosaic(F, v.Mosaic, v.Mosaic);
  if (v.Blur) layers::GaussianBlur(F, v.Blur);
  if (v.Sharpen) layers::Sharpen(F, v.Sharpen);
  if (v.Emboss) layers::Emboss(F);
  if (v.Noise) layers::AddColorNoise(F, v.Noise);
  // Each level takes 25 off the neutral 255: level 3 gives 180 and level 10 gives 5. From level 11
  // the result would be negative (-20), so it is held at 0.
  if (v.OldFilm) layers::Saturation(F, std::max(0, 255 - 25 * v.OldFilm));
  QImage out(frame.size(), frame.format());
  gfx::CopyToFrame(F, out, 0, 0);
  return out;
}

// Writes all the fields, zeros included, so that nothing of the previous case stays in the shared
// session.
void SetParams(const TEffectValues& v) {
  Session().EffectParams.Mirror = v.Mirror;
  Session().EffectParams.Flip = v.Flip;
  Session().EffectParams.Lightness = v.Lightness;
  Session().EffectParams.Contrast = v.Contrast;
  Session().EffectParams.Saturation = v.Saturation;
  Session().EffectParams.Mosaic = v.Mosaic;
  Session().EffectParams.Blur = v.Blur;
  Session().EffectParams.Sharpen = v.Sharpen;
  Session().EffectParams.Emboss = v.Emboss;
  Session().EffectParams.Noise = v.Noise;
  Session().EffectParams.OldFilm = v.OldFilm;
}

// Random colours and, for ARGB32, random alpha: the pass must make it opaque.
QImage RandomFrame(int w, int h, QImage::Format format, unsigned seed) {
  QImage img(w, h, format);
  // A fixed seed gives the same picture on each run, so a reported difference can be reproduced.
  std::mt19937 gen(seed);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(img.scanLine(y));
    // All 32 bits are random, so the top byte is arbitrary in RGB32 frames too. A pass that left
    // it untouched would fail the raw comparison.
    for (int x = 0; x < w; ++x) row[x] = gen();
  }
  return img;
}

// The first pixel that differs, as text; empty when the images are equal.
std::string FirstDifference(const QImage& got, const QImage& want) {
  // The sizes must match before the loops start, because both images are indexed with the first
  // one's width and height.
  if (got.size() != want.size()) return "size differs";
  for (int y = 0; y < got.height(); ++y) {
    // Whole 32-bit words are compared, so a wrong alpha byte counts as a difference. In the
    // message the hexadecimal digits read alpha, red, green, blue, with leading zeros dropped.
    const auto* g = reinterpret_cast<const uint32_t*>(got.constScanLine(y));
    const auto* w = reinterpret_cast<const uint32_t*>(want.constScanLine(y));
    for (int x = 0; x < got.width(); ++x)
      if (g[x] != w[x])
        return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + QString::number(g[x], 16).toStdString() +
               " instead of " + QString::number(w[x], 16).toStdString();
  }
  return "";
}

// The name appears in failure messages; the values feed both the engine and the reference.
struct Case {
  const char* Name;
  TEffectValues Values;
};

// Sets the one field named by the member pointer and leaves the others at their defaults, so each
// case isolates a single step.
TEffectValues With(int32_t TEffectValues::*field, int32_t value) {
  TEffectValues v;
  v.*field = value;
  return v;
}

std::vector<Case> Cases() {
  using V = TEffectValues;
  // The amounts include both signs, the extremes and values past them. The two 16-bit saturation
  // cases become exactly 32767 and 32768 once 255 is added, on either side of the largest signed
  // 16-bit number.
  std::vector<Case> cases = {
      {"mirror", With(&V::Mirror, 1)},
      {"flip", With(&V::Flip, 1)},
      {"lightness -255", With(&V::Lightness, -255)},
      {"lightness -90", With(&V::Lightness, -90)},
      {"lightness 100", With(&V::Lightness, 100)},
      {"lightness 255", With(&V::Lightness, 255)},
      {"lightness 400 (table)", With(&V::Lightness, 400)},
      {"lightness -400 (table)", With(&V::Lightness, -400)},
      {"contrast -255", With(&V::Contrast, -255)},
      {"contrast 120", With(&V::Contrast, 120)},
      {"contrast 255", With(&V::Contrast, 255)},
      {"contrast 600 (table)", With(&V::Contrast, 600)},
      {"saturation -255", With(&V::Saturation, -255)},
      {"saturation -200", With(&V::Saturation, -200)},
      {"saturation 100", With(&V::Saturation, 100)},
      {"saturation 255", With(&V::Saturation, 255)},
      {"saturation at the 16-bit limit", With(&V::Saturation, 32767 - 255)},
      {"saturation past the 16-bit limit", With(&V::Saturation, 32768 - 255)},
      {"saturation beyond the ceiling", With(&V::Saturation, 1 << 20)},
      {"mosaic 1", With(&V::Mosaic, 1)},
      {"mosaic 7", With(&V::Mosaic, 7)},
      {"mosaic larger than the frame", With(&V::Mosaic, 500)},
      {"mosaic -3", With(&V::Mosaic, -3)},
      {"blur 1", With(&V::Blur, 1)},
      {"blur 3", With(&V::Blur, 3)},
      {"blur 10", With(&V::Blur, 10)},
      {"blur -2", With(&V::Blur, -2)},
      {"sharpen 1", With(&V::Sharpen, 1)},
      {"sharpen 2", With(&V::Sharpen, 2)},
      {"sharpen 3", With(&V::Sharpen, 3)},
      {"sharpen beyond the frame", With(&V::Sharpen, 1000)},
      {"sharpen -2", With(&V::Sharpen, -2)},
      {"emboss", With(&V::Emboss, 1)},
      {"noise 1 (no change)", With(&V::Noise, 1)},
  };
  V all;
  // Noise is left out because its random offsets cannot be compared pixel by pixel, and old film
  // because it has its own test with a clip.
  all.Mirror = all.Flip = all.Emboss = 1;
  all.Lightness = 40;
  all.Contrast = -60;
  all.Saturation = 80;
  all.Mosaic = 3;
  all.Blur = 2;
  all.Sharpen = 1;
  cases.push_back({"every deterministic step together", all});
  return cases;
}

class EffectEngineFrameTest : public ::testing::Test {
 protected:
  // The parameters are shared by the whole program, so they are cleared before each test and again
  // after it.
  void SetUp() override { SetParams({}); }
  void TearDown() override { SetParams({}); }
};

TEST_F(EffectEngineFrameTest, EveryStepGivesTheBitmapRoutinesPixels) {
  struct Shape {
    int W, H;
  };
  // Odd sizes, single rows and columns, rows of more than two 64-pixel blocks.
  const Shape shapes[] = {{97, 61}, {1, 1}, {1, 9}, {9, 1}, {2, 3}, {150, 3}, {203, 37}};
  const std::vector<Case> cases = Cases();
  unsigned seed = 1;
  for (const Shape& s : shapes)
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32})
      for (const Case& c : cases) {
        // The seed grows with each combination, so every one gets a different picture.
        const QImage original = RandomFrame(s.W, s.H, format, seed++);
        SetParams(c.Values);
        // A fresh engine per case keeps buffers or lines of an earlier frame size from affecting
        // the result.
        TEffectEngine engine;
        // QImage copies on write, so the original still holds the input when the reference is
        // computed after the pass.
        QImage frame = original;
        // Without a preview the result is written into the frame itself.
        engine.Apply(frame, nullptr);
        const QImage want = Reference(original, c.Values);
        EXPECT_EQ(frame.format(), format);
        EXPECT_EQ(FirstDifference(frame, want), "") << c.Name << " on " << s.W << "x" << s.H << " format " << format;
      }
}

TEST_F(EffectEngineFrameTest, ThePreviewGetsTheSamePixelsAndTheFrameStaysAsItWas) {
  const QImage original = RandomFrame(131, 45, QImage::Format_ARGB32, 77);
  for (const Case& c : Cases()) {
    SetParams(c.Values);
    TEffectEngine engine;
    QImage frame = original;
    QImage preview(7, 7, QImage::Format_RGB32);  // the wrong size: replaced
    engine.Apply(frame, &preview);
    EXPECT_EQ(FirstDifference(frame, original), "") << c.Name;
    // The reference is computed in the frame's ARGB32 and then converted, so that both sides are
    // RGB32 words with the same top byte.
    QImage want = Reference(original, c.Values).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(preview.format(), QImage::Format_RGB32);
    EXPECT_EQ(FirstDifference(preview, want), "") << c.Name;
  }
  SetParams({});
  TEffectEngine engine;
  // This preview starts as a null image, so the engine has to allocate it.
  QImage frame = original, preview;
  engine.Apply(frame, &preview);  // nothing set: an opaque copy
  EXPECT_EQ(FirstDifference(preview, Reference(original, {}).convertToFormat(QImage::Format_RGB32)), "");
}

TEST_F(EffectEngineFrameTest, NoiseOffsetsEachColourByteWithinItsRangeAndLeavesItOpaque) {
  const QImage original = RandomFrame(320, 200, QImage::Format_ARGB32, 5);
  for (int amount : {2, 64, 255}) {
    SetParams(With(&TEffectValues::Noise, amount));
    TEffectEngine engine;
    QImage frame = original;
    engine.Apply(frame, nullptr);
    // Offsets run from -half to amount - 1 - half: -1 to 0 for 2, -32 to 31 for 64, and -127 to
    // 127 for 255. An amount of 1 would allow only 0, which is why that case changes nothing.
    const int half = amount / 2;
    // Both start beyond the reachable range, so the first byte that counts replaces them.
    int lowest = 255, highest = -255;
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) {
        const QRgb p = frame.pixel(x, y), q = original.pixel(x, y);
        ASSERT_EQ(qAlpha(p), 255) << x << "," << y;
        const int before[3] = {qRed(q), qGreen(q), qBlue(q)}, after[3] = {qRed(p), qGreen(p), qBlue(p)};
        for (int c = 0; c < 3; ++c) {
          // The allowed range is cut at 0 and 255: with amount 64, a byte of 10 may become 0 to
          // 41.
          const int lo = std::max(0, before[c] - half), hi = std::min(255, before[c] + amount - 1 - half);
          ASSERT_GE(after[c], lo) << amount;
          ASSERT_LE(after[c], hi) << amount;
          // The lowest offset shows where it is not clamped at 0, the highest where not at 255.
          if (before[c] >= half) lowest = std::min(lowest, after[c] - before[c]);
          if (before[c] + amount - 1 - half <= 255) highest = std::max(highest, after[c] - before[c]);
        }
      }
    // Equality asks for the extreme offsets to occur, not just for the bounds to hold. 320 x 200
    // pixels give 192000 colour bytes, enough for each of at most 255 offsets to turn up many
    // times.
    EXPECT_EQ(lowest, -half) << amount;
    EXPECT_EQ(highest, amount - 1 - half) << amount;
  }
}

TEST_F(EffectEngineFrameTest, OldFilmMultipliesTheStretchedClipPictureAsTheBitmapRoutinesDo) {
  // The media library has to be loaded before a clip can be opened.
  ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir()));
  QTemporaryDir dir;
  clips::ClipRecipe r;
  r.Width = 64;
  r.Height = 48;
  r.FrameCount = 6;
  r.WithAudio = false;
  r.ColouredChroma = true;
  r.Gop = 3;
  const QString path = dir.filePath(QStringLiteral("pattern.avi"));
  ASSERT_EQ(clips::WriteClip(path.toStdString(), r), "");
  TEffectEngine engine;  // no scratch lines: the overlay is the clip's alone
  ASSERT_TRUE(engine.OpenClip(path));
  TOldFilmClip clip;  // the same clip read alongside, for the reference
  ASSERT_TRUE(clip.Open(path));
  const TEffectValues v = With(&TEffectValues::OldFilm, 3);
  SetParams(v);
  // 203 x 117 is no whole multiple of the 64 x 48 clip, so the stretch has to interpolate.
  const QImage original = RandomFrame(203, 117, QImage::Format_RGB32, 9);
  for (int pass = 0; pass < 5; ++pass) {  // through a rewind
    QImage frame = original;
    engine.Apply(frame, nullptr);
    // The engine moves its clip on once per pass, so the reference clip must also advance once per
    // pass to stay on the same picture.
    ASSERT_TRUE(clip.Advance());
    gfx::TFastBMP picture;
    ASSERT_TRUE(clip.CopyFrame(picture));
    EXPECT_EQ(FirstDifference(frame, Reference(original, v, &picture)), "") << "pass " << pass;
  }
}

}  // namespace
