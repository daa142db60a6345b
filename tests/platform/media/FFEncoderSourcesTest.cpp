// Sources of awkward shapes convert to what the encoders accept.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

// Generates a short clip for each table row with its own size, frame rate and channel count,
// converts it with the row's options and compares the probed result with the expected columns. A
// row thus describes a source, a request and the shape the encoder should settle on. Every picture
// must survive, and the output must decode without errors.
struct SourceCase {
  const char* name;
  int width;
  int height;
  media::Rational rate;
  int channels;  // 0: no audio
  const char* outputName;
  const char* options;
  int expectWidth;
  int expectHeight;
  const char* expectRate;
  int expectChannels;  // 0: no audio stream
  const char* expectAudioCodec;
};

// Enough for 1.2 seconds at 25 per second, or about one second at 30000/1001.
constexpr int kFrames = 30;

// The expected sizes show what each encoder accepts: from 321x241, wmv2 only loses the odd column
// (320x241), while H.264 gets both sides even (320x240). Where the options leave something out,
// the row expects the container's or target's choice, such as vorbis in the mkv. The DVD target
// picks 720x480 because the source runs at the NTSC rate.
const SourceCase kCases[] = {
    {"OddSizeToWmv2", 321, 241, {25, 1}, 2, "odd.wmv", " -b:v 1200k -b:a 128k -ac 2 -c:a wmav2 -c:v wmv2", 320, 241,
     "25/1", 2, "wmav2"},
    {"OddSizeToH264", 321, 241, {25, 1}, 2, "odd.mkv", " -c:v libx264 -threads 2", 320, 240, "25/1", 2, "vorbis"},
    {"NoAudioToMp4", 320, 240, {25, 1}, 0, "silent.mp4", " -b:v 1200k -c:a aac -c:v mpeg4", 320, 240, "25/1", 0,
     ""},
    {"SurroundToStereo", 320, 240, {25, 1}, 6, "stereo.mp4", " -ac 2 -c:a aac -c:v mpeg4", 320, 240, "25/1", 2,
     "aac"},
    {"SurroundKept", 320, 240, {25, 1}, 6, "surround.mkv", " -c:a ac3 -c:v libx264", 320, 240, "25/1", 6, "ac3"},
    {"NtscRateKept", 320, 240, {30000, 1001}, 2, "ntsc.mov", " -c:a aac -astrict experimental", 320, 240,
     "30000/1001", 2, "aac"},
    {"NtscRateGuessesTheDvdNorm", 320, 240, {30000, 1001}, 2, "auto_dvd.mpg", " -target dvd", 720, 480,
     "30000/1001", 2, "ac3"},
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class FFEncoderSourcesTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(FFEncoderSourcesTest, ConvertsWithEveryPictureToAnAcceptedShape) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  const SourceCase& c = GetParam();
  QTemporaryDir folder;
  clips::ClipRecipe recipe;
  recipe.Width = c.width;
  recipe.Height = c.height;
  recipe.FrameRate = c.rate;
  recipe.FrameCount = kFrames;
  recipe.WithAudio = c.channels > 0;
  // Without audio the channel count is unused, but the recipe still gets a valid one instead of 0.
  recipe.Channels = c.channels > 0 ? c.channels : 2;
  const QString source = encoder_test::WriteSource(folder.path(), "source.mkv", recipe);
  ASSERT_FALSE(source.isEmpty());
  const QString output = folder.filePath(QLatin1String(c.outputName));

  ASSERT_TRUE(encoder_test::ConvertOne(source, output, QLatin1String(c.options)));

  const encoder_test::FileProbe probe = encoder_test::Probe(output);
  const encoder_test::StreamProbe* video = probe.first("video");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->width, c.expectWidth);
  EXPECT_EQ(video->height, c.expectHeight);
  EXPECT_EQ(video->frameRate.toStdString(), c.expectRate);
  // The count must match exactly: a rate conversion that dropped or doubled pictures would show
  // here.
  EXPECT_EQ(video->frames, kFrames);
  const encoder_test::StreamProbe* audio = probe.first("audio");
  if (c.expectChannels == 0) {
    // An audio codec in the options must not create a stream when the source has no sound.
    EXPECT_EQ(audio, nullptr);
  } else {
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->channels, c.expectChannels);
    EXPECT_EQ(audio->codecName.toStdString(), c.expectAudioCodec);
  }
  EXPECT_EQ(encoder_test::DecodeErrors(output).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Shapes, FFEncoderSourcesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
