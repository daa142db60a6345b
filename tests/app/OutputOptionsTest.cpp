// The option text and output name that the profile gives for one source,
// built without a window; cases are the profiles users pick most and the
// format rules that override their choices.

#include <QLocale>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/OutputOptions.h"

namespace {

// These texts go to WithFormat exactly as written, with the spacing between the name and the
// bracket as part of them.
const char* const kAvi = "AVI  (*.avi) Audio Video Interleaved";
const char* const kMpg = "MPG (*.mpg) Moving Pictures Experts Group";
const char* const kMp4 = "MP4  (*.mp4) Optimized for portable device";
const char* const kWmv = "WMV  (*.wmv) Windows media video";
const char* const kMkv = "MKV  (*.mkv) Matroska video";
const char* const kMov = "MOV  (*.mov) Apple QuickTime format";
const char* const kRm = "RM   (*.rm) RealMedia";
const char* const k3gp = "3GP  (*.3gp) 3GPP file format";
const char* const kFlv = "FLV  (*.flv) Flash Video";
const char* const kVcd = "VCD  (*.mpg) Video compact disc";
// The text names *.vob, but the output names expected for this format end in .mpg, for example
// "_(new)_pal_dvd.mpg".
const char* const kDvd = "DVD  (*.vob) Video object";

// One profile and source with the exact option text they must give. The text is compared whole, so
// the order of the options and the number of blanks count as well.
struct Case {
  const char* name;
  const char* format;  // nullptr: the design profile, no format change
  std::function<void(TOutputProfile&)> change;
  int width, height;
  const char* expected;
  const char* nameEnd;  // end of the output name; nullptr: "_(new)" + the format's extension
  // The source's own rates, kept as text so that a case can pass an empty or unreadable one. The
  // audio rate comes first here but second in Source(), and a case that sets only the video rate
  // must still spell out "128" before it.
  const char* audioRate = "128";
  const char* videoRate = "1200";
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A fixed environment, so the expected texts do not depend on the machine that runs the test. Two
// processors give "-threads 2" after libx264, and the encoder name gives "-c:a aac". FileExists
// answers no for every path, so no file on the disk can influence the output name.
TBuildEnvironment TwoProcessorsWithoutFaac() {
  TBuildEnvironment env;
  env.Processors = 2;
  env.AacEncoder = QStringLiteral("aac");
  env.FileExists = [](const QString&) { return false; };
  return env;
}

// The default rates are the 1200k and 128k seen in most expected texts. The stem of the path,
// "holiday", must come back in the output name.
TSourceValues Source(int width, int height, const char* videoRate = "1200", const char* audioRate = "128") {
  TSourceValues s;
  s.Path = QStringLiteral("/videos/holiday.mkv");
  s.VideoBitrate = QString::fromLatin1(videoRate);
  s.AudioBitrate = QString::fromLatin1(audioRate);
  s.Width = width;
  s.Height = height;
  return s;
}

// Builds the options in the order a user would choose them: the format first, then the case's own
// changes on top.
media::TOutputOptions BuildFor(const Case& c) {
  TOutputProfile p;
  // Must come before the change. WithFormat loads encoders, norm and frame size of its own, so a
  // norm such as PAL set earlier would be replaced.
  if (c.format) p = WithFormat(p, QString::fromLatin1(c.format));
  p.Folder = QStringLiteral("/out");
  if (c.change) c.change(p);
  // Starts empty for each case, so a name given out in one case cannot alter the name in another.
  std::set<QString> taken;
  return BuildOutputOptions(p, Source(c.width, c.height, c.videoRate, c.audioRate), TwoProcessorsWithoutFaac(), taken);
}

class OptionTextOf : public ::testing::TestWithParam<Case> {};

TEST_P(OptionTextOf, ProfileAndSourceGiveTheFormatsOptions) {
  const Case& c = GetParam();
  const media::TOutputOptions out = BuildFor(c);
  EXPECT_EQ(out.Options.toStdString(), c.expected);
  // The text opens with a blank, so it can be appended to other text without a separator.
  EXPECT_TRUE(out.Options.startsWith(QLatin1Char(' ')));
  EXPECT_TRUE(out.VideoInputHook);
  EXPECT_EQ(out.VideoHookBitsPixel, 32);
  // A case with a null nameEnd skips this check; its name is then checked only for the folder and
  // the stem below.
  if (c.nameEnd) {
    EXPECT_TRUE(out.FileName.endsWith(QLatin1String(c.nameEnd))) << out.FileName.toStdString();
  }
  EXPECT_TRUE(out.FileName.startsWith(QLatin1String("/out/holiday_(new)"))) << out.FileName.toStdString();
}

// Chosen rates come before the source's, and an audio rate from the source is rounded and held to
// 500: "127.999" gives 128k, "640" gives 500k and "n/a" also gives 500k. A video rate that is
// empty or no number, such as "12O0" with a letter O, drops -b:v altogether. In the 3GP case a 320
// x 240 source needs about 261.8 lines for the shape 176:144, and the expected bars are 10 lines
// above and below, 260 in all.
INSTANTIATE_TEST_SUITE_P(
    Profiles, OptionTextOf,
    ::testing::Values(
        Case{"DefaultAvi", nullptr, {}, 640, 480,
             " -b:v 1200k -b:a 128k -ac 2 -c:a libmp3lame -c:v mpeg4 -tag:v DIVX -vstrict unofficial",
             "_(new).avi"},
        Case{"Mp4H264OnTwoProcessors", kMp4, [](TOutputProfile& p) { p.VideoEncoder = "H264"; }, 640, 480,
             " -b:v 1200k -b:a 128k -ac 2 -c:a aac -astrict experimental -c:v libx264 -threads 2", "_(new).mp4"},
        Case{"Mp4WithMp3StillAac", kMp4, [](TOutputProfile& p) { p.AudioEncoder = "MP3"; }, 640, 480,
             " -b:v 1200k -b:a 128k -ac 2 -c:a aac -astrict experimental -c:v mpeg4", nullptr},
        Case{"VcdPal", kVcd, [](TOutputProfile& p) { p.Norm = "PAL"; }, 640, 480,
             " -b:v 1200k -b:a 128k -target pal-vcd -ac 2 -aspect 1.22222222222222"
             " -vf \"pad=352:312:0:12:black,scale=352:288\"",
             "_(new)_pal_vcd.mpg"},
        Case{"VcdPalIgnoresAFrameSizeChoice", kVcd,
             [](TOutputProfile& p) {
               p.Norm = "PAL";
               // Has no effect: the norm fixes the VCD picture at 352 x 288, so the expected text
               // equals that of VcdPal.
               p.FrameSize = "1280x720 - hd720";
             },
             640, 480,
             " -b:v 1200k -b:a 128k -target pal-vcd -ac 2 -aspect 1.22222222222222"
             " -vf \"pad=352:312:0:12:black,scale=352:288\"",
             "_(new)_pal_vcd.mpg"},
        Case{"DvdNtscFromPortrait", kDvd, {}, 480, 640,
             " -b:v 1200k -b:a 128k -target ntsc-dvd -ac 2 -aspect 1.5 -vf \"pad=1440:480:360:0:black,scale=720:480\"",
             "_(new)_ntsc_dvd.mpg"},
        Case{"DvdAutoNormHasNoSizeStep", kDvd, [](TOutputProfile& p) { p.Norm = "Auto"; }, 480, 640,
             " -b:v 1200k -b:a 128k -target dvd -ac 2", "_(new)_auto_dvd.mpg"},
        Case{"DvdPalName", kDvd, [](TOutputProfile& p) { p.Norm = "PAL"; }, 1280, 720,
             " -b:v 1200k -b:a 128k -target pal-dvd -ac 2 -aspect 1.25 -vf \"pad=720:816:0:120:black,scale=720:576\"",
             "_(new)_pal_dvd.mpg"},
        Case{"MpgNtscSmallSourceIsVcd", kMpg, {}, 320, 240,
             " -b:v 1200k -b:a 128k -target ntsc-vcd -ac 2 -c:v mpeg1video -aspect 1.33333333333333"
             " -vf \"scale=320:240\"",
             "_(new).mpg"},
        Case{"MpgNtscLargeSourceIsDvd", kMpg, {}, 640, 480,
             " -b:v 1200k -b:a 128k -target ntsc-dvd -ac 2 -c:v mpeg1video -aspect 1.33333333333333"
             " -vf \"scale=640:480\"",
             nullptr},
        Case{"MpgAutoNormHasNoTarget", kMpg, [](TOutputProfile& p) { p.Norm = "Auto"; }, 640, 480,
             " -b:v 1200k -b:a 128k -ac 2 -c:v mpeg1video", nullptr},
        Case{"Flv48000Becomes44100", kFlv, [](TOutputProfile& p) { p.SampleRate = "48000"; }, 640, 480,
             " -b:v 1200k -b:a 128k -ac 2 -ar 44100", "_(new).flv"},
        Case{"FlvKeepOriginalRateBecomes44100", kFlv, {}, 640, 480, " -b:v 1200k -b:a 128k -ac 2 -ar 44100", nullptr},
        Case{"Flv22050Kept", kFlv, [](TOutputProfile& p) { p.SampleRate = "22050"; }, 640, 480,
             " -b:v 1200k -b:a 128k -ac 2 -ar 22050", nullptr},
        Case{"MovWithMp3", kMov, [](TOutputProfile& p) { p.AudioEncoder = "MP3"; }, 640, 480,
             " -b:v 1200k -b:a 128k -ac 2 -c:a libmp3lame", "_(new).mov"},
        Case{"MovAutoAudioIsAac", kMov, [](TOutputProfile& p) { p.AudioEncoder = "Auto"; }, 640, 480,
             " -b:v 1200k -b:a 128k -ac 2 -c:a aac -astrict experimental", nullptr},
        Case{"ThreeGpTwoAudioRates", k3gp, {}, 320, 240,
             " -b:v 1200k -b:a 128k -b:a 12.2k -ac 1 -ar 8000 -aspect 1.22222222222222"
             " -vf \"pad=320:260:0:10:black,scale=176:144\"",
             "_(new).3gp"},
        Case{"ThreeGpSqcif", k3gp, [](TOutputProfile& p) { p.FrameSize = "128x96 - sqcif"; }, 320, 240,
             " -b:v 1200k -b:a 128k -b:a 12.2k -ac 1 -ar 8000 -aspect 1.33333333333333 -vf \"scale=128:96\"", nullptr},
        Case{"WmvCodecsFixed", kWmv, [](TOutputProfile& p) { p.VideoEncoder = "WMV1"; }, 640, 480,
             " -b:v 1200k -b:a 128k -ac 2 -c:a wmav2 -c:v wmv2", "_(new).wmv"},
        Case{"MkvAlwaysX264", kMkv, {}, 640, 480, " -b:v 1200k -b:a 128k -ac 2 -c:v libx264 -threads 2", "_(new).mkv"},
        Case{"RmRv20", kRm, {}, 640, 480, " -b:v 1200k -b:a 128k -ac 2 -c:v rv20", "_(new)_rv20.rm"},
        Case{"VbrHasNoVideoRateAndTwoBlanks", nullptr,
             [](TOutputProfile& p) {
               // A variable rate writes "-qscale 6" in place of -b:v, so the 4000 chosen below
               // does not appear. The two blanks after the 6 are part of the compared text.
               p.VBR = true;
               p.VideoBitrate = "4000";
             },
             640, 480,
             " -qscale 6  -b:a 128k -ac 2 -c:a libmp3lame -c:v mpeg4 -tag:v DIVX -vstrict unofficial",
             nullptr},
        Case{"ChosenRatesVolumeChannelsFrameRateNoSubtitle", nullptr,
             [](TOutputProfile& p) {
               // Differs from the source's 1200, as the 192 below differs from its 128, so the
               // expected text shows that the profile's choice wins.
               p.VideoBitrate = "4000";
               p.AudioBitrate = "192";
               p.Volume = "200";
               // Becomes "-ac 6"; the cases that leave the channels alone get "-ac 2", except for
               // 3GP with its "-ac 1".
               p.Channels = "5.1 Channel Surround";
               p.SampleRate = "48000";
               p.FrameRate = "29.97";
               // With no frame size chosen, the ratio is passed on as written, "16:9", and not as
               // a decimal number.
               p.Aspect = "16:9";
               // Adds "-sn" at the very end. The other cases leave the subtitle choice alone and
               // have no such option.
               p.Subtitle = false;
             },
             640, 480,
             " -vol 200 -b:v 4000k -b:a 192k -ac 6 -ar 48000 -r 29.97 -c:a libmp3lame"
             " -c:v mpeg4 -tag:v DIVX -vstrict unofficial -aspect 16:9 -sn",
             nullptr},
        Case{"FrameSizeReplacesAspectChoice", nullptr,
             [](TOutputProfile& p) {
               p.Aspect = "16:9";
               // The size sets the ratio, 720 / 576 = 1.25, and the 16:9 above is dropped. A 1280
               // x 720 source then needs 1280 / 1.25 = 1024 lines, so (1024 - 720) / 2 = 152 black
               // lines go above and below before the picture is scaled.
               p.FrameSize = "720x576 - PAL/SECAM";
             },
             1280, 720,
             " -b:v 1200k -b:a 128k -ac 2 -c:a libmp3lame -c:v mpeg4 -tag:v DIVX -vstrict unofficial"
             " -aspect 1.25 -vf \"pad=1280:1024:0:152:black,scale=720:576\"",
             nullptr},
        Case{"HighAudioRateCapped", nullptr, {}, 640, 480,
             " -b:v 1200k -b:a 500k -ac 2 -c:a libmp3lame -c:v mpeg4 -tag:v DIVX -vstrict unofficial",
             nullptr, "640"},
        Case{"DecimalAudioRateRounded", nullptr, {}, 640, 480,
             " -b:v 1200k -b:a 128k -ac 2 -c:a libmp3lame -c:v mpeg4 -tag:v DIVX -vstrict unofficial",
             nullptr, "127.999"},
        Case{"AudioRateThatIsNoNumberIs500", nullptr, {}, 640, 480,
             " -b:v 1200k -b:a 500k -ac 2 -c:a libmp3lame -c:v mpeg4 -tag:v DIVX -vstrict unofficial",
             nullptr, "n/a"},
        Case{"EmptyVideoRateLeavesItOut", nullptr, {}, 640, 480,
             " -b:a 128k -ac 2 -c:a libmp3lame -c:v mpeg4 -tag:v DIVX -vstrict unofficial", nullptr, "128",
             ""},
        Case{"VideoRateThatIsNoNumberLeavesItOut", nullptr, {}, 640, 480,
             " -b:a 128k -ac 2 -c:a libmp3lame -c:v mpeg4 -tag:v DIVX -vstrict unofficial", nullptr, "128",
             "12O0"},
        Case{"AviXvidWithChosenRateHasNoDivxRate", kAvi,
             [](TOutputProfile& p) {
               // Gives libxvid without the "-tag:v DIVX -vstrict unofficial" that follows the
               // mpeg4 encoder in the default AVI profile.
               p.VideoEncoder = "XviD";
               p.FrameRate = "25";
             },
             640, 480, " -b:v 1200k -b:a 128k -ac 2 -r 25 -c:a libmp3lame -c:v libxvid", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// German writes a decimal comma, which would break the ratio in the option text and the reading of
// "1200.4". The expected results are 1200k and 128k, the latter rounded from 127.5.
TEST(OptionText, DecimalsUseAPointWhateverTheLocale) {
  // A default-constructed QLocale is a copy of the current default, kept here so that it can be
  // put back.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TOutputProfile p;
  p.FrameSize = "1280x720 - hd720";
  std::set<QString> taken;
  const media::TOutputOptions out = BuildOutputOptions(p, Source(640, 480, "1200.4", "127.5"), TwoProcessorsWithoutFaac(), taken);
  // Put back before the checks, so no other test runs under the German locale whatever the outcome
  // here.
  QLocale::setDefault(previous);
  // 1280 / 720 written with 15 significant digits.
  EXPECT_TRUE(out.Options.contains(QLatin1String("-aspect 1.77777777777778"))) << out.Options.toStdString();
  EXPECT_TRUE(out.Options.contains(QLatin1String("-b:v 1200k"))) << out.Options.toStdString();
  EXPECT_TRUE(out.Options.contains(QLatin1String("-b:a 128k"))) << out.Options.toStdString();
}

TEST(InputOptions, EmptyUnlessAFormatIsForced) {
  TSourceValues s = Source(640, 480);
  EXPECT_EQ(BuildInputOptions(s).FileName, s.Path);
  EXPECT_TRUE(BuildInputOptions(s).Options.isEmpty());
  // A forced input format becomes "-f", again with a leading blank.
  s.Format = QStringLiteral("avi");
  EXPECT_EQ(BuildInputOptions(s).Options, QStringLiteral(" -f avi"));
}

// The starting profile holds values that differ from what the formats load, so a field that
// WithFormat left alone would show up. Each call starts from this same profile, so the results do
// not build on one another.
TEST(FormatChange, LoadsTheRowsListsNormAndFrameSize) {
  TOutputProfile p;
  p.FrameSize = "640x480 - vga";
  p.Norm = "PAL";
  p.VBR = true;
  const TOutputProfile mpg = WithFormat(p, QString::fromLatin1(kMpg));
  EXPECT_EQ(mpg.VideoEncoder, QStringLiteral("MPEG1VIDEO"));
  EXPECT_EQ(mpg.AudioEncoder, QStringLiteral("Auto"));
  // The PAL set above is replaced by the format's own norm, while VBR, which is not tied to the
  // format, survives.
  EXPECT_EQ(mpg.Norm, QStringLiteral("NTSC"));
  EXPECT_EQ(mpg.FrameSize, QStringLiteral("Keep Original"));
  EXPECT_TRUE(mpg.VBR) << "other choices are kept";
  const TOutputProfile mobile = WithFormat(p, QString::fromLatin1(k3gp));
  EXPECT_EQ(mobile.FrameSize, QStringLiteral("176x144 - qcif"));
  EXPECT_EQ(WithFormat(p, QString::fromLatin1(kMov)).VideoEncoder, QStringLiteral("Auto"));
  EXPECT_EQ(WithFormat(p, QString::fromLatin1(kWmv)).AudioEncoder, QStringLiteral("WMAV2"));
  // Adding or removing a format or a frame size has to change these counts too.
  EXPECT_EQ(OutputFormats().size(), 12u);
  EXPECT_EQ(FrameSizes().size(), 30);
}

}  // namespace
