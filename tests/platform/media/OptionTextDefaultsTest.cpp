// The option texts of the twelve output formats read into the settings the
// encoder uses: muxer, encoders, rates, sizes and the filter chain.

#include <gtest/gtest.h>

#include "platform/media/AVLib.h"
#include "platform/media/OptionText.h"
#include "tests/platform/media/DefaultOptionTexts.h"
#include "tests/support/TestPaths.h"

namespace {

using default_options::DefaultOutput;
using media::Rational;

// Feeds option texts to ParseOutputOptions and compares the resulting EncodeSettings with values
// written out by hand. The kCases table pairs each default output with an Expected, and one test
// walks through it with the source that DefaultSource describes. Further tests look at single
// settings such as the codec tag, strictness, quality and subtitle switch, and the last one asks
// only that a range of texts is accepted. The fixture loads the libraries once, before the first
// of these tests.
struct Expected {
  const char* Muxer;
  const char* VideoCodec;
  const char* AudioCodec;
  // In bits per second, with k counted as 1000: 1200k is 1200000 and 12.2k is 12200.
  int64_t VideoBitRate;
  int64_t AudioBitRate;
  int Channels;       // -1: the source's
  int SampleRate;     // -1: the source's
  Rational FrameRate; // 0/0: the source's
  Rational Aspect;    // 0/0: the source's
  int FrameWidth;     // after the preset scale and the filter chain
  int FrameHeight;
  // Empty where no preset is expected; otherwise the full name including the TV norm, such as
  // ntsc-dvd.
  const char* Target;
  // Compared as exact text, so the order counts: a pad placed before the scale works on the
  // unscaled picture.
  const char* Filters;
};

// Output refers to the entry in default_options and does not copy it, so that entry must outlive
// the case.
struct Case {
  const DefaultOutput& Output;
  Expected Want;
};

// Where an aspect is set it is the frame size's ratio in lowest terms, such as 176:144 = 11:9.
// Padding adds equal bars on both sides before the final scale: 480 + 2 * 22 = 524 rows for 3gp,
// and 720 + 2 * 44 = 808 columns for the padded DVD. The first DVD row shows the filter chain
// deciding the frame size, 640x480, although a DVD preset is named.
const Case kCases[] = {
    {default_options::kDefaultOutputs[0],
     {"avi", "mpeg4", "libmp3lame", 1200000, 128000, 2, -1, {}, {}, 640, 480, "", ""}},
    {default_options::kDefaultOutputs[1],
     {"dvd", "mpeg1video", "ac3", 6000000, 448000, 2, 48000, {30000, 1001}, {4, 3}, 640, 480, "ntsc-dvd",
      "scale=640:480"}},
    {default_options::kDefaultOutputs[2],
     {"mp4", "mpeg4", "aac", 1200000, 128000, 2, -1, {}, {}, 640, 480, "", ""}},
    {default_options::kDefaultOutputs[3],
     {"asf", "wmv2", "wmav2", 1200000, 128000, 2, -1, {}, {}, 640, 480, "", ""}},
    {default_options::kDefaultOutputs[4],
     {"matroska", "libx264", "libvorbis", 1200000, 128000, 2, -1, {}, {}, 640, 480, "", ""}},
    {default_options::kDefaultOutputs[5],
     {"mov", "libx264", "aac", 1200000, 128000, 2, -1, {}, {}, 640, 480, "", ""}},
    {default_options::kDefaultOutputs[6],
     {"rm", "rv20", "ac3", 1200000, 128000, 2, -1, {}, {}, 640, 480, "", ""}},
    {default_options::kDefaultOutputs[7],
     {"3gp", "h263", "aac", 1200000, 12200, 1, 8000, {}, {11, 9}, 176, 144, "",
      "pad=640:524:0:22:black,scale=176:144"}},
    {default_options::kDefaultOutputs[8],
     {"flv", "flv", "libmp3lame", 1200000, 128000, 2, 44100, {}, {}, 640, 480, "", ""}},
    {default_options::kDefaultOutputs[9],
     {"swf", "flv", "libmp3lame", 1200000, 128000, 2, 44100, {}, {}, 640, 480, "", ""}},
    {default_options::kDefaultOutputs[10],
     {"vcd", "mpeg1video", "mp2", 1150000, 224000, 2, 44100, {30000, 1001}, {22, 15}, 352, 240, "ntsc-vcd",
      "pad=384:240:16:0:black,scale=352:240"}},
    {default_options::kDefaultOutputs[11],
     {"dvd", "mpeg2video", "ac3", 6000000, 448000, 2, 48000, {30000, 1001}, {3, 2}, 720, 480, "ntsc-dvd",
      "pad=808:480:44:0:black,scale=720:480"}},
    {default_options::kMp4WithH264,
     {"mp4", "libx264", "aac", 1200000, 128000, 2, -1, {}, {}, 640, 480, "", ""}},
    {default_options::kVcdPal,
     {"vcd", "mpeg1video", "mp2", 1150000, 224000, 2, 44100, {25, 1}, {11, 9}, 352, 288, "pal-vcd",
      "pad=352:312:0:12:black,scale=352:288"}},
};

// Frame sizes are resolved against this source, which is why rows without a scale still expect
// 640x480. Channels and sample rate are not filled in from it: where the text sets none, the
// settings keep -1.
media::SourceInfo DefaultSource() {
  media::SourceInfo s;
  s.Width = default_options::kSourceWidth;
  s.Height = default_options::kSourceHeight;
  s.FrameRate = {default_options::kSourceRateNum, default_options::kSourceRateDen};
  s.SampleRate = default_options::kSourceSampleRate;
  s.Channels = default_options::kSourceChannels;
  return s;
}

class OptionTextDefaults : public ::testing::Test {
 protected:
  // Static, so it runs once for the whole suite and not before each test.
  static void SetUpTestSuite() { ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir())) << media::LastLoadError().toStdString(); }
};

TEST_F(OptionTextDefaults, EveryFormatsTextGivesItsSettings) {
  for (const Case& c : kCases) {
    // All rows share the same check lines, so this adds the format and suffix to a failure message
    // to tell which row it was.
    SCOPED_TRACE(std::string(c.Output.Format) + c.Output.Suffix);
    // Fresh for each row, so a setting left over from the previous format cannot satisfy a check.
    media::EncodeSettings s;
    std::string error;
    // The parentheses are there to be carried through: OutputFile must equal this name unchanged.
    const std::string file = std::string("/tmp/clip_(new)") + c.Output.Suffix;
    // A text that does not parse ends the whole test here, while a wrong value below is reported
    // and the remaining rows still run.
    ASSERT_TRUE(media::ParseOutputOptions(c.Output.OptionText, file, DefaultSource(), s, error)) << error;
    const Expected& w = c.Want;
    EXPECT_EQ(s.OutputFile, file);
    EXPECT_EQ(s.Mux.Format, w.Muxer);
    EXPECT_EQ(s.Video.Codec, w.VideoCodec);
    EXPECT_EQ(s.Audio.Codec, w.AudioCodec);
    EXPECT_EQ(s.Video.BitRate, w.VideoBitRate);
    EXPECT_EQ(s.Audio.BitRate, w.AudioBitRate);
    EXPECT_EQ(s.Audio.Channels, w.Channels);
    EXPECT_EQ(s.Audio.SampleRate, w.SampleRate);
    EXPECT_EQ(s.Video.FrameRate, w.FrameRate);
    EXPECT_EQ(s.Video.Aspect, w.Aspect);
    EXPECT_EQ(s.Video.FrameWidth, w.FrameWidth);
    EXPECT_EQ(s.Video.FrameHeight, w.FrameHeight);
    EXPECT_EQ(s.Target, w.Target);
    EXPECT_EQ(s.Video.Filters, w.Filters);
  }
}

TEST_F(OptionTextDefaults, DivxAviCarriesItsTagAndStrictness) {
  media::EncodeSettings s;
  std::string error;
  ASSERT_TRUE(media::ParseOutputOptions(default_options::kDefaultOutputs[0].OptionText, "/tmp/a.avi", DefaultSource(),
                                        s, error))
      << error;
  // A codec tag holds its first letter in the lowest byte, so DIVX is 0x58564944. The casts keep
  // the shifts unsigned.
  EXPECT_EQ(s.Video.Tag, uint32_t('D') | uint32_t('I') << 8 | uint32_t('V') << 16 | uint32_t('X') << 24);
  // -1 is FFmpeg's "unofficial" level. It must reach the video settings alone; the audio side
  // stays at kStrictUnset, which is checked next.
  EXPECT_EQ(s.Video.Strict, -1);
  EXPECT_EQ(s.Audio.Strict, media::kStrictUnset);
}

TEST_F(OptionTextDefaults, AacAskedForGetsExperimentalStrictness) {
  media::EncodeSettings s;
  std::string error;
  ASSERT_TRUE(media::ParseOutputOptions(default_options::kMp4WithH264.OptionText, "/tmp/a.mp4", DefaultSource(), s,
                                        error))
      << error;
  // -2 is FFmpeg's "experimental" level, one step looser than the -1 of the DivX case.
  EXPECT_EQ(s.Audio.Strict, -2);
  EXPECT_EQ(s.Threads, 2);
  // The counterpart of the -sn case in the next test, where the same switch must come out true.
  EXPECT_FALSE(s.NoSubtitles);
}

// The text gives a quality in place of a video bit rate, so the video rate must stay at -1,
// meaning not set. It also has a doubled space before -b:a, which must not upset the reading.
TEST_F(OptionTextDefaults, VbrAndSubtitleSwitchesAreRead) {
  media::EncodeSettings s;
  std::string error;
  ASSERT_TRUE(media::ParseOutputOptions(" -vol 200 -qscale 6  -b:a 128k -ac 2 -c:a libmp3lame -sn", "/tmp/a.avi",
                                        DefaultSource(), s, error))
      << error;
  EXPECT_EQ(s.Audio.Volume, 200);
  EXPECT_DOUBLE_EQ(s.Video.Qscale, 6);
  EXPECT_DOUBLE_EQ(s.Audio.Qscale, 6) << "an unspecific quality applies to every stream";
  EXPECT_EQ(s.Video.BitRate, -1);
  EXPECT_TRUE(s.NoSubtitles);
}

// Checks acceptance only; no resulting value is compared. The texts include a repeated -b:a,
// presets with and without a norm, decimal rates, aspects written both as a ratio and as a number,
// and quoted filter chains.
TEST_F(OptionTextDefaults, EveryCodecAndValueTheProfilesOfferIsAccepted) {
  // The padded entries follow the same arithmetic as the table above: 576 + 2 * 120 = 816 rows for
  // pal-dvd, and 640 + 2 * 106 = 852 columns for the rv20 text.
  const struct {
    const char* Text;
    const char* File;
  } cases[] = {
      {" -b:v 1200k -b:a 128k -ac 2 -c:a flac -c:v libxvid", "/tmp/a.avi"},
      {" -b:v 1200k -b:a 128k -ac 6 -c:a ac3 -c:v libx264 -threads 8", "/tmp/a.avi"},
      {" -vol 0 -qscale 6  -b:a 500k -ac 1 -ar 11025 -r 23.97 -c:a libmp3lame -c:v mpeg4", "/tmp/a.avi"},
      {" -b:v 64k -b:a 16k -ac 2 -ar 22050 -r 10 -c:v mpeg2video -aspect 37:20", "/tmp/a.mpg"},
      {" -b:v 50000k -b:a 480k -ac 2 -ar 48000 -r 29.97 -c:a ac3 -astrict experimental -c:v mpeg4", "/tmp/a.mov"},
      {" -b:v 1200k -b:a 128k -ac 2 -c:a libmp3lame -aspect 47:20", "/tmp/a.mov"},
      {" -b:v 1200k -b:a 128k -ac 2 -ar 22050 -c:a aac -astrict experimental -c:v flv", "/tmp/a.flv"},
      {" -b:v 1200k -b:a 128k -ac 2 -ar 11025 -c:a libmp3lame -c:v flv", "/tmp/a.swf"},
      {" -b:v 1200k -b:a 128k -b:a 12.2k -ac 1 -ar 8000 -c:v h263 -aspect 1.33333333333333"
       " -vf \"scale=128:96\"", "/tmp/a.3gp"},
      {" -b:v 1200k -b:a 128k -target pal-dvd -ac 2 -c:a libmp3lame -c:v mpeg1video -aspect 1.25"
       " -vf \"pad=720:816:0:120:black,scale=720:576\"", "/tmp/a_(new)_pal_dvd.mpg"},
      {" -b:v 1200k -b:a 128k -target pal-vcd -ac 2 -c:a mp2 -c:v mpeg2video", "/tmp/a_(new)_pal_vcd.mpg"},
      {" -b:v 1200k -b:a 128k -target dvd -ac 2 -c:a mp2", "/tmp/a_(new)_auto_dvd.mpg"},
      {" -b:v 1200k -b:a 128k -ac 2 -c:a wmav2 -c:v wmv2 -sn", "/tmp/a.wmv"},
      {" -b:v 1200k -b:a 128k -ac 2 -c:v libx264 -aspect 16:9 -vf \"scale=1280:720\" -threads 2", "/tmp/a.mkv"},
      {" -b:v 1200k -b:a 128k -ac 2 -c:v rv20 -vf \"pad=852:480:106:0:black,scale=1280:720\"", "/tmp/a_rv20.rm"},
  };
  for (const auto& c : cases) {
    media::EncodeSettings s;
    std::string error;
    // Not fatal, so one run reports every refused text together with the parser's own message.
    EXPECT_TRUE(media::ParseOutputOptions(c.Text, c.File, DefaultSource(), s, error)) << c.Text << ": " << error;
  }
}

}  // namespace
