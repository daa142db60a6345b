#pragma once
// Reading the decoder's file-information text, and the number texts the file
// list and the file-information window show.
//
// A value after a label starts right after it and ends before the first
// terminator met in a window of characters that starts at the label's first
// character; without a terminator it runs to the end of that window. Only
// the decoder's own lines are searched: they come before its "File Name: "
// line, so a file name holding a label, a comma or a line break cannot change
// what is read.

#include <QString>
#include <QStringView>

#include <cstdint>

// The text before the decoder's "File Name: " line (the whole text without one).
QString DecoderLines(const QString& infoText);

// Empty when `label` does not occur. `terminators` may be empty (the value is
// then the rest of the window).
QString ValueAfterLabel(const QString& text, const QString& label, QStringView terminators, int window = 51);

// The 12 characters after "Duration: " ("00:00:00.040" for a one-frame file).
QString AcceptanceText(const QString& infoText);
bool LastsOneFrame(const QString& infoText);
// The first 8 characters after "Duration: ".
QString DurationText(const QString& infoText);
// The file-size value, upper-cased.
QString FileSizeText(const QString& infoText);
// The overall bit rate less its unit: "1234 kb/s" gives "1234 "; empty
// without the label or when the value is "N/A".
QString OverallBitrateText(const QString& infoText);

// Kilobits per second of the video stream when 1000 < b < 5000000 bits per
// second, else the overall bit rate text; blanks trimmed.
QString VideoBitrateText(const QString& overallBitrate, int64_t videoBitRate);
// Kilobits per second in the shortest decimal form; "128" when the file has
// no audio bit rate.
QString AudioBitrateText(int64_t audioBitRate);
// Numerator over denominator formatted like "#.##" (29.97, 25, .5); empty
// when the rate is not a positive finite number.
QString FrameRateText(int num, int den);
// "#.##" of a value; empty for zero and for values that are not finite.
QString FormatHashDotHash(double value);
// A number of kilobits in its shortest decimal form.
QString ShortestKilo(int64_t bitsPerSecond);
