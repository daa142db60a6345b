/*
 * Turns a profile and one source's values into FFmpeg option text and an output name that is still
 * free. BuildOutputOptions works on a Build: the profile's choices go in first, ApplyFormatRules
 * then overrides what the chosen container calls for, and the remaining fields are written out as
 * options. Filters gather apart from the text and join it near the end as one chain. An empty
 * field means no choice, and its option is left out. Calls for one run must share the same set of
 * taken names, since each call reads it and adds to it.
 */
#include "app/OutputOptions.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

#include <thread>

#include "layers/KeyframeRule.h"
#include "platform/media/EncoderQuery.h"

using layers::RoundHalfEven;

namespace {

// Integer division drops the odd pixel towards zero: 107 gives 106, and 1 gives 0.
int32_t Even(int64_t x) { return static_cast<int32_t>((x / 2) * 2); }

bool IsKeepOriginal(const QString& text) { return text == QLatin1String(kKeepOriginal); }

QString FirstWord(const QString& text) { return text.section(QLatin1Char(' '), 0, 0); }

// A decimal number with a point, whatever the locale.
bool ReadNumber(const QString& text, double& value) {
  // The parse can succeed for "inf" or "nan"; the isfinite test refuses those, as the callers
  // round the value to an integer.
  bool ok = false;
  value = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok && std::isfinite(value);
}

// The 0 for unreadable text makes FrameSizeStep return an empty result instead of dividing by it.
int32_t ReadWholeOrZero(const QString& text) {
  bool ok = false;
  const int32_t v = text.toInt(&ok);
  return ok ? v : 0;
}

// Any other choice gives an empty text, which leaves out -ac.
QString ChannelsOf(const QString& choice) {
  if (choice == QLatin1String("Mono")) return QStringLiteral("1");
  if (choice == QLatin1String("Stereo")) return QStringLiteral("2");
  if (choice == QLatin1String("5.1 Channel Surround")) return QStringLiteral("6");
  return {};
}

// The standard frame of a "-target" word by norm.
struct Standard {
  QString prefix;
  int32_t width = 0;
  int32_t height = 0;
};
// A norm other than PAL or NTSC gives an empty prefix and a 0 x 0 frame; the "-target" word then
// carries no norm, and a disc gets no pad or scale.
Standard StandardOf(const QString& norm, bool dvd) {
  if (norm == QLatin1String("PAL")) return {QStringLiteral("pal-"), dvd ? 720 : 352, dvd ? 576 : 288};
  if (norm == QLatin1String("NTSC")) return {QStringLiteral("ntsc-"), dvd ? 720 : 352, dvd ? 480 : 240};
  return {};
}

// The working values of one option text (the step-by-step state).
struct Build {
  TOptionText options;
  QString suffix, channels, sampleRate, frameRate, aspect, sizeText, videoCodec, audioCodec;
  int32_t targetWidth = 0, targetHeight = 0;
  int32_t standardWidth = 0, standardHeight = 0;
  bool standardMode = false, forceScale = false, disc = false;
};

// Must run after the profile's choices are in `b` and before -ac, -ar and the codecs are written,
// because it works mostly by replacing those fields. The suffix it tests is still the plain ".ext"
// form.
void ApplyFormatRules(Build& b, const TOutputProfile& p, const TSourceValues& src, const TBuildEnvironment& env) {
  const QString& s = b.suffix;
  if (s == QLatin1String(".flv") || s == QLatin1String(".swf")) {
    static const QStringList allowed{"11025", "22050", "44100"};
    // An empty rate, meaning "Keep Original", is not in the list either, so it also becomes 44100.
    if (!allowed.contains(b.sampleRate)) b.sampleRate = QStringLiteral("44100");
  } else if (s == QLatin1String(".mp4")) {
    // Replaces even an explicitly chosen audio encoder, whereas .mov below does so only for
    // "Auto".
    b.audioCodec = env.AacEncoder;
  } else if (s == QLatin1String(".mov")) {
    if (p.AudioEncoder == QLatin1String(kAuto)) b.audioCodec = env.AacEncoder;
  } else if (s == QLatin1String(".rm")) {
    b.videoCodec = QStringLiteral("rv20");
    // The name then ends like "clip_(new)_rv20.rm".
    b.suffix = QStringLiteral("_rv20.rm");
  } else if (s == QLatin1String(".wmv")) {
    b.videoCodec = QStringLiteral("wmv2");
    b.audioCodec = QStringLiteral("wmav2");
  } else if (s == QLatin1String(".mkv")) {
    b.videoCodec = QStringLiteral("libx264");
  } else if (s == QLatin1String(".3gp")) {
    b.channels = QStringLiteral("1");
    b.sampleRate = QStringLiteral("8000");
    // Lands after the -b:a that BuildOutputOptions has already written; FFmpeg lets the last value
    // of a repeated option win.
    AppendOption(b.options, QStringLiteral("-b:a 12.2k"));
  } else if (s == QLatin1String(".vcd") || s == QLatin1String(".dvd")) {
    const bool dvd = s == QLatin1String(".dvd");
    b.disc = true;
    // The target equals the standard frame, and forceScale makes the size step run although a disc
    // ignores the size choice.
    b.standardMode = b.forceScale = true;
    const Standard st = StandardOf(p.Norm, dvd);
    b.standardWidth = b.targetWidth = st.width;
    b.standardHeight = b.targetHeight = st.height;
    AppendOption(b.options, QStringLiteral("-target ") + st.prefix + (dvd ? "dvd" : "vcd"));
  } else if (s == QLatin1String(".mpg") && p.Norm != QLatin1String(kAuto)) {
    // One side over the limit is enough: 640x240 takes the DVD frame, 320x240 the VCD one.
    const bool dvd = src.Width > 352 || src.Height > 288;
    const Standard st = StandardOf(p.Norm, dvd);
    b.standardMode = true;
    b.standardWidth = st.width;
    b.standardHeight = st.height;
    AppendOption(b.options, QStringLiteral("-target ") + st.prefix + (dvd ? "dvd" : "vcd"));
    if (IsKeepOriginal(p.FrameSize)) {
      // Aims the size step at the source's own size, outside standard mode. Equal shapes need no
      // bars, so only a scale to the source size results, which holds that size against the one
      // "-target" brings.
      b.forceScale = true;
      b.targetWidth = src.Width;
      b.targetHeight = src.Height;
      b.standardMode = false;
    }
  }
}

// Maps the lower-case profile names to FFmpeg's encoder names. The final name stays in `b`, where
// the later -threads test reads it.
void AppendCodecs(Build& b) {
  if (b.audioCodec == QLatin1String("mp3")) b.audioCodec = QStringLiteral("libmp3lame");
  if (!b.audioCodec.isEmpty()) {
    AppendOption(b.options, QStringLiteral("-c:a ") + b.audioCodec);
    if (b.audioCodec == QLatin1String("aac")) AppendOption(b.options, QStringLiteral("-astrict experimental"));
  }
  if (b.videoCodec == QLatin1String("xvid")) b.videoCodec = QStringLiteral("libxvid");
  if (b.videoCodec == QLatin1String("x264") || b.videoCodec == QLatin1String("h264"))
    b.videoCodec = QStringLiteral("libx264");
  if (b.videoCodec == QLatin1String("divx")) {
    // Cleared so that the general -c:v below does not add a second codec.
    b.videoCodec.clear();
    // No rate of its own: "Keep Original" keeps the source's, which the
    // encoder brings within what MPEG-4 Part 2 can carry.
    AppendOption(b.options, QStringLiteral("-c:v mpeg4 -tag:v DIVX -vstrict unofficial"));
  }
  if (!b.videoCodec.isEmpty()) AppendOption(b.options, QStringLiteral("-c:v ") + b.videoCodec);
}

}  // namespace

void AppendOption(TOptionText& options, const QString& text) { options.Text += QLatin1Char(' ') + text; }

// Filters run in the order they are added, so the pad must be appended before the scale.
void AppendFilter(TOptionText& options, const QString& text) {
  if (text.isEmpty()) return;
  if (options.Filters.isEmpty())
    options.Filters = text;
  else
    options.Filters += QLatin1Char(',') + text;
}

// Bars are rounded down to even sizes first, so a bar of 1 pixel vanishes. For 640x360 with 60
// above and below, the result is "pad=640:480:0:60:black".
QString PadFilter(int32_t W, int32_t H, int32_t Top, int32_t Bottom, int32_t Left, int32_t Right) {
  Top = Even(Top);
  Bottom = Even(Bottom);
  Left = Even(Left);
  Right = Even(Right);
  if (Top <= 0 && Bottom <= 0 && Left <= 0 && Right <= 0) return {};
  return QStringLiteral("pad=%1:%2:%3:%4:black").arg(W + Left + Right).arg(H + Top + Bottom).arg(Left).arg(Top);
}

// Bars are added at the source's scale to give it the target's shape, and the caller's scale
// filter then brings the result to TW x TH. SizeText stays empty only when the target is unusable,
// which tells the caller to leave its own values alone.
TFrameSizeResult FrameSizeStep(int32_t SW, int32_t SH, int32_t TW, int32_t TH, bool StandardMode, int32_t R,
                               int32_t S) {
  TFrameSizeResult out;
  if (TW <= 0 || TH <= 0) return out;
  const double TA = double(TW) / TH;
  out.Aspect = QString::number(TA, 'g', 15);
  out.SizeText = QStringLiteral("%1x%2").arg(TW).arg(TH);
  // An unknown source shape gives no bars, only the scale.
  if (SW <= 0 || SH <= 0) return out;
  const double SA = double(SW) / SH;
  if (!StandardMode) {
    // The test asks on which sides the picture falls short. 640x480 into 1280x720: 1280 / 1.333 =
    // 960 exceeds 720, so the bars go left and right.
    const bool barsLeftRight = SW > SH ? RoundHalfEven(TW / SA) > TH : !(RoundHalfEven(TH * SA) > TW);
    if (barsLeftRight) {
      // In that example the width needed is 853, half the excess over 640 is 106, and the pad is
      // 852:480:106:0.
      const int32_t P = Even((RoundHalfEven(TA * SH) - SW) / 2);
      out.Pad = PadFilter(SW, SH, 0, 0, P, P);
    } else {
      // 640x360 into 640x480 needs a height of 480, so 60 goes above and 60 below.
      const int32_t P = Even((RoundHalfEven(SW / TA) - SH) / 2);
      out.Pad = PadFilter(SW, SH, P, P, 0, 0);
    }
    return out;
  }
  if (R <= 0 || S <= 0) return out;
  // Here the picture is already stretched to R x S, so the bars must allow for that. A 16:9 source
  // in a 720x576 frame: B = 819, H2 = 819, D = 121, so 120 goes above and below, and scaling
  // 720x816 back to 576 lines restores the shape.
  const int64_t B = RoundHalfEven((S / (R / SA)) * S);
  const int64_t H2 = RoundHalfEven(B / (S / (R / TA)));
  const int64_t D = (H2 - S) / 2;
  if (D >= 0) {
    const int32_t E = Even(D);
    out.Pad = PadFilter(R, S, E, E, 0, 0);
  } else {
    // A negative D means the source is narrower than the frame. A square source in 720x576 gives D
    // = -57, then W1 = W2 = 900 and 90 on each side.
    const int64_t W1 = RoundHalfEven((R / (SA * S)) * R);
    const int64_t W2 = RoundHalfEven(W1 / (R / (TA * S)));
    const int32_t P = Even((W2 - R) / 2);
    out.Pad = PadFilter(R, S, 0, 0, P, P);
  }
  return out;
}

QString WithTrailingSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString OutputFileName(const QString& base, const QString& suffix, const std::set<QString>& taken,
                       const std::function<bool(const QString&)>& exists) {
  // Disk alone is not enough: an earlier task's output may not be written yet. With
  // "clip_(new).avi" on disk and "clip_(new_1).avi" taken, the result is "clip_(new_2).avi".
  const auto free = [&](const QString& name) { return !taken.count(name) && !exists(name); };
  QString name = base + QStringLiteral("_(new)") + suffix;
  for (int n = 1; !free(name); ++n) name = base + QStringLiteral("_(new_%1)").arg(n) + suffix;
  return name;
}

QString SourceAudioBitrateText(const QString& text) {
  double value = 0;
  if (!ReadNumber(text, value)) return QStringLiteral("500");
  const int64_t rounded = RoundHalfEven(value);
  return QString::number(rounded > 500 ? 500 : rounded);
}

QString SourceVideoBitrateText(const QString& text) {
  double value = 0;
  if (!ReadNumber(text, value)) return {};
  const int64_t rounded = RoundHalfEven(value);
  // An empty result makes the caller omit -b:v.
  return rounded > 0 ? QString::number(rounded) : QString();
}

media::TInputOptions BuildInputOptions(const TSourceValues& source) {
  media::TInputOptions in;
  in.FileName = source.Path;
  if (!source.Format.isEmpty()) in.Options = QStringLiteral(" -f ") + source.Format;
  return in;
}

media::TOutputOptions BuildOutputOptions(const TOutputProfile& p, const TSourceValues& src,
                                         const TBuildEnvironment& env, std::set<QString>& taken) {
  Build b;
  // "AVI  (*.avi) Audio Video Interleaved" gives ".avi".
  b.suffix = QLatin1Char('.') + FirstWord(p.Format).toLower();
  const bool discFormat = b.suffix == QLatin1String(".vcd") || b.suffix == QLatin1String(".dvd");
  b.channels = ChannelsOf(p.Channels);
  if (!IsKeepOriginal(p.SampleRate)) b.sampleRate = p.SampleRate;
  if (!IsKeepOriginal(p.Volume)) AppendOption(b.options, QStringLiteral("-vol ") + p.Volume);
  // A disc's frame is its standard one: a size choice has no effect there.
  const bool sizeChosen = !IsKeepOriginal(p.FrameSize) && !discFormat;
  if (sizeChosen) {
    // "176x144 - qcif" gives "176x144", then 176 and 144.
    b.sizeText = FirstWord(p.FrameSize);
    b.targetWidth = ReadWholeOrZero(b.sizeText.section(QLatin1Char('x'), 0, 0));
    b.targetHeight = ReadWholeOrZero(b.sizeText.section(QLatin1Char('x'), 1));
  }
  if (!IsKeepOriginal(p.FrameRate)) b.frameRate = p.FrameRate;
  if (p.Aspect != QLatin1String(kAuto)) b.aspect = p.Aspect;

  // VBR asks for a fixed quality in place of a video bit rate; the audio rate is still written.
  if (p.VBR) {
    AppendOption(b.options, QStringLiteral("-qscale 6 "));
  } else if (IsKeepOriginal(p.VideoBitrate)) {
    const QString rate = SourceVideoBitrateText(src.VideoBitrate);
    if (!rate.isEmpty()) AppendOption(b.options, QStringLiteral("-b:v ") + rate + QLatin1Char('k'));
  } else {
    AppendOption(b.options, QStringLiteral("-b:v ") + p.VideoBitrate + QLatin1Char('k'));
  }
  const QString audioRate = IsKeepOriginal(p.AudioBitrate) ? SourceAudioBitrateText(src.AudioBitrate) : p.AudioBitrate;
  AppendOption(b.options, QStringLiteral("-b:a ") + audioRate + QLatin1Char('k'));

  if (p.VideoEncoder != QLatin1String(kAuto)) b.videoCodec = p.VideoEncoder.toLower();
  if (p.AudioEncoder != QLatin1String(kAuto)) b.audioCodec = p.AudioEncoder.toLower();

  ApplyFormatRules(b, p, src, env);

  if (!b.channels.isEmpty()) AppendOption(b.options, QStringLiteral("-ac ") + b.channels);
  if (!b.sampleRate.isEmpty()) AppendOption(b.options, QStringLiteral("-ar ") + b.sampleRate);
  if (!b.frameRate.isEmpty()) AppendOption(b.options, QStringLiteral("-r ") + b.frameRate);
  AppendCodecs(b);

  // Waits until ApplyFormatRules has matched the plain suffix. ".dvd" with PAL becomes
  // "_pal_dvd.mpg".
  if (b.disc) b.suffix = QLatin1Char('_') + p.Norm.toLower() + QLatin1Char('_') + b.suffix.mid(1) + ".mpg";

  if (sizeChosen || b.forceScale) {
    const TFrameSizeResult size = FrameSizeStep(src.Width, src.Height, b.targetWidth, b.targetHeight,
                                                b.standardMode, b.standardWidth, b.standardHeight);
    if (!size.SizeText.isEmpty()) {
      // The computed shape replaces an aspect chosen in the profile.
      b.aspect = size.Aspect;
      AppendFilter(b.options, size.Pad);
      b.sizeText = size.SizeText;
    }
  }
  if (!b.aspect.isEmpty()) AppendOption(b.options, QStringLiteral("-aspect ") + b.aspect);
  if (!b.sizeText.isEmpty()) {
    QString scale = b.sizeText;
    scale.replace(scale.indexOf(QLatin1Char('x')), 1, QLatin1Char(':'));
    AppendFilter(b.options, QStringLiteral("scale=") + scale);
  }

  // completeBaseName drops only the last extension: "a.b.avi" keeps "a.b".
  const QString base = p.ToFolder ? WithTrailingSlash(p.Folder) + QFileInfo(src.Path).completeBaseName()
                                  : QFileInfo(src.Path).path() + QLatin1Char('/') +
                                        QFileInfo(src.Path).completeBaseName();
  const auto exists = env.FileExists ? env.FileExists : [](const QString& f) { return QFileInfo::exists(f); };

  media::TOutputOptions out;
  out.FileName = OutputFileName(base, b.suffix, taken, exists);
  taken.insert(out.FileName);

  if (!b.options.Filters.isEmpty()) AppendOption(b.options, QStringLiteral("-vf \"") + b.options.Filters + '"');
  // Compares the mapped name, so "H264" and the .mkv rule both count.
  if (b.videoCodec == QLatin1String("libx264") && env.Processors > 1)
    AppendOption(b.options, QStringLiteral("-threads %1").arg(env.Processors));
  if (!p.Subtitle) AppendOption(b.options, QStringLiteral("-sn"));

  out.Options = b.options.Text;
  // Turns on the frame hook, with 32-bit pictures as in the preview player.
  out.VideoInputHook = true;
  out.VideoHookBitsPixel = 32;
  return out;
}

int ProcessorCount() {
  // The standard library may report 0 when the count is unknown; 1 then leaves out -threads.
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

QString AacEncoderName() {
  return media::EncoderAvailable("libfaac") ? QStringLiteral("libfaac") : QStringLiteral("aac");
}

TBuildEnvironment MachineEnvironment() {
  TBuildEnvironment env;
  env.Processors = ProcessorCount();
  env.AacEncoder = AacEncoderName();
  return env;
}
