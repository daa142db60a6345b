// Videos with a display rotation (phone footage) are handled as shown:
// upright sizes, upright thumbnails and hook bitmaps, upright outputs that
// carry no rotation of their own.

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "platform/media/AVLib.h"
#include "platform/media/FFDecoder.h"
#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

// Runs a generated clip through the decoder and the encoder once for each of four display
// rotations and judges the pictures by size and brightness. The fixture writes a 160x96 clip whose
// rotation comes from the test parameter, and both tests read it through source_. Every picture,
// whether thumbnail, hook bitmap or frame decoded by the ffmpeg program, goes through
// expectUpright, which looks for the bright stripe where the RotationCase places it. The clip has
// 15 frames, enough to reach frame kFrame, which is the one examined.
constexpr int kStoredWidth = 160;
constexpr int kStoredHeight = 96;
constexpr int kFrame = 10;  // its left stripe is bright (FrameLevel)

// The sizes and areas are written out by hand instead of being computed from the rotation, so a
// wrong turn cannot be repeated in the expectation. Both areas must lie inside upright.
struct RotationCase {
  int rotation;
  QSize upright;
  QRect stripe;    // where the stored picture's left stripe shows upright
  QRect opposite;  // the far side, dark
};

// GoogleTest finds this by argument lookup and uses it to name the parameter in failure messages;
// otherwise it would print the struct's raw bytes.
void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.rotation << " degrees"; }

// QRect's right and bottom are the last pixels inside, hence <= in both loops: a 16 wide area at
// 144 covers 144 to 159. The area must not be empty, as its size is the divisor.
double meanGray(const QImage& image, const QRect& area) {
  double sum = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) sum += qGray(image.pixel(x, y));
  return sum / (area.width() * area.height());
}

// The size is checked first and ends the helper on a mismatch, since the areas fit only a picture
// of that size. A picture turned the opposite way swaps stripe and far side, so both brightness
// checks fail; the gap between 110 and 150 leaves room for coding losses.
void expectUpright(const QImage& image, const RotationCase& c) {
  ASSERT_EQ(image.size(), c.upright);
  EXPECT_GT(meanGray(image, c.stripe), 150) << "the stripe is where the shown picture has it";
  EXPECT_LT(meanGray(image, c.opposite), 110);
}

class FrameOrientationTest : public ::testing::TestWithParam<RotationCase> {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // libraries and on source_.
    ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir())) << media::LastLoadError().toStdString();
    clips::ClipRecipe recipe;
    recipe.Width = kStoredWidth;
    recipe.Height = kStoredHeight;
    recipe.FrameCount = 15;
    recipe.Rotation = GetParam().rotation;
    source_ = encoder_test::WriteSource(folder_.path(), "phone.mp4", recipe);
    ASSERT_FALSE(source_.isEmpty());
  }
  // Deleted with its contents when the fixture goes; each test therefore gets a folder and a clip
  // of its own.
  QTemporaryDir folder_;
  QString source_;
};

TEST_P(FrameOrientationTest, DecoderReportsAndHandsOutTheUprightPicture) {
  const RotationCase& c = GetParam();
  media::TFFDecoder decoder;
  ASSERT_TRUE(decoder.LoadFile(source_)) << decoder.LastError().toStdString();
  const media::TVideoStreamInfo info = decoder.GetVideoStreamInfo();
  EXPECT_EQ(QSize(info.Width, info.Height), c.upright);
  const QString size = QStringLiteral(", %1x%2").arg(c.upright.width()).arg(c.upright.height());
  EXPECT_TRUE(decoder.FileInfoText().contains(size)) << decoder.FileInfoText().toStdString();
  // Counts from 0 up to and including kFrame, so eleven successful calls leave frame 10 as the
  // current one.
  for (int i = 0; i <= kFrame; ++i) ASSERT_TRUE(decoder.DecodeFrame()) << i;
  decoder.SetOutputBitsPixel(32);
  QImage thumbnail;
  ASSERT_TRUE(decoder.CopyFrameToBitmap(thumbnail));
  expectUpright(thumbnail, c);

  // The ffmpeg command line, which turns by the matrix too, shows the same.
  const std::vector<QByteArray> frames =
      encoder_test::DecodeFrames(source_, c.upright.width(), c.upright.height(), kFrame + 1);
  // Must hold before frames[kFrame] is indexed; a short result ends the test here.
  ASSERT_EQ(frames.size(), std::size_t(kFrame + 1));
  // QImage only wraps these bytes, so frames has to outlive it. The row length is given because
  // the rows are packed RGB, 96 * 3 = 288 bytes for a 96 wide picture, while QImage would
  // otherwise assume rows padded to four bytes.
  expectUpright(QImage(reinterpret_cast<const uchar*>(frames[kFrame].constData()), c.upright.width(),
                       c.upright.height(), c.upright.width() * 3, QImage::Format_RGB888),
                c);
}

// If ffprobe fails or finds no video, the result is an empty object; its width and height then
// read as 0 and the caller's size checks fail.
QJsonObject firstVideoStream(const QString& path) {
  QProcess probe;
  probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-print_format", "json", "-show_streams", path});
  probe.waitForFinished(60000);
  for (const QJsonValue& s : QJsonDocument::fromJson(probe.readAllStandardOutput()).object()["streams"].toArray())
    if (s.toObject()["codec_type"].toString() == "video") return s.toObject();
  return {};
}

TEST_P(FrameOrientationTest, ConversionPaintsAndWritesTheUprightPictureWithoutARotation) {
  const RotationCase& c = GetParam();
  QTemporaryDir outputFolder;
  const QString output = outputFolder.filePath(QStringLiteral("phone_(new).mp4"));
  media::TFFEncoder encoder;
  encoder_test::RunRecord record;
  encoder_test::Record(encoder, record);
  // Guards what the hook fills. The test reads those values without the lock only after WaitForEnd
  // has returned.
  std::mutex mutex;
  // A set shows a single frame of another size as an extra entry, and it stays empty if the hook
  // never runs; both break the comparison with one expected size.
  std::set<std::pair<int, int>> hookSizes;
  QImage hookFrame;
  encoder.OnVideoInputHook = [&](const media::THookInfo& info) {
    std::lock_guard lock(mutex);
    hookSizes.insert({info.Bitmap->width(), info.Bitmap->height()});
    // Frames are 40000 apart, so frame 10 comes at 400000. The deep copy keeps the pixels after
    // the callback returns; if no frame has that time, hookFrame stays null and its size check
    // fails.
    if (info.FrameTime == kFrame * 40000) hookFrame = info.Bitmap->copy();
  };
  ASSERT_EQ(encoder_test::AddTask(encoder, source_, output,
                                  QStringLiteral(" -b:v 1200k -b:a 128k -ac 2 -c:a aac -astrict experimental -c:v mpeg4")),
            0)
      << encoder.LastError().toStdString();
  ASSERT_TRUE(encoder.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record));
  ASSERT_FALSE(record.terminations[0].Exception) << record.terminations[0].ExceptionMsg.toStdString();

  EXPECT_EQ(hookSizes, (std::set<std::pair<int, int>>{{c.upright.width(), c.upright.height()}}));
  expectUpright(hookFrame, c);

  const QJsonObject stream = firstVideoStream(output);
  EXPECT_EQ(stream["width"].toInt(), c.upright.width());
  EXPECT_EQ(stream["height"].toInt(), c.upright.height());
  // A rotation can show up as a display matrix or as a rotate tag, so both are ruled out. Either
  // one would make a player turn the already upright picture again.
  for (const QJsonValue& side : stream["side_data_list"].toArray())
    EXPECT_NE(side.toObject()["side_data_type"].toString(), "Display Matrix");
  EXPECT_FALSE(stream["tags"].toObject().contains("rotate"));

  const std::vector<QByteArray> frames =
      encoder_test::DecodeFrames(output, c.upright.width(), c.upright.height(), kFrame + 1);
  ASSERT_EQ(frames.size(), std::size_t(kFrame + 1));
  const QImage written(reinterpret_cast<const uchar*>(frames[kFrame].constData()), c.upright.width(),
                       c.upright.height(), c.upright.width() * 3, QImage::Format_RGB888);
  expectUpright(written, c);
}

// The stored stripe is 16 wide at the left edge. A quarter turn clockwise moves it to the top, {0,
// 0, 96, 16}, and swaps the size to 96x160; 180 puts it at the right, from x = 160 - 16 = 144; 270
// puts it at the bottom, from y = 160 - 16 = 144.
INSTANTIATE_TEST_SUITE_P(
    Rotations, FrameOrientationTest,
    ::testing::Values(
        RotationCase{0, {160, 96}, {0, 0, 16, 96}, {144, 0, 16, 96}},
        RotationCase{90, {96, 160}, {0, 0, 96, 16}, {0, 144, 96, 16}},
        RotationCase{180, {160, 96}, {144, 0, 16, 96}, {0, 0, 16, 96}},
        RotationCase{270, {96, 160}, {0, 144, 96, 16}, {0, 0, 96, 16}}),
    [](const auto& info) { return "Turned" + std::to_string(info.param.rotation); });

}  // namespace
