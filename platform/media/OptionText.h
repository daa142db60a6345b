#pragma once
// FFmpeg command-line option text, read the way the ffmpeg converter reads
// the subset of options the output profiles emit. Numbers use a decimal point
// whatever the locale.

#include <string>
#include <string_view>
#include <vector>

#include "platform/media/EncodeSettings.h"

namespace media {

// Splits an option text into words like a shell: blanks separate words,
// double or single quotes group them, a backslash escapes the next character
// (inside double quotes only '"' and '\'). False with `error` set on an
// unterminated quote.
bool SplitOptionText(std::string_view text, std::vector<std::string>& words, std::string& error);

// Applies output options left to right onto `settings`; a later option
// replaces what an earlier one (or a "-target" preset) set. Needs no library.
bool ApplyOutputOptions(const std::vector<std::string>& words, const SourceInfo& source,
                        EncodeSettings& settings, std::string& error);

// Completes settings against the loaded libraries: the muxer (by name, else by
// the output file name), the encoders (the muxer's defaults where none was
// named, with the nearest equivalent where Debian's build lacks one), and
// audio bit rates an encoder does not allow. False with `error` set on an
// unknown muxer or encoder.
bool ResolveOutputSettings(const SourceInfo& source, EncodeSettings& settings, std::string& error);

// Split + apply + resolve: the whole reading of one task's output options.
bool ParseOutputOptions(std::string_view text, const std::string& outputFile, const SourceInfo& source,
                        EncodeSettings& settings, std::string& error);

// Input options: only "-f" (forced demuxer), checked against the libraries.
bool ParseInputOptions(std::string_view text, InputSettings& settings, std::string& error);

// Number readers shared by the option table (exposed for tests).
// A bit rate or size with an optional SI suffix: "1200k", "12.2k", "1.5M", "64Ki".
bool ParseScaledNumber(std::string_view text, int64_t& value);
// A frame rate: "25", "23.97", "30000/1001".
bool ParseFrameRate(std::string_view text, Rational& rate);
// A display aspect: "4:3", "16/9", "1.22222222222222".
bool ParseAspect(std::string_view text, Rational& aspect);
// Closest fraction with numerator and denominator at most `max`.
Rational ApproximateRatio(double value, int max);

}  // namespace media
