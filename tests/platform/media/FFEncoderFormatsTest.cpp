// Each output format's default option text converts a generated clip, and
// the result passes the checks of Debian's own ffprobe and ffmpeg.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "platform/media/FFLogger.h"
#include "tests/platform/media/DefaultOptionTexts.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"
#include "tests/platform/media/support/ClipGenerator.h"

namespace default_options {
// Two parameterised suites run the tables in default_options through the encoder. The first takes
// every text on a clip written once for the suite; the second takes the texts without a -vf filter
// on a clip of odd size, six channels and 30000/1001 fps. Both probe the output, compare it with
// the values in the same table entry and end with a decode that must report no errors. A separate
// test reads the log when a frame rate has to be replaced. PrintTo stands in the namespace of
// DefaultOutput because gtest finds it by argument-dependent lookup.
void PrintTo(const DefaultOutput& output, std::ostream* os) { *os << output.Format << " " << output.Suffix; }
}  // namespace default_options

namespace {

using default_options::DefaultOutput;

constexpr int kSourceFrames = 50;  // two seconds

class FFEncoderFormatsTest : public ::testing::TestWithParam<DefaultOutput> {
 protected:
  // Runs once before the suite's first case, so all texts share one source clip. A failed write is
  // only kept in clipError_ here; each case asserts on it before using the clip.
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir;
    source_ = folder_->filePath("clip.mkv");
    clips::ClipRecipe recipe;
    recipe.Width = default_options::kSourceWidth;
    recipe.Height = default_options::kSourceHeight;
    recipe.FrameRate = {default_options::kSourceRateNum, default_options::kSourceRateDen};
    recipe.FrameCount = kSourceFrames;
    recipe.VideoBitRate = 1200000;
    recipe.SampleRate = default_options::kSourceSampleRate;
    recipe.Channels = default_options::kSourceChannels;
    clipError_ = clips::WriteClip(source_.toStdString(), recipe);
  }
  // Deleting the QTemporaryDir also removes the folder and the clip in it, so no case may need
  // source_ after this.
  static void TearDownTestSuite() { delete folder_; }

  static QTemporaryDir* folder_;
  static QString source_;
  static std::string clipError_;
};

QTemporaryDir* FFEncoderFormatsTest::folder_ = nullptr;
QString FFEncoderFormatsTest::source_;
std::string FFEncoderFormatsTest::clipError_;

bool realMediaFormat(const DefaultOutput& text) { return std::string_view(text.ProbeFormat) == "rm"; }

// Turns ffprobe's fraction into a number: "30000/1001" gives about 29.97. Text without exactly one
// slash, or with a zero denominator such as "0/0", gives 0, so callers that divide by the result
// must check it first.
double rateOf(const QString& fraction) {
  const QStringList parts = fraction.split('/');
  return parts.size() == 2 && parts[1].toDouble() > 0 ? parts[0].toDouble() / parts[1].toDouble() : 0;
}

TEST_P(FFEncoderFormatsTest, ConvertsToAFileThatIndependentReadersAccept) {
  ASSERT_EQ(clipError_, "");
  ASSERT_TRUE(encoder_test::LoadLibraries());
  const DefaultOutput& format = GetParam();
  QTemporaryDir outputFolder;
  const QString output = outputFolder.filePath(QStringLiteral("clip_(new)") + QLatin1String(format.Suffix));

  media::TFFEncoder encoder;
  encoder_test::RunRecord record;
  encoder_test::Record(encoder, record);
  ASSERT_EQ(encoder_test::AddTask(encoder, source_, output, QString::fromLatin1(format.OptionText)), 0)
      << encoder.LastError().toStdString();
  ASSERT_TRUE(encoder.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record));

  // A run of one task ends with two records: first the task's own, then one with TaskIndex -1. The
  // count is asserted because both are indexed below.
  ASSERT_EQ(record.terminations.size(), 2u);
  EXPECT_FALSE(record.terminations[0].Exception) << record.terminations[0].ExceptionMsg.toStdString();
  EXPECT_TRUE(record.terminations[0].Finished);
  EXPECT_EQ(record.terminations[1].TaskIndex, -1);

  const encoder_test::FileProbe probe = encoder_test::Probe(output);
  ASSERT_TRUE(probe.ok) << output.toStdString();
  // ffprobe can name a demuxer by a comma-separated list, such as "mov,mp4,m4a,3gp,3g2,mj2", so
  // the expected name has to be one item of it rather than the whole text.
  EXPECT_TRUE(probe.formatName.split(',').contains(QLatin1String(format.ProbeFormat)))
      << probe.formatName.toStdString();
  const encoder_test::StreamProbe* video = probe.first("video");
  const encoder_test::StreamProbe* audio = probe.first("audio");
  ASSERT_NE(video, nullptr);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(video->codecName.toStdString(), format.VideoCodec);
  EXPECT_EQ(video->width, format.Width);
  EXPECT_EQ(video->height, format.Height);
  const double rate = double(format.RateNum) / format.RateDen;
  // A tolerance of 0.01 still tells 29.97 from 30 fps, which lie 0.03 apart.
  EXPECT_NEAR(rateOf(video->frameRate), rate, 0.01) << video->frameRate.toStdString();
  EXPECT_EQ(audio->codecName.toStdString(), format.AudioCodec);
  EXPECT_EQ(audio->sampleRate, format.SampleRate);
  EXPECT_EQ(audio->channels, format.Channels);

  // The pictures cover the source's length, to within one output frame.
  const double sourceSeconds =
      double(kSourceFrames) * default_options::kSourceRateDen / default_options::kSourceRateNum;
  // Changing the rate can gain or lose a picture at the end. For a 2 s source at 29.97 fps, 59
  // frames (1.969 s) and 60 (2.002 s) pass, while 61 (2.035 s) fails; 1e-6 absorbs floating-point
  // rounding.
  EXPECT_NEAR(video->frames / rate, sourceSeconds, 1.0 / rate + 1e-6) << video->frames << " frames";

  EXPECT_EQ(encoder_test::DecodeErrors(output).toStdString(), "");
}

std::vector<DefaultOutput> allTexts() {
  std::vector<DefaultOutput> texts(default_options::kDefaultOutputs.begin(), default_options::kDefaultOutputs.end());
  texts.push_back(default_options::kMp4WithH264);
  texts.push_back(default_options::kVcdPal);
  return texts;
}

// gtest accepts only letters, digits and underscores in a case name, and each name must be unique.
// A Format "AVI" with Suffix ".avi" at index 0 becomes "AVI_avi_0"; the index keeps apart texts
// that share both fields.
std::string nameOf(const ::testing::TestParamInfo<DefaultOutput>& info) {
  std::string name = info.param.Format;
  name += info.param.Suffix;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(DefaultTexts, FFEncoderFormatsTest, ::testing::ValuesIn(allTexts()), nameOf);

// The texts that carry nothing of their source's size, from an awkward source:
// odd size, 5.1 sound, the NTSC rate.
class FFEncoderAwkwardSourceTest : public ::testing::TestWithParam<DefaultOutput> {};

TEST_P(FFEncoderAwkwardSourceTest, ConvertsToAFileThatIndependentReadersAccept) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  clips::ClipRecipe recipe;
  recipe.Width = 333;
  recipe.Height = 199;
  recipe.FrameRate = {30000, 1001};
  recipe.FrameCount = 30;
  recipe.Channels = 6;
  recipe.SampleRate = 48000;
  const QString source = encoder_test::WriteSource(folder.path(), "awkward.mkv", recipe);
  ASSERT_FALSE(source.isEmpty());
  const QString output = folder.filePath(QStringLiteral("awkward_(new)") + QLatin1String(GetParam().Suffix));

  ASSERT_TRUE(encoder_test::ConvertOne(source, output, QLatin1String(GetParam().OptionText)));

  const encoder_test::FileProbe probe = encoder_test::Probe(output);
  const encoder_test::StreamProbe* video = probe.first("video");
  const encoder_test::StreamProbe* audio = probe.first("audio");
  ASSERT_NE(video, nullptr);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(video->codecName.toStdString(), GetParam().VideoCodec);
  EXPECT_EQ(audio->codecName.toStdString(), GetParam().AudioCodec);
  EXPECT_EQ(audio->channels, 2);  // every such text asks for stereo
  // Three pixels leave room for rounding to a multiple of 4 (333 to 332 or 336, 199 to 196 or
  // 200), but not for a fixed output size or for a height rounded to a multiple of 16 (192 or
  // 208).
  EXPECT_NEAR(video->width, 333, 3);
  EXPECT_NEAR(video->height, 199, 3);
  const double rate = rateOf(video->frameRate);
  // rateOf gives 0 for an unreadable rate, and the next check divides by it.
  ASSERT_GT(rate, 0);
  EXPECT_NEAR(video->frames / rate, 30 * 1001 / 30000.0, 1.0 / rate + 1e-6);
  // A text that keeps the 25 fps source's rate keeps this one's too, with
  // every picture (RealMedia stores times in milliseconds only).
  const DefaultOutput& text = GetParam();
  // An entry whose expected rate equals the default source's is taken to set no rate of its own,
  // so here the output has to follow 30000/1001 and keep all 30 pictures.
  if (text.RateNum == default_options::kSourceRateNum && text.RateDen == default_options::kSourceRateDen &&
      !realMediaFormat(text)) {
    EXPECT_NEAR(rateOf(video->averageRate), 30000 / 1001.0, 1e-3) << video->averageRate.toStdString();
    EXPECT_EQ(video->frames, 30);
  }
  EXPECT_EQ(encoder_test::DecodeErrors(output, realMediaFormat(text)).toStdString(), "");
}

// Any text containing "-vf" is left out, since its filter may fix a size that the width and height
// checks would reject. kMp4WithH264 is added without that test, so it must stay free of a fixed
// size.
std::vector<DefaultOutput> sizeFreeTexts() {
  std::vector<DefaultOutput> texts;
  for (const DefaultOutput& text : default_options::kDefaultOutputs)
    if (std::string_view(text.OptionText).find("-vf") == std::string_view::npos) texts.push_back(text);
  texts.push_back(default_options::kMp4WithH264);
  return texts;
}

INSTANTIATE_TEST_SUITE_P(DefaultTexts, FFEncoderAwkwardSourceTest, ::testing::ValuesIn(sizeFreeTexts()), nameOf);

// MPEG-4 Part 2 writes its time base in 16 bits: a finer source rate becomes
// the nearest it can carry, and the log says so.
TEST(FFEncoderFrameRateTest, KeptRateTooFineForMpeg4BecomesTheNearestItCarriesAndIsLogged) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  clips::ClipRecipe recipe;
  recipe.VideoCodec = "libx264";
  recipe.FrameRate = {100000, 3001};
  recipe.FrameCount = 20;
  const QString source = encoder_test::WriteSource(folder.path(), "fine.mp4", recipe);
  ASSERT_FALSE(source.isEmpty());
  // Makes sure the clip really carries the fine rate. 100000 does not fit in 16 bits and shares no
  // factor with 3001, so the fraction cannot be reduced to one that fits.
  ASSERT_EQ(encoder_test::Probe(source).first("video")->frameRate.toStdString(), "100000/3001");

  media::TFFLogger logger;
  logger.SetLogLevel(media::TLogLevel::llWarning);
  logger.Attach();
  QStringList lines;
  logger.OnLog = [&](std::uint64_t, int, const QString& line) { lines << line; };
  const QString output = folder.filePath("fine_(new).avi");
  // The first table entry has to be one that encodes with mpeg4, because the log line searched for
  // below names that encoder; reordering the table breaks this test.
  ASSERT_TRUE(encoder_test::ConvertOne(source, output, QLatin1String(default_options::kDefaultOutputs[0].OptionText)));
  // Hands over lines still waiting in the logger, so that the list is complete before it is
  // searched.
  logger.DeliverPending();

  // One line for the whole conversion, not one for each of the 20 pictures.
  EXPECT_EQ(lines.filter(QStringLiteral("mpeg4 cannot take 100000/3001 fps; using ")).size(), 1)
      << lines.join('\n').toStdString();
  const encoder_test::FileProbe probe = encoder_test::Probe(output);
  const encoder_test::StreamProbe* video = probe.first("video");
  ASSERT_NE(video, nullptr);
  EXPECT_NEAR(rateOf(video->averageRate), 100000 / 3001.0, 1e-4) << video->averageRate.toStdString();
  EXPECT_EQ(video->frames, 20);
}

}  // namespace
