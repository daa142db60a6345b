// Whether a conversion works does not depend on the frame hook: an odd-sized
// 4:4:4 source with a watermark drawn converts into every output format.

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/platform/media/DefaultOptionTexts.h"
#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace default_options {
// Converts one odd-sized 4:4:4 clip into each entry of kDefaultOutputs while the hook paints on
// the frames, then probes and decodes the result. The clip is written once for the suite and
// shared, while each case has its own output folder, encoder and record. optionTextFor picks the
// options to convert with, and fixesItsSize decides whether the result must have the table's exact
// size or one close to the source's.
void PrintTo(const DefaultOutput& output, std::ostream* os);  // with the formats test
}  // namespace default_options

namespace {

using default_options::DefaultOutput;

constexpr int kWidth = 853;
constexpr int kHeight = 479;

// The 3GP text pads its own source to the format's shape; this is the same
// text worked out for an 853x479 source. The others see either the source
// or the preset's size.
QString optionTextFor(const DefaultOutput& format) {
  // The height follows from the shape: 853 / 1.2222 is about 698, and half of the 698 - 479 = 219
  // spare rows, rounded down, gives the offset of 109.
  if (std::string_view(format.Format) == "3GP")
    return QStringLiteral(" -b:v 1200k -b:a 128k -b:a 12.2k -ac 1 -ar 8000 -aspect 1.22222222222222"
                          " -vf \"pad=853:698:0:109:black,scale=176:144\"");
  return QString::fromLatin1(format.OptionText);
}

// A filter or a -target preset in the text sets the output's size; without either, the size
// follows the source.
bool fixesItsSize(const DefaultOutput& format) {
  const std::string_view text = format.OptionText;
  return text.find("-vf") != std::string_view::npos || text.find("-target") != std::string_view::npos;
}

class FFEncoderOddSizeHookTest : public ::testing::TestWithParam<DefaultOutput> {
 protected:
  static void SetUpTestSuite() {
    // Kept by pointer because the destructor removes the folder: deleting it in TearDownTestSuite
    // keeps the clip there until the last case has run.
    folder_ = new QTemporaryDir;
    clips::ClipRecipe recipe;
    recipe.Width = kWidth;
    recipe.Height = kHeight;
    recipe.PixelFormat = "yuv444p";
    recipe.VideoCodec = "ffv1";
    recipe.FrameCount = 10;
    source_ = encoder_test::WriteSource(folder_->path(), "odd444.mkv", recipe);
  }
  static void TearDownTestSuite() { delete folder_; }

  static QTemporaryDir* folder_;
  static QString source_;
};

QTemporaryDir* FFEncoderOddSizeHookTest::folder_ = nullptr;
QString FFEncoderOddSizeHookTest::source_;

TEST_P(FFEncoderOddSizeHookTest, ConvertsWithAWatermarkDrawn) {
  // A failure while the suite was set up shows here, as an empty path, in each case.
  ASSERT_FALSE(source_.isEmpty());
  ASSERT_TRUE(encoder_test::LoadLibraries());
  const DefaultOutput& format = GetParam();
  QTemporaryDir outputFolder;
  const QString output = outputFolder.filePath(QStringLiteral("odd444_(new)") + QLatin1String(format.Suffix));

  media::TFFEncoder encoder;
  encoder_test::RunRecord record;
  encoder_test::Record(encoder, record);
  encoder.OnVideoInputHook = [](const media::THookInfo& info) {
    QPainter painter(info.Bitmap);
    // Odd offsets and sizes, so the edges do not line up with the two-pixel steps of subsampled
    // chroma.
    painter.fillRect(QRect(101, 51, 201, 99), Qt::red);
  };
  ASSERT_EQ(encoder_test::AddTask(encoder, source_, output, optionTextFor(format)), 0)
      << encoder.LastError().toStdString();
  ASSERT_TRUE(encoder.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record));
  ASSERT_EQ(record.terminations.size(), 2u);
  EXPECT_FALSE(record.terminations[0].Exception) << record.terminations[0].ExceptionMsg.toStdString();
  EXPECT_TRUE(record.terminations[0].Finished);

  const encoder_test::FileProbe probe = encoder_test::Probe(output);
  const encoder_test::StreamProbe* video = probe.first("video");
  ASSERT_NE(video, nullptr) << output.toStdString();
  EXPECT_EQ(video->codecName.toStdString(), format.VideoCodec);
  if (fixesItsSize(format)) {
    EXPECT_EQ(video->width, format.Width);
    EXPECT_EQ(video->height, format.Height);
  } else {
    // Encoders that need even (or multiple-of-4) sizes get the nearest.
    EXPECT_NEAR(video->width, kWidth, 4);
    EXPECT_NEAR(video->height, kHeight, 4);
  }
  const bool realMedia = std::string_view(format.ProbeFormat) == "rm";
  EXPECT_EQ(encoder_test::DecodeErrors(output, realMedia).toStdString(), "");
}

// GoogleTest accepts only letters, digits and underscores in these names, so a suffix such as
// ".avi" turns into "_avi". The suffix also helps keep the names apart, which must be unique. The
// cast matters because std::isalnum is undefined for negative values.
std::string nameOf(const ::testing::TestParamInfo<DefaultOutput>& info) {
  std::string name = info.param.Format;
  name += info.param.Suffix;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, FFEncoderOddSizeHookTest,
                         ::testing::ValuesIn(default_options::kDefaultOutputs.begin(),
                                             default_options::kDefaultOutputs.end()),
                         nameOf);

}  // namespace
