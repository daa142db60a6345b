// A turned tiled picture layer keeps its sampled tiling from frame to frame:
// every later frame must be what a layer drawing for the first time draws.

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include "tests/layers/ImageLayerTestSupport.h"
#include "tests/platform/gfx/PictureFixtures.h"
#include "tests/support/ImageChecks.h"

using namespace image_layer_testing;

using test_images::CopyKeys;
using test_images::DrawOn;
using test_images::NoisyFrame;

namespace {

// A 9 x 6 picture of changing colour and cover, so that every turned sample differs.
QString WritePatternPng(const QTemporaryDir& dir, const char* name, int shade) {
  QImage image(9, 6, QImage::Format_ARGB32);
  // Red reaches 8 * 28 = 224, blue 5 * 40 = 200, and alpha runs from 60 to 60 + 30 * 6 = 240, so
  // no channel overflows and no pixel is fully clear or fully opaque. `shade` alone fills green,
  // which lets a test rewrite the file with the same shape and cover but other pixels.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) image.setPixel(x, y, qRgba(x * 28, shade, y * 40, 60 + 30 * ((x + y) % 7)));
  const QString path = dir.filePath(name);
  image.save(path);
  return path;
}

// Frames 0..3 of 8 x 8, a diagonal pattern shifted one step per frame, a
// tenth of a second each; colour 3 is transparent.
QString WriteShiftingGif(const QTemporaryDir& dir) {
  std::vector<fixtures::GifFrameDesc> frames;
  for (int i = 0; i < 4; ++i) {
    // The solid frame supplies the size and the index buffer; its indices are then all
    // overwritten. Pixel (x, y) of frame i equals pixel (x + 1, y) of frame i - 1, so neighbouring
    // frames differ, also when frame 3 wraps round to frame 0.
    fixtures::GifFrameDesc f = fixtures::SolidGifFrame(0, 0, 8, 8, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) f.Indices[y * 8 + x] = uint8_t((x + 2 * y + i) % 4);
    // GIF delays count hundredths of a second: 10 is 100,000 us, the step that
    // EachAnimationFrameRedraws uses.
    f.Delay = 10;
    f.Transparent = 3;
    // Each frame has transparent pixels, so the previous one must be cleared first or its colours
    // would show through them.
    f.Disposal = DISPOSE_BACKGROUND;
    frames.push_back(f);
  }
  const QString path = dir.filePath("shifting.gif");
  fixtures::WriteGif(path, 8, 8, {0xFF4000, 0x20E020, 0x2040FF, 0x000000}, frames);
  return path;
}

// Call this after LayerPtr is built, whose constructor sets the opacity to 255, and before keys
// are copied from the state, so that they carry the tiling too.
void Tiled(TImageLayer& layer) {
  TMyIMAGE_LAYER& s = layer.State;
  s.Tile = true;
  s.TileGap = 3;
  s.RotationTotal = 30;
  s.Opacity = 220;
}

// What a layer with nothing kept draws for `layer`'s file, state and keys.
QImage FreshDraw(const TImageLayer& layer, const QImage& background, int64_t T) {
  // The new layer reads the file as it is on disk now, so a replaced picture is seen here. State,
  // keys and KeepLooping must all be in place before the draw, and the background is copied so
  // that the caller can use it again.
  LayerPtr fresh(layer.FileName);
  fresh->KeepLooping = layer.KeepLooping;
  fresh->State = layer.State;
  CopyKeys(layer, *fresh.layer);
  QImage frame = background.copy();
  fresh->Draw(frame, true, T);
  return frame;
}

// GoogleTest builds a new fixture for each test, so the directory is new as well, and the same
// file name in two tests never refers to the same file.
class ImageLayerTileReuse : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
};

TEST_F(ImageLayerTileReuse, LaterFramesMatchAFreshDrawingAtAnyOpacityAndBlend) {
  LayerPtr layer(WritePatternPng(dir_, "pattern.png", 100));
  Tiled(*layer.layer);
  const QImage first = NoisyFrame(120, 80, 1);
  // This draw fills whatever the layer keeps. The check proves that it paints at all; otherwise
  // the comparisons below could pass on two untouched backgrounds.
  EXPECT_NE(DrawOn(*layer.layer, first, 0), first);
  const struct {
    int opacity, mode;
  } cases[] = {{220, 0}, {255, 0}, {40, 0}, {255, 3}, {180, 8}, {255, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opacity * 100 + c.mode);
    layer->State.Opacity = c.opacity;
    layer->State.BlendMode = static_cast<layers::TBlendMode>(c.mode);
    // The seed differs in every case (222, 257, 42, 260, 190, 258), so a kept finished frame would
    // carry the wrong background. What is reused has to be composited afresh.
    const QImage background = NoisyFrame(120, 80, 2 + c.opacity + c.mode);
    EXPECT_EQ(DrawOn(*layer.layer, background, 40'000), FreshDraw(*layer.layer, background, 40'000));
  }
}

TEST_F(ImageLayerTileReuse, EveryEditThatChangesThePixelsRedraws) {
  const struct {
    const char* name;
    std::function<void(TImageLayer&)> edit;
  } edits[] = {
      {"turn", [](TImageLayer& l) { l.State.RotationTotal = 31; }},
      {"turned back", [](TImageLayer& l) { l.State.RotationTotal = -30; }},
      {"gap", [](TImageLayer& l) { l.State.TileGap = 0; }},
      {"width", [](TImageLayer& l) { l.State.WidthPercent = 150; }},
      {"height", [](TImageLayer& l) { l.State.HeightPercent = 70; }},
      {"sized by the frame", [](TImageLayer& l) {
         l.State.AutoSize = true;
         l.State.WidthRatio = 0.2;
       }},
      {"opacity", [](TImageLayer& l) { l.State.Opacity = 90; }},
      {"blend", [](TImageLayer& l) { l.State.BlendMode = layers::bmExclusion; }},
  };
  const QString png = WritePatternPng(dir_, "pattern.png", 100);
  const QImage background = NoisyFrame(110, 90, 7);
  for (const auto& e : edits) {
    SCOPED_TRACE(e.name);
    // A new layer for each edit keeps the edits from adding up: every one starts from the same
    // tiled state.
    LayerPtr layer(png);
    Tiled(*layer.layer);
    const QImage before = DrawOn(*layer.layer, background, 0);
    e.edit(*layer.layer);
    const QImage after = DrawOn(*layer.layer, background, 0);
    // An edit without visible effect would let stale samples pass the next check, so the
    // difference is required first.
    EXPECT_NE(after, before) << "the edit shows";
    EXPECT_EQ(after, FreshDraw(*layer.layer, background, 0));
  }
}

TEST_F(ImageLayerTileReuse, AChangedPictureFileRedraws) {
  const QString png = WritePatternPng(dir_, "pattern.png", 100);
  LayerPtr layer(png);
  Tiled(*layer.layer);
  const QImage background = NoisyFrame(100, 100, 4);
  const QImage before = DrawOn(*layer.layer, background, 0);
  // The old file has to be gone before the same name is written again. File name and state stay
  // equal across the change, so nothing but the loaded pixels tells the two draws apart.
  ASSERT_TRUE(QFile::remove(png));
  WritePatternPng(dir_, "pattern.png", 250);
  ASSERT_TRUE(layer->LoadFrame(0));
  const QImage after = DrawOn(*layer.layer, background, 0);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, FreshDraw(*layer.layer, background, 0));
}

TEST_F(ImageLayerTileReuse, KeyframedTurnsAndMovedKeysRedraw) {
  LayerPtr layer(WritePatternPng(dir_, "pattern.png", 100));
  Tiled(*layer.layer);
  for (const auto& [t, rotation] : {std::pair<int64_t, int64_t>{0, 10}, {1'000'000, 50}}) {
    // Each key starts as a copy of the tiled state, so the two differ in time and rotation alone.
    // The steps below then turn by 10, 20, 30, 40 and 50.
    auto key = std::make_unique<TMyIMAGE_LAYER>(layer->State);
    key->KeyTime = t;
    key->RotationTotal = rotation;
    layer->Keys.push_back(std::move(key));
  }
  const QImage background = NoisyFrame(100, 80, 3);
  // A null image equals no drawn frame, so the first step passes the inequality check.
  QImage previous;
  for (int64_t t = 0; t <= 1'000'000; t += 250'000) {
    SCOPED_TRACE(t);
    const QImage drawn = DrawOn(*layer.layer, background, t);
    EXPECT_NE(drawn, previous) << "every step turns further";
    EXPECT_EQ(drawn, FreshDraw(*layer.layer, background, t));
    previous = drawn;
  }
  // The key is changed in place, with no call that tells the layer. One second is now half-way
  // between the keys, so the rotation there drops from 50 to 30.
  layer->Keys.back()->KeyTime = 2'000'000;
  const QImage moved = DrawOn(*layer.layer, background, 1'000'000);
  EXPECT_NE(moved, previous);
  EXPECT_EQ(moved, FreshDraw(*layer.layer, background, 1'000'000));
}

TEST_F(ImageLayerTileReuse, ANewFrameSizeRedraws) {
  LayerPtr layer(WritePatternPng(dir_, "pattern.png", 100));
  Tiled(*layer.layer);
  // The first step changes the height alone, and the last two sizes have the same 9600 pixels with
  // the sides swapped, so neither the width nor the pixel count is enough to recognise a frame
  // size. The list ends on its first size.
  for (const QSize size : {QSize(120, 80), QSize(120, 96), QSize(80, 120), QSize(120, 80)}) {
    SCOPED_TRACE(size.width() * 1000 + size.height());
    const QImage background = NoisyFrame(size.width(), size.height(), 5);
    EXPECT_EQ(DrawOn(*layer.layer, background, 0), FreshDraw(*layer.layer, background, 0));
  }
}

TEST_F(ImageLayerTileReuse, EachAnimationFrameRedraws) {
  LayerPtr layer(WriteShiftingGif(dir_));
  ASSERT_TRUE(layer->Animated);
  // The times run to 530,000 us, past the 400,000 us that four frames last, so the animation has
  // to loop for frames 0 and 1 to come round again.
  layer->KeepLooping = true;
  Tiled(*layer.layer);
  const QImage background = NoisyFrame(100, 70, 6);
  QImage previous;
  // Two draws per animation frame: the second reuses, the next frame redraws.
  for (int64_t shown = 0; shown < 6; ++shown) {
    for (const int64_t into : {0, 30'000}) {
      const int64_t t = shown * 100'000 + into;
      SCOPED_TRACE(t);
      const QImage drawn = DrawOn(*layer.layer, background, t);
      EXPECT_EQ(layer->CurrentFrame, shown % 4);
      if (into == 0) {
        EXPECT_NE(drawn, previous);
      } else {
        // Equality holds because all draws share one background and the time stays within the same
        // animation frame.
        EXPECT_EQ(drawn, previous);
      }
      EXPECT_EQ(drawn, FreshDraw(*layer.layer, background, t));
      previous = drawn;
    }
  }
}

}  // namespace
