// The file-information text, read the way the file list and the information
// window read it: a label's first occurrence, its value up to a terminator
// found within 51 characters of the label.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include "platform/media/AVFunctions.h"
#include "platform/media/AVLib.h"
#include "platform/media/FFDecoder.h"
#include "platform/media/FFDecoderInfoText.h"
#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/support/TestPaths.h"

namespace {

// The value after `label` (skipping `skip` characters from the label's start),
// ended by any of `terminators` within `window` characters of the label, else
// by the end of that window.
QString ValueAfter(const QString& text, const QString& label, int skip, const QString& terminators,
                   int window = 51) {
  // Only the first occurrence counts, so the real fields must come before any text that could
  // contain the same label, such as the file name.
  const int at = text.indexOf(label);
  if (at < 0) return {};
  // The window is counted from the start of the label, not of the value: "bitrate: " uses 9 of the
  // 51 characters and leaves 42.
  int end = std::min<int>(at + window, text.size());
  for (int i = at; i < end; ++i) {
    if (terminators.contains(text[i])) {
      end = i;
      break;
    }
  }
  // In "File Size: 10 Byte\r" the label starts at 0, the terminator is at 18 and skip is 11, which
  // leaves the 7 characters "10 Byte". The max() gives an empty value when a terminator comes
  // before the skipped part ends.
  return text.mid(at + skip, std::max(0, end - at - skip));
}

class FFDecoderInfoText : public ::testing::Test {
 protected:
  // Runs once for the whole suite, which is enough because the libraries stay loaded for the life
  // of the process.
  static void SetUpTestSuite() { ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir())) << media::LastLoadError().toStdString(); }

  QString MakeClip(const QString& name, const clips::ClipRecipe& recipe) {
    const QString path = dir_.filePath(name);
    EXPECT_EQ(clips::WriteClip(path.toStdString(), recipe), "") << name.toStdString();
    return path;
  }

  QTemporaryDir dir_;
};

// The next unit starts above 1024 of the one before, not at it: 1024 stays in bytes and 1048576
// reads as 1024.00 KB, while one byte more moves to the larger unit.
TEST(FileInfoFormats, FileSizesUseBytesThenTwoDecimalUnits) {
  const struct {
    int64_t Bytes;
    const char* Text;
  } cases[] = {
      {0, "0 Byte"},           {1024, "1024 Byte"},          {1025, "1.00 KB"},
      {1536, "1.50 KB"},       {1048576, "1024.00 KB"},      {1048577, "1.00 MB"},
      {1073741824, "1024.00 MB"}, {1073741825, "1.00 GB"},   {5368709120, "5.00 GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(media::FormatFileSize(c.Bytes), QString::fromLatin1(c.Text)) << c.Bytes;
}

TEST(FileInfoFormats, NumbersKeepADecimalPointInAnyLocale) {
  // A default-constructed QLocale is the current default. It is kept because setDefault() acts on
  // the whole process and would otherwise leak into later tests.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QString size = media::FormatFileSize(1536);
  // A zeroed context has no streams, so the general lines can be tested without opening a file.
  AVFormatContext format{};
  format.duration = 1500000;
  format.start_time = 250000;
  format.bit_rate = 2500000;
  const QString text = media::BuildFileInfoText(&format, QStringLiteral("a"), 5000000);
  // The default is put back before the first check. The German one would write 1,50 and 4,77 if
  // the formatting followed it; 5000000 / 1048576 is 4.77.
  QLocale::setDefault(previous);
  EXPECT_EQ(size, QStringLiteral("1.50 KB"));
  EXPECT_TRUE(text.startsWith(QStringLiteral("Duration: 00:00:01.500, start: 0.250000, bitrate: 2500 kb/s\r\n")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("File Size: 4.77 MB\r\n"))) << text.toStdString();
}

// Rounds to the nearest millisecond with halves going up: 1499 gives 1 ms and 1500 gives 2.
// Rounding carries over, so 59.999999 seconds become a full minute, and hours go past 24 instead
// of starting again. Negative values read as N/A.
TEST(FileInfoFormats, DurationsToTheMillisecondWithUnwrappedHours) {
  const struct {
    int64_t Microseconds;
    const char* Text;
  } cases[] = {
      {0, "00:00:00.000"},         {40000, "00:00:00.040"},       {1499, "00:00:00.001"},
      {1500, "00:00:00.002"},      {3723004000, "01:02:03.004"},  {90000000000, "25:00:00.000"},
      {59999999, "00:01:00.000"},  {-1, "N/A"},
      // A file may claim a length at the end of the range: rounding stays in it.
      {INT64_MAX, "2562047788:00:54.776"}, {INT64_MAX - 308, "2562047788:00:54.775"},
      {INT64_MIN, "N/A"},
  };
  // Adding 500 before dividing would overflow at INT64_MAX. Its last digits are 775807, which
  // round up to 776; 308 less ends in 775499 and rounds down to 775.
  for (const auto& c : cases) EXPECT_EQ(media::FormatDuration(c.Microseconds), QString::fromLatin1(c.Text)) << c.Microseconds;
}

TEST(FileInfoFormats, UnknownDurationAndRateReadAsNotAvailable) {
  AVFormatContext format{};
  format.duration = AV_NOPTS_VALUE;
  format.start_time = AV_NOPTS_VALUE;
  const QString text = media::BuildFileInfoText(&format, QStringLiteral("/v/a.ts"), 10);
  // An unknown start time drops the whole start part, while an unknown duration or a bit rate of 0
  // is still listed as N/A.
  EXPECT_EQ(text, QStringLiteral("Duration: N/A, bitrate: N/A\r\nFile Size: 10 Byte\r\nFile Name: /v/a.ts\r\n"));
  format.start_time = -1500000;
  format.duration = 2000000;
  // The rate is cut to whole kilobits, not rounded: 1234567 / 1000 gives 1234.
  format.bit_rate = 1234567;
  EXPECT_TRUE(media::BuildFileInfoText(&format, QStringLiteral("a"), 10)
                  .startsWith(QStringLiteral("Duration: 00:00:02.000, start: -1.500000, bitrate: 1234 kb/s\r\n")));
}

TEST_F(FFDecoderInfoText, TheFieldsTheProgramReadsAreWhereItLooks) {
  clips::ClipRecipe recipe;
  recipe.FrameCount = 50;
  const QString path = MakeClip(QStringLiteral("clip.mp4"), recipe);
  media::TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(path));
  const QString text = d.FileInfoText();

  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
  // Equal counts mean that no line feed stands without a carriage return before it.
  EXPECT_EQ(text.count(QLatin1Char('\n')), text.count(QStringLiteral("\r\n"))) << "every line ends with CR LF";
  // The skip of 10 covers the label and one space. With no terminators the whole window comes
  // back, and left() then cuts out the part of fixed width.
  EXPECT_EQ(ValueAfter(text, QStringLiteral("Duration:"), 10, {}).left(8), QStringLiteral("00:00:02"));
  EXPECT_EQ(ValueAfter(text, QStringLiteral("Duration:"), 10, {}).left(12),
            media::FormatDuration(d.GetFileInfo().Duration));
  EXPECT_EQ(ValueAfter(text, QStringLiteral("File Size:"), 11, QStringLiteral("\r")),
            media::FormatFileSize(QFileInfo(path).size()));
  const QString rate = ValueAfter(text, QStringLiteral("bitrate: "), 9, QStringLiteral("\r"));
  ASSERT_TRUE(rate.endsWith(QStringLiteral(" kb/s"))) << rate.toStdString();
  bool number = false;
  // Taking off the last four characters removes "kb/s", and trimmed() removes the space before it.
  EXPECT_EQ(rate.chopped(4).trimmed().toLongLong(&number), d.GetFileInfo().BitRate / 1000);
  EXPECT_TRUE(number);
  // The codec name may be followed by more words before the comma, so only the first word is
  // compared.
  EXPECT_EQ(ValueAfter(text, QStringLiteral("Video: "), 7, QStringLiteral(",")).section(QLatin1Char(' '), 0, 0),
            QStringLiteral("mpeg4"));
  EXPECT_EQ(ValueAfter(text, QStringLiteral("Audio: "), 7, QStringLiteral(",")).section(QLatin1Char(' '), 0, 0),
            QStringLiteral("aac"));
  // A path can be longer than the usual 51 characters, hence the window of 256. The comma also
  // ends the value, so this path must not contain one.
  EXPECT_EQ(ValueAfter(text, QStringLiteral("File Name: "), 11, QStringLiteral(",\r"), 256), path);
  EXPECT_TRUE(text.contains(QStringLiteral(", start: 0.000000, bitrate: "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("320x240"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("25 fps"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("44100 Hz, stereo"))) << text.toStdString();
}

// At 25 pictures per second one picture lasts 1/25 s, or 40 ms. The three containers must agree on
// this although they store their timing differently.
TEST_F(FFDecoderInfoText, AOneFrameFileReadsAsFortyMilliseconds) {
  clips::ClipRecipe recipe;
  recipe.FrameCount = 1;
  recipe.WithAudio = false;
  for (const char* name : {"one.mp4", "one.avi", "one.mkv"}) {
    media::TFFDecoder d;
    ASSERT_TRUE(d.LoadFile(MakeClip(QString::fromLatin1(name), recipe))) << name;
    EXPECT_EQ(ValueAfter(d.FileInfoText(), QStringLiteral("Duration:"), 10, {}).left(12), QStringLiteral("00:00:00.040"))
        << name << "\n" << d.FileInfoText().toStdString();
  }
}

TEST_F(FFDecoderInfoText, NeitherTheFileNameNorTheFilesTagsCanForgeAField) {
  clips::ClipRecipe recipe;
  recipe.WithAudio = false;
  // The title imitates several fields and even contains a line break, so copying it into the text
  // would create lines that look real.
  recipe.Title = "Duration: 00:00:00.040, bitrate: 1 kb/s\r\nAudio: forged, File Size: 1 Byte";
  const QString path = MakeClip(QStringLiteral("Duration: 00:00:00.040, bitrate: 7 kbps File Size: 1 Byte.mp4"), recipe);
  media::TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(path));
  const QString text = d.FileInfoText();
  EXPECT_FALSE(text.contains(QStringLiteral("forged"))) << "container tags stay out of the text";
  // The clip has no sound, so an Audio label could only come from the title.
  EXPECT_FALSE(text.contains(QStringLiteral("Audio: "))) << text.toStdString();
  // The file name also contains "Duration:" with 40 ms. Getting one second back shows that the
  // real field stands ahead of the name.
  EXPECT_EQ(ValueAfter(text, QStringLiteral("Duration:"), 10, {}).left(12), QStringLiteral("00:00:01.000"));
  EXPECT_EQ(ValueAfter(text, QStringLiteral("File Size:"), 11, QStringLiteral("\r")),
            media::FormatFileSize(QFileInfo(path).size()));
  EXPECT_EQ(ValueAfter(text, QStringLiteral("bitrate: "), 9, QStringLiteral("\r")),
            QStringLiteral("%1 kb/s").arg(d.GetFileInfo().BitRate / 1000));
  // This file name contains a comma, so only the carriage return may end the value here.
  EXPECT_EQ(ValueAfter(text, QStringLiteral("File Name: "), 11, QStringLiteral("\r"), 256), path);
}

}  // namespace
