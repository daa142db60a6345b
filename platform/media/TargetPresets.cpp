/*
 * Fills encode settings from a "-target" name and bends bit rates, frame sizes and default
 * encoders to what particular encoders accept. ApplyTarget splits the name into norm and preset
 * word through TargetNorm, then copies one row of the preset table into the settings. The
 * remaining functions are independent lookups in constant tables, keyed by codec or muxer name.
 * For the rate, size and substitute lookups, a name without a rule means that nothing needs
 * changing.
 */
#include "platform/media/TargetPresets.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

namespace media {
namespace {

struct TargetPreset {
  std::string_view Word;
  const char* VideoCodec;
  const char* AudioCodec;
  const char* Muxer;
  int PalWidth, PalHeight;
  int NtscWidth, NtscHeight;  // NTSC and film
  const char* PixelFormat;    // nullptr: left to the encoder
  int PalGop, NtscGop;
  int64_t VideoBitRate, MaxRate, MinRate, BufSize;
  int64_t AudioBitRate;
  int SampleRate;
  int Channels;               // -1: kept
  int PacketSize;
  int64_t MuxRate;
  int64_t Preload;            // microseconds, -1: muxer default
};

// The ffmpeg 5.1 converter's values. The VCD preload offsets the first
// timestamps to match the system clock reference: (36000 + 3 * 1200) / 90000 s.
constexpr std::array<TargetPreset, 2> kTargetPresets = {{
    {"vcd", "mpeg1video", "mp2", "vcd", 352, 288, 352, 240, nullptr, 15, 18,
     1150000, 1150000, 1150000, 327680, 224000, 44100, 2, 2324, 1411200, 440000},
    {"dvd", "mpeg2video", "ac3", "dvd", 720, 576, 720, 480, "yuv420p", 15, 18,
     6000000, 9000000, 0, 1835008, 448000, 48000, -1, 2048, 10080000, -1},
}};

// Used in both directions: to read the norm from a target name and to write the full name back.
struct NormPrefix {
  std::string_view Prefix;
  TNorm Norm;
};
constexpr std::array<NormPrefix, 3> kNormPrefixes = {{
    {"pal-", TNorm::Pal}, {"ntsc-", TNorm::Ntsc}, {"film-", TNorm::Film}}};

// Unknown would get the NTSC rate too, but ApplyTarget turns it away before asking.
Rational NormFrameRate(TNorm norm) {
  switch (norm) {
    case TNorm::Pal: return {25, 1};
    case TNorm::Film: return {24000, 1001};
    default: return {30000, 1001};
  }
}

std::string_view NormPrefixText(TNorm norm) {
  for (const NormPrefix& p : kNormPrefixes)
    if (p.Norm == norm) return p.Prefix;
  return {};
}

// Encoders that take only some bit rates, in kb/s, ascending.
constexpr std::array<int, 14> kMp2Rates = {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr std::array<int, 14> kMp2LowRates = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

// The spans point into the rate tables above, which must therefore have static storage. Both
// tables have to stay ascending for the tie rule in SnapAudioBitRate to hold.
struct BitRateRule {
  std::string_view Codec;
  std::span<const int> HighRates;  // sample rates of 32000 Hz and above
  std::span<const int> LowRates;   // half sample rates (MPEG-2 low sampling frequencies)
};
const std::array<BitRateRule, 2> kBitRateRules = {{
    {"mp2", kMp2Rates, kMp2LowRates},
    {"mp2fixed", kMp2Rates, kMp2LowRates},
}};

struct FrameSize {
  int Width, Height;
};
constexpr std::array<FrameSize, 5> kH263Sizes = {{{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}}};

struct FrameSizeRule {
  std::string_view Codec;
  int WidthMultiple;
  int HeightMultiple;
  std::span<const FrameSize> FixedSizes;  // empty: any size of the multiples
};
// A multiple of 1 leaves that dimension alone, so wmv1 and wmv2 need only an even width. Where
// fixed sizes are given, FitFrameSize does not use the multiples.
const std::array<FrameSizeRule, 7> kFrameSizeRules = {{
    {"libx264", 2, 2, {}},
    {"libxvid", 2, 2, {}},
    {"wmv1", 2, 1, {}},
    {"wmv2", 2, 1, {}},
    {"rv10", 16, 16, {}},
    {"rv20", 4, 4, {}},
    {"h263", 4, 4, kH263Sizes},
}};

struct EncoderSubstitute {
  std::string_view Muxer;
  std::string_view Missing;
  std::string_view Substitute;
};
// Debian's FFmpeg has no AMR-NB encoder; AAC is the nearest 3GPP audio it has.
constexpr std::array<EncoderSubstitute, 1> kEncoderSubstitutes = {{{"3gp", "amr_nb", "aac"}}};

// Rounds down to a multiple, or up when that would leave nothing.
int FitToMultiple(int value, int multiple) {
  // With a multiple of 16, 350 becomes 336, while 10 would become 0 and is raised to 16.
  const int down = value / multiple * multiple;
  return down > 0 ? down : multiple;
}

std::string FixedSizesText(std::span<const FrameSize> sizes) {
  std::string text;
  for (size_t i = 0; i < sizes.size(); ++i) {
    // The last size is joined with "and", the others with commas, as in "704x576 and 1408x1152" at
    // the end of the h263 list.
    if (i > 0) text += i + 1 == sizes.size() ? " and " : ", ";
    text += std::to_string(sizes[i].Width) + "x" + std::to_string(sizes[i].Height);
  }
  return text;
}

}  // namespace

// An explicit prefix wins over the source rate. The returned word is a view into `target`, so it
// is valid only as long as the caller's text; it is set even when the norm stays Unknown.
TNorm TargetNorm(std::string_view target, const Rational& sourceRate, std::string_view& word) {
  for (const NormPrefix& p : kNormPrefixes) {
    if (target.starts_with(p.Prefix)) {
      word = target.substr(p.Prefix.size());
      return p.Norm;
    }
  }
  word = target;
  if (!sourceRate.IsSet()) return TNorm::Unknown;
  // The rate in thousandths, truncated, as the command line compares it.
  const int64_t milli = int64_t(sourceRate.Num) * 1000 / sourceRate.Den;
  // Truncation makes the fractional rates comparable: 30000/1001 gives 29970 and 24000/1001 gives
  // 23976. The latter counts as Ntsc, not Film, so an unprefixed target takes 30000/1001 as its
  // output rate; Film is reached only by the "film-" prefix.
  if (milli == 25000) return TNorm::Pal;
  if (milli == 29970 || milli == 23976) return TNorm::Ntsc;
  return TNorm::Unknown;
}

bool ApplyTarget(std::string_view target, const SourceInfo& source, EncodeSettings& s, std::string& error) {
  std::string_view word;
  const TNorm norm = TargetNorm(target, source.FrameRate, word);
  const auto preset = std::find_if(kTargetPresets.begin(), kTargetPresets.end(),
                                   [&](const TargetPreset& p) { return p.Word == word; });
  // Both refusals come before the first write to the settings, so a failed call leaves them as
  // they were. An unknown word is reported ahead of an undetermined norm.
  if (preset == kTargetPresets.end()) {
    error = "Unknown target: " + std::string(target);
    return false;
  }
  if (norm == TNorm::Unknown) {
    error = "Could not determine the norm (PAL/NTSC/NTSC-Film) for target '" + std::string(target) +
            "'; prefix the target with \"pal-\", \"ntsc-\" or \"film-\"";
    return false;
  }
  // Film shares the NTSC frame size and GOP length and differs only in its frame rate.
  const bool pal = norm == TNorm::Pal;
  // The stored name carries the norm even if it was guessed: "vcd" with a 25 fps source is kept as
  // "pal-vcd".
  s.Target = std::string(NormPrefixText(norm)) + std::string(word);
  s.Mux.Format = preset->Muxer;
  s.Mux.PacketSize = preset->PacketSize;
  s.Mux.MuxRate = preset->MuxRate;
  // Preload, pixel format and channel count are written only when the preset has a value, so
  // whatever was set before survives. The other fields are overwritten, including a MinRate of 0
  // for dvd.
  if (preset->Preload >= 0) s.Mux.Preload = preset->Preload;

  VideoSettings& v = s.Video;
  v.Codec = preset->VideoCodec;
  v.Width = pal ? preset->PalWidth : preset->NtscWidth;
  v.Height = pal ? preset->PalHeight : preset->NtscHeight;
  v.FrameRate = NormFrameRate(norm);
  if (preset->PixelFormat) v.PixelFormat = preset->PixelFormat;
  v.Gop = pal ? preset->PalGop : preset->NtscGop;
  v.BitRate = preset->VideoBitRate;
  v.MaxRate = preset->MaxRate;
  v.MinRate = preset->MinRate;
  v.BufSize = preset->BufSize;

  AudioSettings& a = s.Audio;
  a.Codec = preset->AudioCodec;
  a.BitRate = preset->AudioBitRate;
  a.SampleRate = preset->SampleRate;
  if (preset->Channels > 0) a.Channels = preset->Channels;
  return true;
}

// Picks the table by sample rate, then the closest entry. For mp2 at 44100 Hz, 200000 lies 8000
// from 192 kb/s and 24000 from 224 kb/s, so it becomes 192000. A sample rate of 0 or less uses the
// high table, and a bit rate of 0 or less is passed through unchanged.
int64_t SnapAudioBitRate(std::string_view codec, int sampleRate, int64_t bitRate) {
  if (bitRate <= 0) return bitRate;
  const auto rule = std::find_if(kBitRateRules.begin(), kBitRateRules.end(),
                                 [&](const BitRateRule& r) { return r.Codec == codec; });
  if (rule == kBitRateRules.end()) return bitRate;
  const std::span<const int> rates = sampleRate > 0 && sampleRate < 32000 ? rule->LowRates : rule->HighRates;
  // The encoder compares whole kb/s, so a rate it already takes stays as it is.
  if (std::find(rates.begin(), rates.end(), bitRate / 1000) != rates.end()) return bitRate;
  // Starting from the lowest entry and replacing it only for a strictly smaller distance makes
  // 240000, midway between 224 and 256 kb/s, come out as 224000.
  int64_t best = int64_t(rates.front()) * 1000;
  for (int r : rates) {
    const int64_t candidate = int64_t(r) * 1000;
    if (std::llabs(candidate - bitRate) < std::llabs(best - bitRate)) best = candidate;  // a tie keeps the lower
  }
  return best;
}

bool CarriesFullRange(std::string_view codec) {
  constexpr std::array<std::string_view, 5> kFullRangeEncoders = {"libx264", "libx264rgb", "libx265", "ffv1",
                                                                  "libvpx-vp9"};
  return std::find(kFullRangeEncoders.begin(), kFullRangeEncoders.end(), codec) != kFullRangeEncoders.end();
}

// Codecs with fixed sizes are only checked, never resized; for the others, width and height are
// adjusted in place and the call succeeds. Sizes not yet known (0 or less) pass untouched. `error`
// is written only on failure.
bool FitFrameSize(std::string_view codec, int& width, int& height, std::string& error) {
  const auto rule = std::find_if(kFrameSizeRules.begin(), kFrameSizeRules.end(),
                                 [&](const FrameSizeRule& r) { return r.Codec == codec; });
  if (rule == kFrameSizeRules.end() || width <= 0 || height <= 0) return true;
  if (!rule->FixedSizes.empty()) {
    const bool fits = std::any_of(rule->FixedSizes.begin(), rule->FixedSizes.end(),
                                  [&](const FrameSize& f) { return f.Width == width && f.Height == height; });
    if (!fits) {
      error = "The frame size " + std::to_string(width) + "x" + std::to_string(height) + " is not valid for " +
              std::string(codec) + "; it accepts only " + FixedSizesText(rule->FixedSizes);
    }
    return fits;
  }
  // For rv10, 1920x1080 becomes 1920x1072. Each side is rounded by itself, so the aspect ratio can
  // shift slightly.
  width = FitToMultiple(width, rule->WidthMultiple);
  height = FitToMultiple(height, rule->HeightMultiple);
  return true;
}

std::string SubstituteDefaultEncoder(std::string_view muxer, std::string_view missingCodec) {
  for (const EncoderSubstitute& e : kEncoderSubstitutes)
    if (e.Muxer == muxer && e.Missing == missingCodec) return std::string(e.Substitute);
  return {};
}

}  // namespace media
