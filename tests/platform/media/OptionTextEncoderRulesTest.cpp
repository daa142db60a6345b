// The nearest equivalents chosen where an encoder of this FFmpeg build would
// refuse what the option text asks for; each is checked by opening the real
// encoder with the result.

#include <gtest/gtest.h>

#include "platform/media/AVFunctions.h"
#include "platform/media/AVLib.h"
#include "platform/media/AVOwners.h"
#include "platform/media/OptionText.h"
#include "platform/media/TargetPresets.h"
#include "tests/support/TestPaths.h"

namespace {

// Compares the parser's adjustments with what the encoders do. The two helpers try to open an
// encoder with given parameters; the tests use them to show that a requested value is refused and
// that the value from FitFrameSize or SnapAudioBitRate is taken. A further test runs whole option
// texts, to show that the same adjustments happen once the encoder, the preset and the filter
// chain are settled. The libraries must be loaded first, because the helpers call straight into
// them.
class EncoderRules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir())) << media::LastLoadError().toStdString(); }
};

// An encoder absent from the build also gives false, so a refusal alone proves little; the size
// test pairs it with a successful opening at the fitted size. The context is freed by its owner on
// each return.
bool VideoEncoderOpens(const char* name, int width, int height) {
  const AVCodec* codec = av::avcodec_find_encoder_by_name(name);
  if (!codec) return false;
  media::CodecContextPtr c(av::avcodec_alloc_context3(codec));
  c->width = width;
  c->height = height;
  // FFmpeg needs a time base before opening a video encoder, and 25 frames a second is a rate that
  // MPEG-1 allows, so a refusal comes from the size.
  c->time_base = {1, 25};
  c->framerate = {25, 1};
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->bit_rate = 400000;
  // The log level is shared by the whole process, so it is saved here and put back right after the
  // open, with no return in between.
  const int level = av::av_log_get_level();
  av::av_log_set_level(AV_LOG_QUIET);  // the refusals are expected
  const int r = av::avcodec_open2(c.get(), codec, nullptr);
  av::av_log_set_level(level);
  return r >= 0;
}

bool AudioEncoderOpens(const char* name, int sampleRate, int64_t bitRate) {
  const AVCodec* codec = av::avcodec_find_encoder_by_name(name);
  if (!codec) return false;
  media::CodecContextPtr c(av::avcodec_alloc_context3(codec));
  // The encoder's first listed sample format is one it accepts, which leaves the sample rate and
  // bit rate as the things being tried.
  c->sample_fmt = codec->sample_fmts[0];
  c->sample_rate = sampleRate;
  av::av_channel_layout_default(&c->ch_layout, 2);
  // One tick per sample, the usual time base for audio.
  c->time_base = {1, sampleRate};
  c->bit_rate = bitRate;
  const int level = av::av_log_get_level();
  av::av_log_set_level(AV_LOG_QUIET);  // the refusals are expected
  const int r = av::avcodec_open2(c.get(), codec, nullptr);
  av::av_log_set_level(level);
  return r >= 0;
}

TEST_F(EncoderRules, OddFrameSizesAreFittedToWhatTheEncoderTakes) {
  // Sizes go down to the nearest multiple the encoder takes: 2 both ways for libx264 and libxvid,
  // 2 for the width alone with wmv1 and wmv2, 4 for rv20, 16 for rv10. So rv10 turns 330x250 into
  // 320x240. Where rounding down would reach 0 the smallest multiple is used, as with 1x1 for
  // libx264 and 3x2 for rv20.
  const struct {
    const char* Codec;
    int Width, Height;
    int FitWidth, FitHeight;
  } cases[] = {
      {"libx264", 321, 241, 320, 240}, {"libxvid", 321, 241, 320, 240}, {"wmv2", 321, 241, 320, 241},
      {"wmv1", 177, 99, 176, 99},      {"rv20", 322, 243, 320, 240},    {"rv10", 330, 250, 320, 240},
      {"libx264", 1, 1, 2, 2},         {"rv20", 3, 2, 4, 4},            {"mpeg4", 321, 241, 321, 241},
      {"flv", 321, 241, 321, 241},     {"mpeg1video", 321, 241, 321, 241},
      {"h263", 176, 144, 176, 144},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Codec) + " " + std::to_string(c.Width) + "x" + std::to_string(c.Height));
    if (c.Width != c.FitWidth || c.Height != c.FitHeight) {
      EXPECT_FALSE(VideoEncoderOpens(c.Codec, c.Width, c.Height)) << "the encoder refuses the size itself";
    }
    // FitFrameSize changes its arguments in place, so it works on copies and the row keeps the
    // requested size.
    int w = c.Width, h = c.Height;
    std::string error;
    ASSERT_TRUE(media::FitFrameSize(c.Codec, w, h, error)) << error;
    EXPECT_EQ(w, c.FitWidth);
    EXPECT_EQ(h, c.FitHeight);
    EXPECT_TRUE(VideoEncoderOpens(c.Codec, w, h));
  }
}

TEST_F(EncoderRules, H263TakesOnlyItsFixedSizes) {
  // No rounding here: 176x146 is two rows away from a valid size and is still an error, and the
  // message must list the sizes to choose from.
  for (const auto& [w0, h0] : {std::pair{320, 240}, std::pair{176, 146}, std::pair{640, 480}}) {
    int w = w0, h = h0;
    std::string error;
    EXPECT_FALSE(media::FitFrameSize("h263", w, h, error)) << w0 << "x" << h0;
    EXPECT_NE(error.find("128x96, 176x144, 352x288, 704x576 and 1408x1152"), std::string::npos) << error;
    EXPECT_FALSE(VideoEncoderOpens("h263", w0, h0));
  }
  for (const auto& [w, h] : {std::pair{128, 96}, std::pair{352, 288}, std::pair{704, 576}}) {
    int fw = w, fh = h;
    std::string error;
    EXPECT_TRUE(media::FitFrameSize("h263", fw, fh, error));
    EXPECT_TRUE(VideoEncoderOpens("h263", w, h)) << w << "x" << h;
  }
}

TEST_F(EncoderRules, Mp2BitRatesSnapToTheAllowedOnes) {
  // The nearest allowed rate is taken. 200000 lies 8000 above 192000 and 24000 below 224000, so it
  // becomes 192000; 352000 is halfway between 320000 and 384000 and goes to the lower. The allowed
  // rates depend on the sample rate: at 22050 the top is 160000, at 48000 it is 384000. Requests
  // below the lowest rate rise to it, as 12200 does at 44100.
  const struct {
    int SampleRate;
    int64_t BitRate;
    int64_t Snapped;
  } cases[] = {
      {48000, 448000, 384000}, {48000, 500000, 384000}, {44100, 128000, 128000}, {44100, 127999, 128000},
      {44100, 200000, 192000}, {44100, 352000, 320000}, {44100, 12200, 32000},   {22050, 24000, 24000},
      {22050, 224000, 160000}, {24000, 12200, 16000},   {32000, 64000, 64000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.BitRate) + " at " + std::to_string(c.SampleRate));
    // A rate that snaps to itself is valid, so the refusal is expected just of rows whose rate
    // changes.
    EXPECT_FALSE(c.BitRate != c.Snapped && AudioEncoderOpens("mp2", c.SampleRate, c.BitRate));
    const int64_t snapped = media::SnapAudioBitRate("mp2", c.SampleRate, c.BitRate);
    EXPECT_EQ(snapped, c.Snapped);
    EXPECT_TRUE(AudioEncoderOpens("mp2", c.SampleRate, snapped));
  }
  EXPECT_EQ(media::SnapAudioBitRate("libmp3lame", 44100, 500000), 500000) << "other encoders keep their rate";
  EXPECT_EQ(media::SnapAudioBitRate("mp2", 44100, -1), -1) << "no rate asked, none set";
}

TEST_F(EncoderRules, ReadingAppliesTheRulesToTheResolvedEncoders) {
  media::SourceInfo source;
  source.Width = 321;
  source.Height = 241;
  source.FrameRate = {25, 1};
  source.SampleRate = 44100;
  source.Channels = 2;
  struct Case {
    const char* Text;
    const char* File;
    const char* AudioCodec;
    int64_t AudioBitRate;
    int FrameWidth, FrameHeight;
  };
  // The adjustments use final values. The pal-dvd preset's 448000 becomes 384000 because mp2
  // replaces its audio encoder, and 323x245 from the scale filter, not the 321x241 source, is what
  // libxvid gets as 322x244. Encoders not named in the text come from the container, such as
  // libvorbis for mkv, and an unset rate stays -1.
  const Case cases[] = {
      {" -target pal-dvd -c:a mp2", "/tmp/a.mpg", "mp2", 384000, 720, 576},
      {" -b:a 500k -c:a mp2", "/tmp/a.avi", "mp2", 384000, 321, 241},
      {" -c:v libx264 -b:a 128k", "/tmp/a.mkv", "libvorbis", 128000, 320, 240},
      {" -c:v rv20", "/tmp/a.rm", "ac3", -1, 320, 240},
      {" -c:v wmv2 -c:a wmav2", "/tmp/a.wmv", "wmav2", -1, 320, 241},
      {" -vf \"scale=323:245\" -c:v libxvid", "/tmp/a.avi", "libmp3lame", -1, 322, 244},
      {" -ac 1 -ar 8000 -b:a 12.2k -vf \"scale=176:144\"", "/tmp/a.3gp", "aac", 12200, 176, 144},
  };
  for (const Case& c : cases) {
    media::EncodeSettings s;
    std::string error;
    ASSERT_TRUE(media::ParseOutputOptions(c.Text, c.File, source, s, error)) << c.Text << ": " << error;
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(s.Audio.Codec, c.AudioCodec);
    EXPECT_EQ(s.Audio.BitRate, c.AudioBitRate);
    EXPECT_EQ(s.Video.FrameWidth, c.FrameWidth);
    EXPECT_EQ(s.Video.FrameHeight, c.FrameHeight);
  }
}

TEST_F(EncoderRules, ThreeGppAudioFallsBackToAacOnlyWhereAmrIsMissing) {
  // The fallback is justified by this lookup finding nothing; a build that has the encoder fails
  // here first.
  EXPECT_EQ(av::avcodec_find_encoder(AV_CODEC_ID_AMR_NB), nullptr) << "this build has an AMR-NB encoder after all";
  EXPECT_EQ(media::SubstituteDefaultEncoder("3gp", "amr_nb"), "aac");
  // An empty result means no substitute: both the container and the missing encoder's name have to
  // match.
  EXPECT_EQ(media::SubstituteDefaultEncoder("mp4", "amr_nb"), "");
  EXPECT_EQ(media::SubstituteDefaultEncoder("3gp", "h263"), "");
}

}  // namespace
