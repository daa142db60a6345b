// Sound the formats' audio encoders do not take as it comes (low rates, mono,
// 5.1) is brought to the nearest they accept: every format converts it.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>

#include "platform/media/FFLogger.h"
#include "tests/platform/media/DefaultOptionTexts.h"
#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

using default_options::DefaultOutput;

// The name serves twice: as the base of the source's file name and as the first part of the test's
// name. It must therefore be unique.
struct AudioSource {
  const char* name;
  int sampleRate;
  int channels;
};

constexpr AudioSource kSources[] = {
    {"Phone8000Mono", 8000, 1},
    {"Old22050Stereo", 22050, 2},
    {"Surround48000", 48000, 6},
};

// Each source is paired with each default output. The sources are written once for the suite and
// found again through their name, while every test converts into a temporary folder of its own.
class FFEncoderAudioSourcesTest : public ::testing::TestWithParam<std::tuple<AudioSource, DefaultOutput>> {
 protected:
  static void SetUpTestSuite() {
    // Held by a plain pointer so that the folder is made when the suite starts and removed in
    // TearDownTestSuite, not during static destruction.
    folder_ = new QTemporaryDir;
    for (const AudioSource& s : kSources) {
      clips::ClipRecipe recipe;
      recipe.Width = default_options::kSourceWidth;
      recipe.Height = default_options::kSourceHeight;
      recipe.FrameCount = 10;
      // Uncompressed PCM puts no limits on rate or channel count, so the source really has the odd
      // values asked for.
      recipe.AudioCodec = "pcm_s16le";
      recipe.SampleRate = s.sampleRate;
      recipe.Channels = s.channels;
      encoder_test::WriteSource(folder_->path(), QString::fromLatin1(s.name) + ".mkv", recipe);
    }
  }
  static void TearDownTestSuite() { delete folder_; }

  // Converts one of the sources with `options` and gives the lines logged at
  // warning level meanwhile; empty with a failure when it does not convert.
  static QStringList ConvertLogging(const char* source, const QString& output, const QString& options) {
    // The level and the callback are in place before the conversion starts, so a warning given
    // while the encoder is being opened is caught too.
    media::TFFLogger logger;
    logger.SetLogLevel(media::TLogLevel::llWarning);
    logger.Attach();
    QStringList lines;
    logger.OnLog = [&](std::uint64_t, int, const QString& line) { lines << line; };
    const bool converted = encoder_test::ConvertOne(folder_->filePath(QLatin1String(source)), output, options);
    EXPECT_TRUE(converted) << source;
    // Hands over the lines still waiting, so the list is complete before it is returned.
    logger.DeliverPending();
    return converted ? lines : QStringList();
  }

  static QTemporaryDir* folder_;
};

QTemporaryDir* FFEncoderAudioSourcesTest::folder_ = nullptr;

TEST_P(FFEncoderAudioSourcesTest, ConvertsWithSoundTheEncoderTakes) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  const auto& [source, format] = GetParam();
  const QString input = folder_->filePath(QString::fromLatin1(source.name) + ".mkv");
  // The set-up does not check whether the source was written, so a failure there shows up here.
  ASSERT_TRUE(QFile::exists(input));
  QTemporaryDir outputFolder;
  const QString output = outputFolder.filePath(QStringLiteral("sound_(new)") + QLatin1String(format.Suffix));

  ASSERT_TRUE(encoder_test::ConvertOne(input, output, QString::fromLatin1(format.OptionText)));

  const encoder_test::FileProbe probe = encoder_test::Probe(output);
  const encoder_test::StreamProbe* audio = probe.first("audio");
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->codecName.toStdString(), format.AudioCodec);
  EXPECT_GT(audio->sampleRate, 0);
  // Every text asks for a channel count; the result has it unless the
  // encoder cannot take it.
  EXPECT_LE(audio->channels, format.Channels);
  // A conversion that produced a valid but silent track would pass the checks above and fail this
  // one.
  EXPECT_GT(encoder_test::MaxVolume(output), -40.0);  // the tone is there
  const bool realMedia = std::string_view(format.ProbeFormat) == "rm";
  EXPECT_EQ(encoder_test::DecodeErrors(output, realMedia).toStdString(), "");
}

TEST_F(FFEncoderAudioSourcesTest, ChangedSettingIsLogged) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir outputFolder;
  // Vorbis takes no 128 kb/s stereo at 8000 Hz.
  const QStringList lines = ConvertLogging("Phone8000Mono.mkv", outputFolder.filePath("phone.mkv"),
                                           QStringLiteral(" -b:v 1200k -b:a 128k -ac 2 -c:v libx264 -threads 2"));
  // filter keeps the lines that contain the text, so a size of 1 means the change was logged
  // exactly once. The text stops before the replacement, which leaves the value chosen open.
  EXPECT_EQ(lines.filter(QStringLiteral("libvorbis cannot take 128 kb/s stereo at 8000 Hz; using ")).size(), 1)
      << lines.join('\n').toStdString();
  const encoder_test::FileProbe probe = encoder_test::Probe(outputFolder.filePath("phone.mkv"));
  const encoder_test::StreamProbe* audio = probe.first("audio");
  ASSERT_NE(audio, nullptr);
  // Rate and channel count are as asked for, so it is the bit rate that gave way.
  EXPECT_EQ(audio->sampleRate, 8000);
  EXPECT_EQ(audio->channels, 2);
}

TEST_F(FFEncoderAudioSourcesTest, RateAndChannelCountTheEncoderDoesNotListAreLogged) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir outputFolder;
  // AC-3 takes 32000 Hz and up, and at most 5.1; the text asks for 22050 Hz
  // and eight channels.
  const QStringList lines =
      ConvertLogging("Old22050Stereo.mkv", outputFolder.filePath("old.mkv"), QStringLiteral(" -c:v mpeg4 -c:a ac3 -ac 8"));
  // The options name no sample rate, so 22050 Hz comes from the source. The rate and the channel
  // count are adjusted separately, and each change must have one line of its own.
  EXPECT_EQ(lines.filter(QStringLiteral("ac3 cannot take 22050 Hz; using 32000 Hz")).size(), 1)
      << lines.join('\n').toStdString();
  EXPECT_EQ(lines.filter(QStringLiteral("ac3 cannot take 8 channels; using 6")).size(), 1)
      << lines.join('\n').toStdString();
}

// Test names may hold only letters, digits and underscores and must be unique within the suite.
// Source, format and suffix are joined, then every other character, such as the dot of the suffix,
// becomes an underscore.
std::string nameOf(const ::testing::TestParamInfo<std::tuple<AudioSource, DefaultOutput>>& info) {
  std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).Format;
  name += std::get<1>(info.param).Suffix;
  // The cast inside the loop is needed because isalnum is undefined for negative char values.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// Combine builds the full product, so a new entry in kSources adds one test for each default
// output.
INSTANTIATE_TEST_SUITE_P(EveryFormat, FFEncoderAudioSourcesTest,
                         ::testing::Combine(::testing::ValuesIn(kSources),
                                            ::testing::ValuesIn(default_options::kDefaultOutputs.begin(),
                                                                default_options::kDefaultOutputs.end())),
                         nameOf);

}  // namespace
