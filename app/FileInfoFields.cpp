/*
 * Cuts fields out of the decoder's text by label and turns bit rates and frame rates into display
 * text. The field readers first narrow the text with DecoderLines; the duration is then taken at a
 * fixed length, the file size and overall bit rate up to a carriage return. The overall bit rate
 * text also serves VideoBitrateText as its fallback. A missing label gives an empty string, not an
 * error.
 */
#include "app/FileInfoFields.h"

#include <QLocale>

#include <cmath>

namespace {

const QString kFileNameLabel = QStringLiteral("File Name: ");
const QString kDurationLabel = QStringLiteral("Duration:");
const QString kFileSizeLabel = QStringLiteral("File Size:");
const QString kBitrateLabel = QStringLiteral("bitrate: ");
const QString kOneFrame = QStringLiteral("00:00:00.040");
// Counted from the label's first character, so a file size can have at most 40 characters: 51 less
// the 11 before it.
constexpr int kWindow = 51;
// One more than the length of the label searched for, which has no trailing space: 9 + 1.
constexpr int kAfterDuration = 10;  // "Duration: "
constexpr int kAfterFileSize = 11;  // "File Size: "
constexpr int64_t kVideoBitRateLow = 1000;
constexpr int64_t kVideoBitRateHigh = 5000000;

// The value after a label found at `at`, starting `skip` characters after it.
QString valueAt(const QString& text, qsizetype at, qsizetype skip, QStringView terminators, int window) {
  const qsizetype start = at + skip;
  const qsizetype windowEnd = std::min<qsizetype>(text.size(), at + window);
  qsizetype end = windowEnd;
  for (qsizetype i = at; i < windowEnd; ++i) {
    if (terminators.contains(text[i])) {
      end = i;
      break;
    }
  }
  // A terminator inside the label or its gap, or a text that ends there, leaves nothing to return.
  if (end <= start) return {};
  return text.mid(start, end - start);
}

QString fixedAfterDuration(const QString& infoText, int length) {
  const QString lines = DecoderLines(infoText);
  const qsizetype at = lines.indexOf(kDurationLabel);
  if (at < 0) return {};
  // mid() stops at the end of the text, so a line cut short gives a shorter string.
  return lines.mid(at + kAfterDuration, length);
}

}  // namespace

QString DecoderLines(const QString& infoText) {
  const qsizetype at = infoText.indexOf(kFileNameLabel);
  return at < 0 ? infoText : infoText.left(at);
}

QString ValueAfterLabel(const QString& text, const QString& label, QStringView terminators, int window) {
  const qsizetype at = text.indexOf(label);
  if (at < 0) return {};
  return valueAt(text, at, label.size(), terminators, window);
}

QString AcceptanceText(const QString& infoText) { return fixedAfterDuration(infoText, 12); }

bool LastsOneFrame(const QString& infoText) { return AcceptanceText(infoText) == kOneFrame; }

QString DurationText(const QString& infoText) { return fixedAfterDuration(infoText, 8); }

QString FileSizeText(const QString& infoText) {
  const QString lines = DecoderLines(infoText);
  const qsizetype at = lines.indexOf(kFileSizeLabel);
  if (at < 0) return {};
  return valueAt(lines, at, kAfterFileSize, u"\r", kWindow).toUpper();
}

QString OverallBitrateText(const QString& infoText) {
  const QString value = ValueAfterLabel(DecoderLines(infoText), kBitrateLabel, u"\r", kWindow);
  return value.size() > 4 ? value.left(value.size() - 4) : QString();
}

QString VideoBitrateText(const QString& overallBitrate, int64_t videoBitRate) {
  // Both limits are exclusive and the division drops the remainder: 1999999 gives "1999", while
  // 5000000 falls back to the overall text.
  if (videoBitRate > kVideoBitRateLow && videoBitRate < kVideoBitRateHigh)
    return QString::number(videoBitRate / 1000);
  return overallBitrate.trimmed();
}

QString ShortestKilo(int64_t bitsPerSecond) {
  return QString::number(double(bitsPerSecond) / 1000.0, 'g', QLocale::FloatingPointShortest);
}

QString AudioBitrateText(int64_t audioBitRate) {
  // The decoder gives -1 without an audio stream and 0 when the stream does
  // not say; either way the file has no audio bit rate.
  if (audioBitRate <= 0) return QStringLiteral("128");
  return ShortestKilo(audioBitRate);
}

QString FormatHashDotHash(double value) {
  if (!std::isfinite(value)) return {};
  // Rounding to whole hundredths first gets the carry right: 29.999 becomes 3000, so 30 and no
  // fraction.
  const double hundredths = std::round(std::fabs(value) * 100.0);
  // The upper bound keeps the conversion to int64_t in range.
  if (hundredths == 0 || hundredths > 9e15) return {};
  const int64_t whole = int64_t(hundredths) / 100;
  int64_t fraction = int64_t(hundredths) % 100;
  QString text = value < 0 ? QStringLiteral("-") : QString();
  if (whole != 0) text += QString::number(whole);
  if (fraction != 0) {
    // Padding to two digits keeps 1.05 from reading as 1.5; a trailing zero then goes, so 50
    // hundredths give ".5".
    QString digits = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
    if (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    text += QLatin1Char('.') + digits;
  }
  return text;
}

QString FrameRateText(int num, int den) {
  if (num <= 0 || den <= 0) return {};
  return FormatHashDotHash(double(num) / double(den));
}
