// "-target" presets: their values, the norm, and their place among the options.

#include <gtest/gtest.h>

#include "platform/media/OptionText.h"
#include "platform/media/TargetPresets.h"

namespace {

using media::EncodeSettings;
using media::Rational;
using media::SourceInfo;

// Runs option words through media::ApplyOutputOptions alone and inspects what a -target preset
// stores. The helpers build a source with a chosen frame rate and turn a text into settings, first
// splitting it and then applying the words in order. No output file is involved and no library is
// loaded, so formats and encoders not given by an option or preset stay empty. The tests cover the
// preset values, the choice of norm, the refusals and the effect of option order.
SourceInfo SourceAt(Rational rate) {
  SourceInfo s;
  s.Width = 640;
  s.Height = 480;
  s.FrameRate = rate;
  s.SampleRate = 44100;
  s.Channels = 2;
  return s;
}

// Uses EXPECT because ASSERT cannot return from a function with a result; after a failure the
// caller still gets the settings as they stand. The default source runs at 25 frames a second, so
// a target without a prefix would resolve to PAL.
EncodeSettings Apply(const std::string& text, const SourceInfo& source = SourceAt({25, 1})) {
  std::vector<std::string> words;
  std::string error;
  EncodeSettings s;
  EXPECT_TRUE(media::SplitOptionText(text, words, error)) << error;
  EXPECT_TRUE(media::ApplyOutputOptions(words, source, s, error)) << text << ": " << error;
  return s;
}

TEST(TargetPresets, VcdAndDvdSetTheConvertersValues) {
  const EncodeSettings vcd = Apply("-target pal-vcd");
  EXPECT_EQ(vcd.Mux.Format, "vcd");
  EXPECT_EQ(vcd.Video.Codec, "mpeg1video");
  EXPECT_EQ(vcd.Audio.Codec, "mp2");
  EXPECT_EQ(vcd.Video.Width, 352);
  EXPECT_EQ(vcd.Video.Height, 288);
  EXPECT_EQ(vcd.Video.FrameRate, (Rational{25, 1}));
  EXPECT_EQ(vcd.Video.Gop, 15);
  EXPECT_EQ(vcd.Video.BitRate, 1150000);
  // Minimum, maximum and target rate are equal, which holds the VCD stream at a constant rate. The
  // DVD preset below instead leaves room from 0 up to 9000000.
  EXPECT_EQ(vcd.Video.MinRate, 1150000);
  EXPECT_EQ(vcd.Video.MaxRate, 1150000);
  EXPECT_EQ(vcd.Video.BufSize, 327680);
  // Empty means the VCD preset asks for no pixel format, unlike the DVD one.
  EXPECT_EQ(vcd.Video.PixelFormat, "");
  EXPECT_EQ(vcd.Audio.BitRate, 224000);
  EXPECT_EQ(vcd.Audio.SampleRate, 44100);
  EXPECT_EQ(vcd.Audio.Channels, 2);
  EXPECT_EQ(vcd.Mux.PacketSize, 2324);
  EXPECT_EQ(vcd.Mux.MuxRate, 1411200);
  EXPECT_EQ(vcd.Mux.Preload, 440000);

  const EncodeSettings dvd = Apply("-target ntsc-dvd");
  EXPECT_EQ(dvd.Mux.Format, "dvd");
  EXPECT_EQ(dvd.Video.Codec, "mpeg2video");
  EXPECT_EQ(dvd.Audio.Codec, "ac3");
  EXPECT_EQ(dvd.Video.Width, 720);
  EXPECT_EQ(dvd.Video.Height, 480);
  EXPECT_EQ(dvd.Video.FrameRate, (Rational{30000, 1001}));
  EXPECT_EQ(dvd.Video.Gop, 18);
  EXPECT_EQ(dvd.Video.PixelFormat, "yuv420p");
  EXPECT_EQ(dvd.Video.BitRate, 6000000);
  EXPECT_EQ(dvd.Video.MaxRate, 9000000);
  EXPECT_EQ(dvd.Video.MinRate, 0);
  EXPECT_EQ(dvd.Video.BufSize, 1835008);
  EXPECT_EQ(dvd.Audio.BitRate, 448000);
  EXPECT_EQ(dvd.Audio.SampleRate, 48000);
  EXPECT_EQ(dvd.Audio.Channels, -1) << "the DVD preset keeps the channel count";
  EXPECT_EQ(dvd.Mux.PacketSize, 2048);
  EXPECT_EQ(dvd.Mux.MuxRate, 10080000);
  EXPECT_EQ(dvd.Mux.Preload, -1);
}

TEST(TargetPresets, NormComesFromThePrefixOrTheSourceRate) {
  // A prefix beats the source: pal-dvd stays PAL for a 30000/1001 source. Without one, 25 gives
  // PAL, and both 30000/1001 and 24000/1001 give NTSC, so film is reached by its prefix alone.
  // 50/2 counts as 25, so rates are compared by value and not term by term.
  const struct {
    const char* Target;
    Rational SourceRate;
    const char* Resolved;
    int Width, Height;
    Rational Rate;
    int Gop;
  } cases[] = {
      {"pal-dvd", {30000, 1001}, "pal-dvd", 720, 576, {25, 1}, 15},
      {"ntsc-vcd", {25, 1}, "ntsc-vcd", 352, 240, {30000, 1001}, 18},
      {"film-dvd", {25, 1}, "film-dvd", 720, 480, {24000, 1001}, 18},
      {"dvd", {25, 1}, "pal-dvd", 720, 576, {25, 1}, 15},
      {"vcd", {30000, 1001}, "ntsc-vcd", 352, 240, {30000, 1001}, 18},
      {"vcd", {24000, 1001}, "ntsc-vcd", 352, 240, {30000, 1001}, 18},
      {"dvd", {50, 2}, "pal-dvd", 720, 576, {25, 1}, 15},
  };
  for (const auto& c : cases) {
    const EncodeSettings s = Apply(std::string("-target ") + c.Target, SourceAt(c.SourceRate));
    SCOPED_TRACE(std::string(c.Target) + " from " + std::to_string(c.SourceRate.Num) + "/" +
                 std::to_string(c.SourceRate.Den));
    // Target stores the resolved name, so a plain "dvd" is read back with its norm in front.
    EXPECT_EQ(s.Target, c.Resolved);
    EXPECT_EQ(s.Video.Width, c.Width);
    EXPECT_EQ(s.Video.Height, c.Height);
    EXPECT_EQ(s.Video.FrameRate, c.Rate);
    EXPECT_EQ(s.Video.Gop, c.Gop);
  }
}

TEST(TargetPresets, UnknownNormOrPresetIsAnError) {
  // A rate of 30/1 is not taken for NTSC, and 0/0 is an unknown rate. The last row's source could
  // not supply a norm either, yet the complaint must be about the name: prefixes are
  // case-sensitive, so "PAL-vcd" is unknown as a whole. "pal-" leaves no preset name after the
  // prefix.
  const struct {
    const char* Target;
    Rational SourceRate;
    const char* Message;
  } cases[] = {
      {"vcd", {30, 1}, "norm"},
      {"dvd", {15, 1}, "norm"},
      {"dvd", {0, 0}, "norm"},
      {"pal-svcd", {25, 1}, "Unknown target"},
      {"pal-", {25, 1}, "Unknown target"},
      {"PAL-vcd", {30, 1}, "Unknown target"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"-target", c.Target};
    EncodeSettings s;
    std::string error;
    EXPECT_FALSE(media::ApplyOutputOptions(words, SourceAt(c.SourceRate), s, error)) << c.Target;
    EXPECT_NE(error.find(c.Message), std::string::npos) << c.Target << ": " << error;
  }
}

TEST(TargetPresets, LaterOptionsReplaceEarlierOnesAndThePresetsValues) {
  // Words apply from left to right and a preset writes its values at its own place, so it
  // overrides what stands before it and yields to what follows. It touches just the fields it
  // defines: in the last row the DVD preset replaces the rates and encoders but sets no channel
  // count, so the 2 from pal-vcd remains. The row without a target shows the unset values: -1, 0/0
  // and empty names.
  const struct {
    const char* Text;
    int64_t VideoBitRate;
    int64_t AudioBitRate;
    int Channels;
    Rational Rate;
    const char* VideoCodec;
    const char* AudioCodec;
  } cases[] = {
      {"-b:v 1200k -b:a 128k -target pal-vcd", 1150000, 224000, 2, {25, 1}, "mpeg1video", "mp2"},
      {"-target pal-vcd -b:v 900k -b:a 192k", 900000, 192000, 2, {25, 1}, "mpeg1video", "mp2"},
      {"-ac 1 -r 10 -target pal-vcd", 1150000, 224000, 2, {25, 1}, "mpeg1video", "mp2"},
      {"-target pal-vcd -ac 1 -r 29.97", 1150000, 224000, 1, {2997, 100}, "mpeg1video", "mp2"},
      {"-target pal-dvd -c:v mpeg1video -c:a mp2", 6000000, 448000, -1, {25, 1}, "mpeg1video", "mp2"},
      {"-c:v mpeg4 -target pal-dvd", 6000000, 448000, -1, {25, 1}, "mpeg2video", "ac3"},
      {"-b:a 128k -b:a 12.2k", -1, 12200, -1, {}, "", ""},
      {"-target pal-vcd -target ntsc-dvd", 6000000, 448000, 2, {30000, 1001}, "mpeg2video", "ac3"},
  };
  for (const auto& c : cases) {
    const EncodeSettings s = Apply(c.Text);
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(s.Video.BitRate, c.VideoBitRate);
    EXPECT_EQ(s.Audio.BitRate, c.AudioBitRate);
    EXPECT_EQ(s.Audio.Channels, c.Channels);
    EXPECT_EQ(s.Video.FrameRate, c.Rate);
    EXPECT_EQ(s.Video.Codec, c.VideoCodec);
    EXPECT_EQ(s.Audio.Codec, c.AudioCodec);
  }
  const EncodeSettings kept = Apply("-target pal-vcd -b:v 900k");
  EXPECT_EQ(kept.Video.MaxRate, 1150000) << "replacing the bit rate leaves the preset's rate control";
}

}  // namespace
