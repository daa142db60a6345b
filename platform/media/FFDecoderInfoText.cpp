/*
 * Builds the readable description of an opened media file: a line with duration, start and bit
 * rate, the file size, one line per video, audio or subtitle stream, and the file name. The stream
 * lines are put together from small helpers that leave out facts the file does not give, so the
 * number of comma-separated parts varies. The size and duration formatters keep no state and need
 * no open file. Since readers search the text for its labels, wording and line order are part of
 * its format.
 */
#include "platform/media/FFDecoderInfoText.h"

#include <QStringList>

#include <array>

#include "platform/media/AVFunctions.h"
#include "platform/media/FrameOrientation.h"

namespace media {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");

struct SizeUnit {
  int64_t Limit;  // largest byte count shown in this unit
  double Divisor;
  const char* Name;
};
// Must stay in ascending order, as FormatFileSize takes the first unit whose limit is not
// exceeded.
constexpr std::array<SizeUnit, 3> kSizeUnits = {{
    {int64_t(1) << 20, 1024.0, "KB"},
    {int64_t(1) << 30, 1024.0 * 1024.0, "MB"},
    {INT64_MAX, 1024.0 * 1024.0 * 1024.0, "GB"},
}};

QString Decimal(double value, int decimals) { return QString::number(value, 'f', decimals); }

// A rate with at most two decimals, trailing zeros dropped ("29.97", "25").
QString ShortRate(double value) {
  QString text = Decimal(value, 2);
  // Zeros are removed only while a point remains, so "30.00" becomes "30" and not "3".
  while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
    text.chop(1);
  return text;
}

// Seconds with six decimals. The sign is written separately because integer division would lose it
// below one second: -400000 becomes "-0.400000".
QString StartText(int64_t start) {
  const int64_t magnitude = start < 0 ? -start : start;
  return QStringLiteral("%1%2.%3")
      .arg(start < 0 ? QStringLiteral("-") : QString())
      .arg(magnitude / AV_TIME_BASE)
      .arg(magnitude % AV_TIME_BASE, 6, 10, QLatin1Char('0'));
}

// Whole kilobits, rounded down: 128500 gives "128 kb/s".
QString BitRateText(int64_t bitRate) { return QStringLiteral("%1 kb/s").arg(bitRate / 1000); }

QString CodecText(const AVCodecParameters* p) {
  QString text = QString::fromLatin1(av::avcodec_get_name(p->codec_id));
  // FFmpeg returns null for a profile it has no name for; the codec name then stands alone.
  if (const char* profile = av::avcodec_profile_name(p->codec_id, p->profile))
    text += QStringLiteral(" (%1)").arg(QString::fromLatin1(profile));
  return text;
}

QString VideoLine(const AVStream* st) {
  const AVCodecParameters* p = st->codecpar;
  QStringList parts{CodecText(p)};
  // A null name means the pixel format is unknown, and the part is skipped.
  if (const char* pix = av::av_get_pix_fmt_name(AVPixelFormat(p->format))) parts << QString::fromLatin1(pix);
  // The size the picture is shown at: a turned clip's stored size swapped.
  int width = p->width, height = p->height;
  UprightSize(OrientationOf(st), width, height);
  if (width > 0 && height > 0) parts << QStringLiteral("%1x%2").arg(width).arg(height);
  if (p->bit_rate > 0) parts << BitRateText(p->bit_rate);
  // Same choice of rate as in the decoder's stream facts, so both report the same frame rate.
  const AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) parts << ShortRate(av_q2d(rate)) + QStringLiteral(" fps");
  return QStringLiteral("Video: ") + parts.join(QStringLiteral(", "));
}

QString AudioLine(const AVStream* st) {
  const AVCodecParameters* p = st->codecpar;
  QStringList parts{CodecText(p)};
  if (p->sample_rate > 0) parts << QStringLiteral("%1 Hz").arg(p->sample_rate);
  char layout[64] = {};
  // A positive result means a description was written; a failure returns a negative code and the
  // layout is left out.
  if (p->ch_layout.nb_channels > 0 && av::av_channel_layout_describe(&p->ch_layout, layout, sizeof layout) > 0)
    parts << QString::fromLatin1(layout);
  if (const char* fmt = av::av_get_sample_fmt_name(AVSampleFormat(p->format))) parts << QString::fromLatin1(fmt);
  if (p->bit_rate > 0) parts << BitRateText(p->bit_rate);
  return QStringLiteral("Audio: ") + parts.join(QStringLiteral(", "));
}

QString StreamLine(const AVStream* st) {
  QString kind;
  switch (st->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO: kind = VideoLine(st); break;
    case AVMEDIA_TYPE_AUDIO: kind = AudioLine(st); break;
    case AVMEDIA_TYPE_SUBTITLE: kind = QStringLiteral("Subtitle: ") + CodecText(st->codecpar); break;
    // Other kinds, such as data streams, give an empty string, which BuildFileInfoText drops. The
    // remaining lines keep their real stream index, so the numbers may have gaps.
    default: return {};
  }
  return QStringLiteral("Stream #0:%1: ").arg(st->index) + kind;
}

}  // namespace

// Limits are inclusive: 1024 gives "1024 Byte", 1536 gives "1.50 KB" and 1048576 still gives
// "1024.00 KB".
QString FormatFileSize(int64_t bytes) {
  if (bytes <= 1024) return QStringLiteral("%1 Byte").arg(bytes);
  for (const SizeUnit& u : kSizeUnits)
    if (bytes <= u.Limit) return Decimal(double(bytes) / u.Divisor, 2) + QLatin1Char(' ') + QLatin1String(u.Name);
  return {};
}

// Hours, minutes, seconds and milliseconds: 83456700 rounds to 83457 ms and gives "00:01:23.457".
// Hours are padded to two digits but grow beyond 99.
QString FormatDuration(int64_t microseconds) {
  if (microseconds < 0) return QStringLiteral("N/A");
  // Rounded without adding first: a duration near the int64 limit stays in range.
  const int64_t ms = microseconds / 1000 + (microseconds % 1000 >= 500 ? 1 : 0);
  return QStringLiteral("%1:%2:%3.%4")
      .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
      .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
      .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
      .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The file name comes last: the text is read by searching for each label's
// first occurrence, and a path may contain any of them.
QString BuildFileInfoText(const AVFormatContext* format, const QString& fileName, int64_t fileSize) {
  // The "no value" marker is turned into -1, which FormatDuration shows as "N/A".
  QString durationLine = QStringLiteral("Duration: ") +
                         FormatDuration(format->duration == AV_NOPTS_VALUE ? -1 : format->duration);
  if (format->start_time != AV_NOPTS_VALUE) durationLine += QStringLiteral(", start: ") + StartText(format->start_time);
  durationLine += QStringLiteral(", bitrate: ") + (format->bit_rate > 0 ? BitRateText(format->bit_rate) : QStringLiteral("N/A"));

  QStringList lines{durationLine, QStringLiteral("File Size: ") + FormatFileSize(fileSize)};
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const QString line = StreamLine(format->streams[i]);
    if (!line.isEmpty()) lines << line;
  }
  // Appended by plain concatenation, so a percent sign in the name is not taken for a placeholder.
  lines << QStringLiteral("File Name: ") + fileName;
  // The last line is terminated too, so a reader can look for the line end after any label.
  return lines.join(kLineEnd) + kLineEnd;
}

}  // namespace media
