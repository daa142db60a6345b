#pragma once
// FFmpeg command-line option text, read the way the ffmpeg converter reads
// the subset of options the output profiles emit. Numbers use a decimal point
// whatever the locale.

#include <string>
#include <string_view>
#include <vector>

#include "platform/media/EncodeSettings.h"
#include "platform/media/OptionTextNumbers.h"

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
// audio bit rates an encoder does not allow; builds the "-vf" chain once to
// check it and to learn the frame size the video encoder receives. False
// with `error` set on an unknown muxer or encoder, a bad filter chain or a
// frame size the encoder cannot take.
bool ResolveOutputSettings(const SourceInfo& source, EncodeSettings& settings, std::string& error);

// Split + apply + resolve: the whole reading of one task's output options.
bool ParseOutputOptions(std::string_view text, const std::string& outputFile, const SourceInfo& source,
                        EncodeSettings& settings, std::string& error);

// Input options: only "-f" (forced demuxer), checked against the libraries.
bool ParseInputOptions(std::string_view text, InputSettings& settings, std::string& error);

}  // namespace media
