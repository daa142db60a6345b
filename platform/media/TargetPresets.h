#pragma once
// "-target" presets (vcd, dvd) with the values the ffmpeg 5.1 converter sets,
// and the encoder rules that stand in where Debian's FFmpeg differs.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/media/EncodeSettings.h"

namespace media {

enum class TNorm { Pal, Ntsc, Film, Unknown };

// Splits "pal-vcd" into its norm and preset word; without a prefix the norm
// is guessed from the source rate (25 → PAL, 29.97 or 23.976 → NTSC).
TNorm TargetNorm(std::string_view target, const Rational& sourceRate, std::string_view& word);

// Applies a preset at its place among the options. False with `error` set on
// an unknown preset word or a norm that cannot be determined.
bool ApplyTarget(std::string_view target, const SourceInfo& source, EncodeSettings& settings,
                 std::string& error);

// The bit rate an audio encoder accepts nearest to `bitRate` at `sampleRate`
// (mp2 allows only its table of rates); other encoders keep `bitRate`.
int64_t SnapAudioBitRate(std::string_view codec, int sampleRate, int64_t bitRate);

// Makes a frame size acceptable to `codec` (even sizes, multiples of 4,
// fixed sizes). Returns false with `error` set when it cannot be, as for
// h263's fixed sizes.
// Whether the encoder's output tells players that its picture is full range
// (the others are read as limited range whatever they hold).
bool CarriesFullRange(std::string_view codec);

bool FitFrameSize(std::string_view codec, int& width, int& height, std::string& error);

// The encoder used in place of a muxer's default one that this build lacks
// (3GP: AAC for AMR-NB); empty when there is no such rule.
std::string SubstituteDefaultEncoder(std::string_view muxer, std::string_view missingCodec);

}  // namespace media
