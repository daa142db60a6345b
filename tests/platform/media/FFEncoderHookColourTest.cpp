// Colours through the frame hook: what no layer touched comes out exactly as
// decoded, what a layer paints is converted with the source's own matrix and
// range, and the source's colour tags stay on the output.

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

// Checks samples rather than looks: each case writes a lossless ffv1 clip tagged with one matrix,
// primaries, transfer and range, converts it to ffv1 again with or without a hook, and compares
// the raw 4:2:0 bytes that ffmpeg decodes. As both encodings are lossless, a difference comes from
// the conversion path. SetUp prepares source_ and decoded_, convert() runs one task on source_,
// and sample() finds a value in the raw bytes by the size constants below. The last test stands
// apart and checks which range lossy encoders are given.
constexpr int kWidth = 177;  // odd: the last chroma column and row cover one pixel
constexpr int kHeight = 145;
constexpr int kChromaWidth = (kWidth + 1) / 2;
constexpr int kChromaHeight = (kHeight + 1) / 2;
// One picture in yuv420p: 177 * 145 = 25665 luma bytes and two chroma planes of 89 * 73 = 6497,
// together 38659. Rounding the chroma size down would shift each plane and frame after the first.
constexpr int kFrameBytes = kWidth * kHeight + 2 * kChromaWidth * kChromaHeight;
const QRect kLayer(31, 21, 41, 33);  // odd edges: the written blocks reach one pixel beyond

// The tag strings serve twice, as settings for the generated clip and as the exact words ffprobe
// must print, so they have to use ffprobe's spelling.
struct ColourCase {
  const char* name;
  const char* matrix;
  const char* primaries;
  const char* transfer;
  const char* range;
  int redY, redU, redV;  // pure red in this matrix and range
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

// The pictures in their own 4:2:0 samples, as the ffmpeg command line
// decodes them (no conversion: full-range H.264 decodes as yuvj420p, whose
// samples are laid out the same).
QByteArray rawPictures(const QString& path) {
  QProcess ffmpeg;
  // Passthrough writes each decoded picture once, with none repeated or dropped to even out the
  // rate, so the byte count shows the number of pictures. If ffmpeg cannot start, the result is
  // empty and the callers' size checks fail.
  ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-i", path, "-fps_mode", "passthrough", "-f",
                                          "rawvideo", "-"});
  ffmpeg.waitForFinished(60000);
  return ffmpeg.readAllStandardOutput();
}

std::string colourTags(const QString& path) {
  QProcess probe;
  probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                          "stream=color_space,color_primaries,color_transfer,color_range", "-of",
                                          "default=noprint_wrappers=1", path});
  probe.waitForFinished(60000);
  QStringList tags = QString::fromLatin1(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // Sorted here and in expectedTags, so the comparison does not depend on the order in which
  // ffprobe prints the entries.
  tags.sort();
  return tags.join(' ').toStdString();
}

std::string expectedTags(const ColourCase& c) {
  QStringList tags = {QStringLiteral("color_primaries=") + c.primaries, QStringLiteral("color_range=") + c.range,
                      QStringLiteral("color_space=") + c.matrix, QStringLiteral("color_transfer=") + c.transfer};
  tags.sort();
  return tags.join(' ').toStdString();
}

// Takes x and y in the plane's own coordinates, so chroma callers halve theirs. Plane 2 at (25,
// 18) in frame 0 lies at 25665 + 6497 + 18 * 89 + 25 = 33789. The cast matters because QByteArray
// holds char, where 235 may read as -21.
int sample(const QByteArray& raw, int frame, int plane, int x, int y) {
  const int base = frame * kFrameBytes;
  const int offset = plane == 0 ? y * kWidth + x
                                : kWidth * kHeight + (plane - 1) * kChromaWidth * kChromaHeight + y * kChromaWidth + x;
  return static_cast<unsigned char>(raw[base + offset]);
}

class FFEncoderHookColourTest : public ::testing::TestWithParam<ColourCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(encoder_test::LoadLibraries());
    const ColourCase& c = GetParam();
    clips::ClipRecipe recipe;
    recipe.Width = kWidth;
    recipe.Height = kHeight;
    recipe.FrameCount = 6;
    recipe.VideoCodec = "ffv1";
    recipe.WithAudio = false;
    recipe.ColouredChroma = true;
    recipe.ColorMatrix = c.matrix;
    recipe.ColorPrimaries = c.primaries;
    recipe.ColorTransfer = c.transfer;
    recipe.ColorRange = c.range;
    source_ = encoder_test::WriteSource(folder_.path(), "source.mkv", recipe);
    ASSERT_FALSE(source_.isEmpty());
    // Proves that the source carries the tags before any test asks whether the output kept them.
    ASSERT_EQ(colourTags(source_), expectedTags(c));
    decoded_ = rawPictures(source_);
    ASSERT_EQ(decoded_.size(), 6 * kFrameBytes);
  }

  // A lossless conversion of the source, with or without a hook.
  QString convert(const char* name, bool hook, std::function<void(const media::THookInfo&)> paint) {
    const QString output = folder_.filePath(QString::fromLatin1(name));
    media::TFFEncoder encoder;
    encoder_test::RunRecord record;
    encoder_test::Record(encoder, record);
    encoder.OnVideoInputHook = std::move(paint);
    // Only EXPECT checks are possible here, as gtest's ASSERT macros return without a value and
    // this method returns a QString. A failed conversion therefore goes on, and shows again when
    // the output is read.
    EXPECT_EQ(encoder_test::AddTask(encoder, source_, output, QStringLiteral(" -c:v ffv1"), hook), 0)
        << encoder.LastError().toStdString();
    EXPECT_TRUE(encoder.StartTask());
    EXPECT_TRUE(encoder_test::WaitForEnd(record));
    EXPECT_FALSE(record.terminations.empty() || record.terminations[0].Exception);
    return output;
  }

  QTemporaryDir folder_;
  QString source_;
  QByteArray decoded_;
};

TEST_P(FFEncoderHookColourTest, PicturesNoLayerTouchedComeOutAsDecodedWithTheirTags) {
  const QString plain = convert("plain.mkv", false, nullptr);
  // The empty hook still sends each picture through the bitmap path; the plain run above is the
  // control without it.
  const QString hooked = convert("hooked.mkv", true, [](const media::THookInfo&) {});
  // Comparing inside EXPECT_TRUE keeps a failure from printing two buffers of 231954 bytes each.
  EXPECT_TRUE(rawPictures(plain) == decoded_);
  EXPECT_TRUE(rawPictures(hooked) == decoded_) << "an empty hook changed pixels";
  EXPECT_EQ(colourTags(plain), expectedTags(GetParam()));
  EXPECT_EQ(colourTags(hooked), expectedTags(GetParam()));
}

TEST_P(FFEncoderHookColourTest, LayerChangesOnlyItsOwnBlocksInTheSourcesColours) {
  const ColourCase& c = GetParam();
  const QString painted = convert("painted.mkv", true, [](const media::THookInfo& info) {
    // The temporary QPainter ends with this statement, so painting is complete before the hook
    // returns.
    QPainter(info.Bitmap).fillRect(kLayer, QColor(255, 0, 0));
  });
  const QByteArray raw = rawPictures(painted);
  ASSERT_EQ(raw.size(), decoded_.size());
  // The layer widened to whole 2x2 blocks.
  const QRect blocks(kLayer.left() & ~1, kLayer.top() & ~1, 0, 0);
  // QRect::right() is the last column inside, here 71; setting the low bit gives the last column
  // of its 2x2 block and adding 1 gives an exclusive end, 72. With left rounded down from 31 to
  // 30, the blocks cover columns 30 to 71 and, likewise, rows 20 to 53.
  const int right = (kLayer.right() | 1) + 1;
  const int bottom = (kLayer.bottom() | 1) + 1;
  for (int frame = 0; frame < 6; ++frame) {
    int changedOutside = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool inside = x >= blocks.left() && x < right && y >= blocks.top() && y < bottom;
        if (!inside && sample(raw, frame, 0, x, y) != sample(decoded_, frame, 0, x, y)) ++changedOutside;
      }
    for (int plane = 1; plane <= 2; ++plane)
      for (int y = 0; y < kChromaHeight; ++y)
        for (int x = 0; x < kChromaWidth; ++x) {
          // Chroma column x stands for luma columns 2x and 2x + 1, so columns 15 to 35 count as
          // inside and 36, luma 72, is already outside.
          const bool inside = 2 * x >= blocks.left() && 2 * x < right && 2 * y >= blocks.top() && 2 * y < bottom;
          if (!inside && sample(raw, frame, plane, x, y) != sample(decoded_, frame, plane, x, y)) ++changedOutside;
        }
    EXPECT_EQ(changedOutside, 0) << "frame " << frame;
    const QPoint centre = kLayer.center();
    // The centre, (51, 37), is far from the layer's edges, so its chroma block is wholly red; the
    // tolerance of 2 covers rounding.
    EXPECT_NEAR(sample(raw, frame, 0, centre.x(), centre.y()), c.redY, 2);
    EXPECT_NEAR(sample(raw, frame, 1, centre.x() / 2, centre.y() / 2), c.redU, 2);
    EXPECT_NEAR(sample(raw, frame, 2, centre.x() / 2, centre.y() / 2), c.redV, 2);
  }
}

// The bitmap the hook sees is the decoded picture read with its own matrix
// and range. A strong flat colour makes matrices and ranges far apart.
TEST_P(FFEncoderHookColourTest, HookSeesTheSourcesColours) {
  const ColourCase& c = GetParam();
  constexpr int kU = 90;
  constexpr int kV = 200;
  clips::ClipRecipe recipe;
  recipe.Width = kWidth;
  recipe.Height = kHeight;
  recipe.FrameCount = 2;
  recipe.VideoCodec = "ffv1";
  recipe.WithAudio = false;
  recipe.FlatU = kU;
  recipe.FlatV = kV;
  recipe.ColorMatrix = c.matrix;
  recipe.ColorPrimaries = c.primaries;
  recipe.ColorTransfer = c.transfer;
  recipe.ColorRange = c.range;
  // Replaces the clip from SetUp because convert() reads source_. The member decoded_ still holds
  // the earlier clip's samples, hence the local copy below.
  source_ = encoder_test::WriteSource(folder_.path(), "flat.mkv", recipe);
  ASSERT_FALSE(source_.isEmpty());
  const QByteArray decoded = rawPictures(source_);
  ASSERT_EQ(decoded.size(), 2 * kFrameBytes);

  QImage seen;
  std::mutex mutex;
  convert("seen.mkv", true, [&](const media::THookInfo& info) {
    std::lock_guard lock(mutex);
    // Time 0 picks the picture that is compared with frame 0 of the decoded samples. The deep copy
    // keeps the pixels after the hook returns, when the bitmap is no longer this test's to read.
    if (info.FrameTime == 0) seen = info.Bitmap->copy();
  });
  ASSERT_EQ(seen.size(), QSize(kWidth, kHeight));

  const bool full = std::string_view(c.range) == "pc";
  const bool bt709 = std::string_view(c.matrix) == "bt709";
  const double kr = bt709 ? 0.2126 : 0.299;
  const double kb = bt709 ? 0.0722 : 0.114;
  // Limited-range chroma spans 224 steps and is stretched to 255: V = 200 becomes 72 * 255 / 224,
  // about 82. Full-range chroma needs no scaling.
  const double chromaScale = full ? 1.0 : 255.0 / 224;
  const double v = (kV - 128) * chromaScale;
  const double u = (kU - 128) * chromaScale;
  auto clamp = [](double value) { return std::clamp(value, 0.0, 255.0); };
  int far = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int luma = sample(decoded, 0, 0, x, y);
      const double l = full ? luma : (luma - 16) * 255.0 / 219;
      const double red = l + 2 * (1 - kr) * v;
      const double blue = l + 2 * (1 - kb) * u;
      // Solves luma = kr * red + kg * green + kb * blue for green. Red and blue must still be
      // unclamped here, or green would be wrong wherever one of them leaves 0 to 255; clamping
      // waits for the comparison.
      const double green = (l - kr * red - kb * blue) / (1 - kr - kb);
      const QRgb p = seen.pixel(x, y);
      far += std::abs(qRed(p) - clamp(red)) > 2 || std::abs(qGreen(p) - clamp(green)) > 2 ||
             std::abs(qBlue(p) - clamp(blue)) > 2;
    }
  EXPECT_EQ(far, 0);
}

// The last three numbers follow from the matrix. For Bt601, Y = 16 + 219 * 0.299 = 81, U = 128 -
// 224 * 0.299 / 1.772 = 90 and V = 128 + 112 = 240. In full range Y = 255 * 0.299 = 76, and V
// would be 255.5, so it stops at 255.
INSTANTIATE_TEST_SUITE_P(
    Sources, FFEncoderHookColourTest,
    ::testing::Values(ColourCase{"Bt601", "smpte170m", "smpte170m", "smpte170m", "tv", 81, 90, 240},
                      ColourCase{"Bt709", "bt709", "bt709", "bt709", "tv", 63, 102, 240},
                      ColourCase{"FullRange", "bt470bg", "bt470bg", "smpte170m", "pc", 76, 85, 255}),
    [](const auto& info) { return std::string(info.param.name); });

// A full-range source stays full range where the encoder can say so, and
// becomes limited range, tagged so, where players would read it as limited.
TEST(FFEncoderFullRange, RangeFollowsWhatTheEncoderCanCarry) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  clips::ClipRecipe recipe;
  constexpr int kEvenWidth = 176;  // a size every encoder takes as it is
  recipe.Width = kEvenWidth;
  recipe.Height = 144;
  recipe.FrameCount = 3;
  recipe.VideoCodec = "ffv1";
  recipe.WithAudio = false;
  recipe.ColorRange = "pc";
  const QString source = encoder_test::WriteSource(folder.path(), "full.mkv", recipe);
  ASSERT_FALSE(source.isEmpty());
  // The pattern's white box, 235 on the full scale, in the first picture.
  auto boxLuma = [](const QByteArray& raw) { return raw.size() > 77 * kEvenWidth ? int(uchar(raw[77 * kEvenWidth + 20])) : -1; };
  ASSERT_EQ(boxLuma(rawPictures(source)), 235);

  struct Case {
    const char* options;
    const char* range;
    int boxLuma;
  };
  // The limited-range value is the same white rescaled: 16 + 235 * 219 / 255 = 218. The high bit
  // rate keeps coding loss small.
  for (const Case& c : {Case{" -c:v libx264 -b:v 8000k", "pc", 235}, Case{" -c:v mpeg4 -b:v 8000k", "tv", 218}}) {
    const QString output = folder.filePath(QStringLiteral("out_%1.mkv").arg(c.range));
    ASSERT_TRUE(encoder_test::ConvertOne(source, output, QString::fromLatin1(c.options))) << c.options;
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                            "stream=color_range", "-of", "csv=p=0", output});
    probe.waitForFinished(60000);
    EXPECT_EQ(probe.readAllStandardOutput().trimmed().toStdString(), c.range) << c.options;
    // The two expected values are 17 apart, so a tolerance of 3 for lossy coding cannot hide a
    // wrong range.
    EXPECT_NEAR(boxLuma(rawPictures(output)), c.boxLuma, 3) << c.options;
  }
}

}  // namespace
