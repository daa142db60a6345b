// A whole conversion as the main window runs it: a generated clip through the
// encoder, whose frame hook draws a text, a picture and a shape layer with
// keyframes, to H.264 in MP4 and to PAL VCD; the decoded outputs are checked
// for where and from when the marks show, and for everything else intact.

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "layers/Layers.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"
#include "tests/platform/media/support/ClipGenerator.h"

using gfx::FixedPoint;

namespace {

constexpr int kWidth = 352;  // the VCD size, so neither output is scaled
constexpr int kHeight = 288;
constexpr int kFrames = 50;  // two seconds at 25 per second
constexpr int64_t kFrameTime = 40000;

constexpr int64_t kTextFrom = 400000;
constexpr int64_t kShapeFrom = 400000;
constexpr int64_t kPictureFrom = 800000;
constexpr int64_t kPictureMoved = 1600000;
constexpr int kPictureSide = 40;

// TColor keeps red in the low byte.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kYellow = 0x00FFFF;

struct LayerRelease {
  void operator()(TLayer* layer) const { layer->Release(); }
};
using LayerList = std::vector<std::unique_ptr<TLayer, LayerRelease>>;

// What the main window's hook does with its layer list.
void DrawLayers(const LayerList& layers, TFrameBitmap& frame, int64_t time) {
  for (int i = static_cast<int>(layers.size()) - 1; i >= 0; --i) {
    if (layers[i]->Visible) layers[i]->Draw(frame, true, time);
  }
}

TTextLayer* MakeText() {
  auto* layer = new TTextLayer(QStringList{"HIM"});
  TMyTEXT_LAYER& s = layer->State;
  s.X = 5;
  s.Y = 60;
  s.Opacity = 255;
  s.Color = kRed;
  s.FontName = "Arial";
  s.FontSize = 56;
  s.Bold = true;
  s.AlignLeft = true;
  s.ScaleX = 100;
  s.ScaleY = 100;
  s.ScrollWindow = 200;
  s.ScrollSlowness = 50;
  s.SelectedKey = -1;
  s.KeyTime = kTextFrom;
  layer->AddKey();
  return layer;
}

TImageLayer* MakePicture(const QString& png) {
  auto* layer = new TImageLayer({}, {}, png);
  TMyIMAGE_LAYER& s = layer->State;
  s.Opacity = 255;
  s.WidthPercent = 100;
  s.HeightPercent = 100;
  s.Y = 10;  // 28.8 of 288 rounds to 29
  s.X = 50;  // 176
  s.KeyTime = kPictureFrom;
  layer->AddKey();
  s.X = 75;  // 264
  s.KeyTime = kPictureMoved;
  layer->AddKey();
  return layer;
}

// A filled rectangle; with keyFrom >= 0 it has one key at that time.
TSignLayer* MakeRectangle(TColor colour, gfx::TFixedPoint a, gfx::TFixedPoint b, int64_t keyFrom) {
  auto* layer = new TSignLayer(TShapeKind::Rectangle);
  TMySign_LAYER& s = layer->State;
  s.Opacity = 255;
  s.LineWidth = 2;
  s.LineColor = colour;
  s.FillColor = colour;
  s.Fill = true;
  s.Points = {a, b};
  if (keyFrom >= 0) {
    s.KeyTime = keyFrom;
    layer->AddKey();
  }
  return layer;
}

// Where the picture's left edge stands at `time`, from its two keys.
int PictureLeft(int64_t time) {
  if (time >= kPictureMoved) return 264;
  return 176 + static_cast<int>((264 - 176) * (time - kPictureFrom) / (kPictureMoved - kPictureFrom));
}

struct Rgb {
  int r, g, b;
};
Rgb At(const QByteArray& frame, int x, int y) {
  const auto* p = reinterpret_cast<const unsigned char*>(frame.constData()) + (y * kWidth + x) * 3;
  return {p[0], p[1], p[2]};
}
bool IsRed(Rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; }
bool IsGreen(Rgb c) { return c.g > 150 && c.r < 90 && c.b < 90; }
bool IsBlue(Rgb c) { return c.b > 150 && c.r < 90 && c.g < 90; }
bool IsYellow(Rgb c) { return c.r > 150 && c.g > 150 && c.b < 90; }
bool IsGrey(Rgb c) { return std::abs(c.r - c.g) < 40 && std::abs(c.g - c.b) < 40 && std::abs(c.r - c.b) < 40; }

int Count(const QByteArray& frame, const QRect& area, bool (*test)(Rgb)) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += test(At(frame, x, y));
  return n;
}

// Luma level of the source's left column as full-range RGB.
int ExpectedLeftColumn(int index) { return (clips::FrameLevel(index) - 16) * 255 / 219; }

struct Target {
  const char* name;
  const char* suffix;
  const char* options;
  const char* videoCodec;
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

class WatermarkConversion : public ::testing::TestWithParam<Target> {};

TEST_P(WatermarkConversion, LayersDrawnOnTheHookThreadShowWhereAndWhenTheirKeysSay) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  const Target target = GetParam();
  QTemporaryDir folder;
  clips::ClipRecipe recipe;
  recipe.Width = kWidth;
  recipe.Height = kHeight;
  recipe.FrameCount = kFrames;
  const QString source = encoder_test::WriteSource(folder.path(), "source.mkv", recipe);
  ASSERT_FALSE(source.isEmpty());

  QImage square(kPictureSide, kPictureSide, QImage::Format_ARGB32);
  square.fill(QColor(0, 255, 0));
  const QString png = folder.filePath("mark.png");
  ASSERT_TRUE(square.save(png));

  LayerList layers;
  layers.emplace_back(MakeText());
  layers.emplace_back(MakePicture(png));
  layers.emplace_back(MakeRectangle(kBlue, FixedPoint(20, 20), FixedPoint(100, 100), kShapeFrom));
  layers.emplace_back(MakeRectangle(kYellow, FixedPoint(300, 200), FixedPoint(340, 260), -1));
  layers.back()->Visible = false;

  // The preview draws on the main thread before the run; the run then draws
  // the same layers, caches and fonts on the encoder's thread.
  QImage preview(kWidth, kHeight, QImage::Format_RGB32);
  preview.fill(Qt::gray);
  DrawLayers(layers, preview, 1000000);

  media::TFFEncoder encoder;
  encoder_test::RunRecord record;
  encoder_test::Record(encoder, record);
  encoder.OnVideoInputHook = [&](const media::THookInfo& info) { DrawLayers(layers, *info.Bitmap, info.FrameTime); };
  const QString output = folder.filePath(QStringLiteral("source_(new)") + target.suffix);
  // The hook gets 32-bit frames, what the main window asks for.
  ASSERT_EQ(encoder_test::AddTask(encoder, source, output, target.options), 0) << encoder.LastError().toStdString();
  ASSERT_TRUE(encoder.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record));
  ASSERT_EQ(record.terminations.size(), 2u);
  ASSERT_TRUE(record.terminations[0].Finished) << record.terminations[0].ExceptionMsg.toStdString();

  const encoder_test::FileProbe probe = encoder_test::Probe(output);
  ASSERT_TRUE(probe.ok);
  ASSERT_NE(probe.first("video"), nullptr);
  EXPECT_EQ(probe.first("video")->codecName, target.videoCodec);
  EXPECT_EQ(probe.first("video")->width, kWidth);
  EXPECT_EQ(probe.first("video")->height, kHeight);
  EXPECT_NE(probe.first("audio"), nullptr);
  EXPECT_NEAR(probe.duration, 2.0, 0.15);
  EXPECT_EQ(encoder_test::DecodeErrors(output), QString());
  EXPECT_GT(encoder_test::MaxVolume(output), -20.0) << "the tone is kept";

  const std::vector<QByteArray> frames = encoder_test::DecodeFrames(output, kWidth, kHeight, kFrames + 5);
  ASSERT_EQ(frames.size(), std::size_t(kFrames));
  const QRect textArea(0, 130, 200, kHeight - 130);
  const QRect shapeInside(26, 26, 69, 69);
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE(i);
    const QByteArray& f = frames[i];
    const int64_t time = i * kFrameTime;

    const int red = Count(f, textArea, IsRed);
    if (time >= kTextFrom) EXPECT_GT(red, 200) << "text";
    else EXPECT_EQ(red, 0) << "text";
    EXPECT_EQ(Count(f, QRect(0, 0, kWidth, 130), IsRed), 0) << "text only where placed";

    const int blue = Count(f, shapeInside, IsBlue);
    if (time >= kShapeFrom) EXPECT_EQ(blue, shapeInside.width() * shapeInside.height()) << "shape";
    else EXPECT_EQ(blue, 0) << "shape";

    const int greenAnywhere = Count(f, QRect(0, 0, kWidth, kHeight), IsGreen);
    if (time >= kPictureFrom) {
      const QRect inside(PictureLeft(time) + 4, 29 + 4, kPictureSide - 8, kPictureSide - 8);
      EXPECT_EQ(Count(f, inside, IsGreen), inside.width() * inside.height()) << "picture at " << inside.x();
      EXPECT_LT(greenAnywhere, kPictureSide * kPictureSide + 4 * kPictureSide) << "one picture only";
    } else {
      EXPECT_EQ(greenAnywhere, 0) << "picture";
    }

    EXPECT_EQ(Count(f, QRect(0, 0, kWidth, kHeight), IsYellow), 0) << "a hidden layer is not drawn";
    // Away from the marks the source shows through, frame by frame in order.
    EXPECT_TRUE(IsGrey(At(f, 200, 270)));
    EXPECT_TRUE(IsGrey(At(f, 4, 120)));
    EXPECT_NEAR(At(f, 4, 120).g, ExpectedLeftColumn(i), 12);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, WatermarkConversion,
    ::testing::Values(Target{"Mp4H264", ".mp4",
                             " -b:v 1200k -b:a 128k -ac 2 -c:a aac -astrict experimental -c:v libx264 -threads 2", "h264"},
                      Target{"PalVcd", "_pal_vcd.mpg", " -b:v 1200k -b:a 128k -target pal-vcd -ac 2",
                             "mpeg1video"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
