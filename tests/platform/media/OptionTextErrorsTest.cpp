// Option texts the encoder must refuse, each with a message that says why.

#include <gtest/gtest.h>

#include "platform/media/AVLib.h"
#include "platform/media/OptionText.h"
#include "tests/support/TestPaths.h"

namespace {

// Gives the option parsers texts they must turn down and checks both the false result and a
// telling part of the error text. The output table runs from word and value errors through unknown
// encoders and formats to filter chains and frame sizes that fail only against this 320x240
// source. Two smaller tests cover the input options and the reuse of one settings object for a
// second text.
media::SourceInfo Source() {
  media::SourceInfo s;
  s.Width = 320;
  s.Height = 240;
  s.FrameRate = {25, 1};
  s.SampleRate = 44100;
  s.Channels = 2;
  return s;
}

class OptionTextErrors : public ::testing::Test {
 protected:
  // The libraries are needed even for refusals, since encoder, muxer and filter names are looked
  // up in them.
  static void SetUpTestSuite() { ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir())) << media::LastLoadError().toStdString(); }
};

TEST_F(OptionTextErrors, BadOutputOptionsAreRefusedWithTheirReason) {
  // A word after an option that takes a value is its argument even with a leading dash, so "-b:a
  // -128k" is a bad value and not an unknown option. The pad row names a real filter but asks for
  // 10x10 around a 320x240 picture. In the last row nothing names h263; it is the 3gp default and
  // its size rule still applies.
  const struct {
    const char* Text;
    const char* File;
    const char* Message;  // part of the error text
  } cases[] = {
      {" -foo 1", "/tmp/a.avi", "Unrecognized option '-foo'"},
      {" -b:v", "/tmp/a.avi", "Missing argument for option '-b:v'"},
      {" -b:v fast", "/tmp/a.avi", "Invalid value 'fast' for option '-b:v'"},
      {" -b:a -128k", "/tmp/a.avi", "Invalid value '-128k' for option '-b:a'"},
      {" -ac 0", "/tmp/a.avi", "Invalid value '0' for option '-ac'"},
      {" -ac 1.5", "/tmp/a.avi", "Invalid value '1.5' for option '-ac'"},
      {" -ar many", "/tmp/a.avi", "Invalid value 'many' for option '-ar'"},
      {" -r 0", "/tmp/a.avi", "Invalid value '0' for option '-r'"},
      {" -aspect wide", "/tmp/a.avi", "Invalid value 'wide' for option '-aspect'"},
      {" -vstrict sloppy", "/tmp/a.avi", "Invalid value 'sloppy' for option '-vstrict'"},
      {" -tag:v DIVX5", "/tmp/a.avi", "Invalid value 'DIVX5' for option '-tag:v'"},
      {" -threads -1", "/tmp/a.avi", "Invalid value '-1' for option '-threads'"},
      {" -vol loud", "/tmp/a.avi", "Invalid value 'loud' for option '-vol'"},
      {" -c:v", "/tmp/a.avi", "Missing argument for option '-c:v'"},
      {" 1200k", "/tmp/a.avi", "Unexpected word '1200k'"},
      {" -vf \"scale=1:2", "/tmp/a.avi", "Unterminated quote"},
      {" -c:v nosuchcodec", "/tmp/a.avi", "Unknown encoder 'nosuchcodec'"},
      {" -c:a nosuchcodec", "/tmp/a.avi", "Unknown encoder 'nosuchcodec'"},
      {" -c:a mpeg4", "/tmp/a.avi", "is not an audio encoder"},
      {" -c:v libmp3lame", "/tmp/a.avi", "is not a video encoder"},
      {" -b:v 1200k", "/tmp/a.nosuchext", "Unable to find a suitable output format for '/tmp/a.nosuchext'"},
      {" -b:v 1200k", "/tmp/noextension", "Unable to find a suitable output format"},
      {" -f nosuchmuxer", "/tmp/a.avi", "'nosuchmuxer' is not a suitable output format"},
      {" -target vcd", "/tmp/a.mpg", "norm"},
      {" -vf nosuchfilter", "/tmp/a.avi", "Invalid video filter chain 'nosuchfilter'"},
      {" -vf \"pad=10:10:0:0:black\"", "/tmp/a.avi", "Invalid video filter chain"},
      {" -vf \"scale=322:242\" -c:v h263", "/tmp/a.avi", "not valid for h263"},
      {" -ac 1 -ar 8000 -vf \"scale=320:240\"", "/tmp/a.3gp", "not valid for h263"},
  };
  for (const auto& c : cases) {
    media::EncodeSettings s;
    std::string error;
    media::SourceInfo source = Source();
    // At the usual 25 frames a second "vcd" would resolve to PAL. 30/1 matches no norm, as NTSC is
    // 30000/1001. The source is built anew in each round, so the change does not reach later rows.
    if (std::string(c.Text).find("-target vcd") != std::string::npos) source.FrameRate = {30, 1};
    EXPECT_FALSE(media::ParseOutputOptions(c.Text, c.File, source, s, error)) << c.Text;
    EXPECT_NE(error.find(c.Message), std::string::npos) << c.Text << " gave: " << error;
  }
}

TEST_F(OptionTextErrors, InputOptionsTakeOnlyAKnownForcedFormat) {
  // Format is compared just for accepted texts; for the others it is a placeholder and a non-empty
  // error is what counts. An empty text is valid and forces no format.
  const struct {
    const char* Text;
    bool Ok;
    const char* Format;
  } cases[] = {
      {"", true, ""},
      {" -f avi", true, "avi"},
      {" -f mpeg", true, "mpeg"},
      {" -f nosuchdemuxer", false, ""},
      {" -f", false, ""},
      {" -ss 10", false, ""},
  };
  for (const auto& c : cases) {
    media::InputSettings in;
    std::string error;
    EXPECT_EQ(media::ParseInputOptions(c.Text, in, error), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(in.ForcedFormat, c.Format) << c.Text;
    } else {
      EXPECT_FALSE(error.empty()) << c.Text;
    }
  }
}

TEST_F(OptionTextErrors, ASecondReadingStartsFromFreshSettings) {
  media::EncodeSettings s;
  std::string error;
  // The first text fills fields that the second does not mention, so anything left over would show
  // below: the target, the subtitle switch, the preset's 720 width and its packet size.
  ASSERT_TRUE(media::ParseOutputOptions(" -target pal-dvd -sn", "/tmp/a.mpg", Source(), s, error)) << error;
  ASSERT_TRUE(media::ParseOutputOptions(" -b:v 800k", "/tmp/b.avi", Source(), s, error)) << error;
  EXPECT_EQ(s.Target, "");
  EXPECT_FALSE(s.NoSubtitles);
  // 0 is the unset width and -1 the unset packet size.
  EXPECT_EQ(s.Video.Width, 0);
  EXPECT_EQ(s.Mux.Format, "avi");
  EXPECT_EQ(s.Mux.PacketSize, -1);
  EXPECT_EQ(s.Video.BitRate, 800000);
}

}  // namespace
