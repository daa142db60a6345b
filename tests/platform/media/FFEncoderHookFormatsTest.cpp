// Sources in the picture formats decoders hand out (subsampled every way,
// deeper than 8 bits, grey, full-range JPEG) go through the frame hook: an
// empty hook changes no pixel, a painted one converts.

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

// Each case encodes one clip in the given codec and pixel format, then converts it three times to
// ffv1: without a hook, with an empty hook and with a hook that paints a red rectangle. The raw
// pictures of the three outputs are compared with each other, so no case needs to know its
// format's sample layout. The plain conversion is the reference, which leaves any change of format
// made for the encoder on both sides of the comparison.
struct FormatCase {
  const char* name;
  const char* codec;
  const char* pixelFormat;
  const char* file;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

QByteArray rawPictures(const QString& path) {
  QProcess ffmpeg;
  // No pixel format is requested, so the bytes come in the file's own format and their number per
  // picture differs from case to case.
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {"-nostdin", "-v", "error", "-i", path, "-fps_mode", "passthrough", "-f", "rawvideo", "-"});
  ffmpeg.waitForFinished(60000);
  return ffmpeg.readAllStandardOutput();
}

class FFEncoderHookFormatsTest : public ::testing::TestWithParam<FormatCase> {
 protected:
  QString convert(const QString& source, const char* name, bool hook,
                  std::function<void(const media::THookInfo&)> paint) {
    const QString output = folder_.filePath(QString::fromLatin1(name));
    media::TFFEncoder encoder;
    encoder_test::RunRecord record;
    encoder_test::Record(encoder, record);
    encoder.OnVideoInputHook = std::move(paint);
    EXPECT_EQ(encoder_test::AddTask(encoder, source, output, QStringLiteral(" -c:v ffv1"), hook), 0)
        << encoder.LastError().toStdString();
    EXPECT_TRUE(encoder.StartTask());
    EXPECT_TRUE(encoder_test::WaitForEnd(record));
    // The test for an empty list comes first, so a run that recorded nothing fails here instead of
    // reading past the end.
    EXPECT_FALSE(record.terminations.empty() || record.terminations[0].Exception)
        << (record.terminations.empty() ? "" : record.terminations[0].ExceptionMsg.toStdString());
    return output;
  }
  // gtest builds a new fixture for each case, so every case has its own folder and the repeated
  // output names cannot collide.
  QTemporaryDir folder_;
};

TEST_P(FFEncoderHookFormatsTest, EmptyHookChangesNothingAndPaintingConverts) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  const FormatCase& c = GetParam();
  clips::ClipRecipe recipe;
  // Neither side divides by 2 or 4: with 4x4 chroma blocks, as in yuv410p, 99 columns end in a
  // block only 3 wide and 67 rows in one 3 high.
  recipe.Width = 99;
  recipe.Height = 67;
  recipe.FrameCount = 4;
  recipe.VideoCodec = c.codec;
  recipe.PixelFormat = c.pixelFormat;
  recipe.WithAudio = false;
  recipe.ColouredChroma = true;
  const QString source = encoder_test::WriteSource(folder_.path(), QString::fromLatin1(c.file), recipe);
  ASSERT_FALSE(source.isEmpty());

  const QByteArray plain = rawPictures(convert(source, "plain.mkv", false, nullptr));
  const QByteArray hooked = rawPictures(convert(source, "hooked.mkv", true, [](const media::THookInfo&) {}));
  const QByteArray painted = rawPictures(convert(source, "painted.mkv", true, [](const media::THookInfo& info) {
    QPainter(info.Bitmap).fillRect(QRect(13, 9, 31, 21), Qt::red);
  }));
  // Two failed decodes would both be empty and compare equal, so the reference must hold data
  // first.
  ASSERT_FALSE(plain.isEmpty());
  EXPECT_TRUE(hooked == plain) << "an empty hook changed pixels";
  ASSERT_EQ(painted.size(), plain.size());
  // Only a difference is asked for, as the painted red has other sample values in each format and
  // is just a shade of grey in the grey one.
  EXPECT_FALSE(painted == plain) << "the painted square is missing";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FFEncoderHookFormatsTest,
    ::testing::Values(FormatCase{"Subsampled422", "ffv1", "yuv422p", "s422.mkv"},
                      FormatCase{"Full444", "ffv1", "yuv444p", "s444.mkv"},
                      FormatCase{"Quarter410", "ffv1", "yuv410p", "s410.mkv"},
                      FormatCase{"TenBit420", "ffv1", "yuv420p10le", "s420p10.mkv"},
                      FormatCase{"Grey", "ffv1", "gray", "grey.mkv"},
                      FormatCase{"JpegFullRange", "mjpeg", "yuvj420p", "jpeg.avi"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
