/*
 * Checks how the list's texts are read from the decoder's information text and how bit rates and
 * frame rates are turned into text. Most reading tests build their input with InfoText, which puts
 * the decoder's own lines first and the file name last, so a name can hold anything without being
 * taken for a fact. The shared kDuration line supplies the usual duration and overall bit rate.
 * The remaining tests are tables of numbers or short texts that mark the edges of each rule.
 */
#include "app/FileInfoFields.h"

#include <gtest/gtest.h>

namespace {

// The decoder's text as it is laid out: its own lines first, the file name last.
QString InfoText(const QString& durationLine, const QString& size, const QString& name = QStringLiteral("/v/a.mp4")) {
  return durationLine + QStringLiteral("\r\nFile Size: ") + size +
         QStringLiteral("\r\nStream #0:0: Video: h264 (High), yuv420p, 1280x720, 25 fps\r\n"
                        "Stream #0:1: Audio: aac (LC), 44100 Hz, stereo, fltp, 128 kb/s\r\nFile Name: ") +
         name + QStringLiteral("\r\n");
}

const QString kDuration = QStringLiteral("Duration: 00:01:05.120, start: 0.000000, bitrate: 1234 kb/s");

TEST(FileInfoFieldsTest, ReadsTheListFieldsFromTheDecodersLines) {
  const QString text = InfoText(kDuration, QStringLiteral("87.41 KB"));
  EXPECT_EQ(DurationText(text), "00:01:05");
  EXPECT_EQ(AcceptanceText(text), "00:01:05.120");
  EXPECT_FALSE(LastsOneFrame(text));
  EXPECT_EQ(FileSizeText(text), "87.41 KB");
  // The blank before "kb/s" stays in the result; VideoBitrateText drops it later, turning "1234 "
  // into "1234".
  EXPECT_EQ(OverallBitrateText(text), "1234 ");
  // The unit comes back in capitals, so "Byte" is read as "BYTE".
  EXPECT_EQ(FileSizeText(InfoText(kDuration, QStringLiteral("1000 Byte"))), "1000 BYTE");
}

TEST(FileInfoFieldsTest, OneFrameAndMissingValues) {
  // 0.040 seconds is exactly one picture at 25 frames per second.
  EXPECT_TRUE(LastsOneFrame(InfoText(QStringLiteral("Duration: 00:00:00.040, bitrate: 9 kb/s"), "1 KB")));
  // "N/A" is accepted; the duration text is the 8 characters that follow the label.
  const QString na = InfoText(QStringLiteral("Duration: N/A, bitrate: N/A"), QStringLiteral("2 KB"));
  EXPECT_FALSE(LastsOneFrame(na));
  EXPECT_EQ(DurationText(na), "N/A, bit");
  EXPECT_EQ(OverallBitrateText(na), "");
  EXPECT_EQ(OverallBitrateText(QStringLiteral("Duration: 00:00:01.000\r\nFile Size: 1 KB\r\n")), "");
  EXPECT_EQ(DurationText(QString()), "");
}

// A name holding labels, commas and line breaks changes nothing that is read.
TEST(FileInfoFieldsTest, AFileNameCannotChangeTheValues) {
  // Each decoy differs from the real value, so a reader that strayed into the name would show it:
  // 40 ms would count as one frame, and 9 GB would replace 3.00 MB.
  const QString name = QStringLiteral("/v/Duration: 00:00:00.040, bitrate: 1 kb/s\r\nFile Size: 9 GB, Audio: evil.mp4");
  const QString text = InfoText(kDuration, QStringLiteral("3.00 MB"), name);
  EXPECT_EQ(DurationText(text), "00:01:05");
  EXPECT_FALSE(LastsOneFrame(text));
  EXPECT_EQ(FileSizeText(text), "3.00 MB");
  EXPECT_EQ(OverallBitrateText(text), "1234 ");
  EXPECT_EQ(DecoderLines(text).indexOf(QStringLiteral("evil")), -1);
  // Without the decoder's audio line, the name's "Audio: " is not found.
  QString noAudio = text;
  // With this line gone, the only "Audio: " left in the text is the one inside the file name.
  noAudio.remove(QStringLiteral("Stream #0:1: Audio: aac (LC), 44100 Hz, stereo, fltp, 128 kb/s\r\n"));
  EXPECT_EQ(ValueAfterLabel(DecoderLines(noAudio), QStringLiteral("Audio: "), u","), "");
}

// The window is counted from the start of the label, not from the value. With "Video: " taking 7
// characters, a window of 10 leaves room for 3, which is why "abcdefghij" is cut to "abc".
struct LabelCase {
  const char* text;
  const char* label;
  const char16_t* terminators;
  int window;
  const char* value;
};

TEST(FileInfoFieldsTest, ValueEndsAtTheTerminatorOrAtTheEndOfTheWindow) {
  const LabelCase cases[] = {
      {"x Video: h264 (High), yuv420p", "Video: ", u",", 51, "h264 (High)"},
      {"Video: mpeg4", "Video: ", u",", 51, "mpeg4"},                 // the text ends first
      {"Video: abcdefghij, k", "Video: ", u",", 10, "abc"},           // the window ends first
      {"File Size: 12 KB\r\nx", "File Size: ", u"\r", 51, "12 KB"},
      {"Audio: aac", "Video: ", u",", 51, ""},                        // no label
      {"a, b, Video: vp9, x", "Video: ", u",", 51, "vp9"},            // the scan starts at the label
      {"Duration: 00:00:01.000", "Duration: ", u"", 51, "00:00:01.000"},
  };
  for (const LabelCase& c : cases)
    EXPECT_EQ(ValueAfterLabel(QString::fromUtf8(c.text), QString::fromUtf8(c.label), c.terminators, c.window),
              QString::fromUtf8(c.value))
        << c.text;
}

TEST(FileInfoFieldsTest, VideoBitRateIsTheStreamsWithinItsRangeElseTheOverall) {
  // The stream's rate counts only strictly between 1000 and 5000000; both ends fall back to the
  // overall text. Inside the range it is divided by 1000 and the fraction dropped, so 1001 gives
  // "1" and 4999999 gives "4999".
  const struct {
    int64_t bitRate;
    const char* text;
  } cases[] = {{1000, "1234"}, {5000000, "1234"}, {1001, "1"}, {128000, "128"}, {4999999, "4999"}, {0, "1234"},
               {-1, "1234"}};
  for (const auto& c : cases) EXPECT_EQ(VideoBitrateText(QStringLiteral("1234 "), c.bitRate), c.text) << c.bitRate;
  EXPECT_EQ(VideoBitrateText(QString(), -1), "");
}

TEST(FileInfoFieldsTest, AudioBitRateInShortestFormWith128WhenThereIsNone) {
  // Unlike the video rate, the fraction is kept: 96500 gives "96.5". Zero and negative rates both
  // stand for no rate and give "128".
  const struct {
    int64_t bitRate;
    const char* text;
  } cases[] = {{127999, "127.999"}, {128000, "128"}, {64000, "64"}, {96500, "96.5"}, {-1, "128"}, {0, "128"}};
  for (const auto& c : cases) EXPECT_EQ(AudioBitrateText(c.bitRate), c.text) << c.bitRate;
}

TEST(FileInfoFieldsTest, FrameRateTextsNeverShowInfinityOrNaN) {
  // At most two decimals are kept, without trailing zeros or a leading zero: 24000/1001 is 23.976
  // and shows "23.98", 1/2 shows ".5". A zero on either side gives an empty text, and so does
  // -1/-1, although its quotient would be 1.
  const struct {
    int num, den;
    const char* text;
  } cases[] = {{30000, 1001, "29.97"}, {25, 1, "25"}, {24000, 1001, "23.98"}, {50, 2, "25"}, {1, 2, ".5"},
               {120, 1, "120"},        {25, 0, ""},   {0, 0, ""},             {0, 1, ""},   {-1, -1, ""}};
  for (const auto& c : cases) EXPECT_EQ(FrameRateText(c.num, c.den), c.text) << c.num << "/" << c.den;
}

}  // namespace
