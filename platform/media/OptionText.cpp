#include "platform/media/OptionText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <span>

#include "platform/media/AVFunctions.h"
#include "platform/media/AVOwners.h"
#include "platform/media/TargetPresets.h"

namespace media {
namespace {

// ---- numbers ---------------------------------------------------------------

bool ParseDouble(std::string_view text, double& value, std::string_view& rest) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (r.ec != std::errc() || !std::isfinite(value)) return false;
  rest = std::string_view(r.ptr, size_t(end - r.ptr));
  return true;
}

// A number with an optional SI prefix (k, K, M, G, T), an optional "i" for
// powers of 1024 and an optional "B" for bytes, as libavutil reads them.
bool ParseScaledDouble(std::string_view text, double& value) {
  std::string_view rest;
  if (!ParseDouble(text, value, rest)) return false;
  struct Prefix {
    char Letter;
    int Exponent;  // of 1000
  };
  static constexpr std::array<Prefix, 5> kPrefixes = {{{'k', 1}, {'K', 1}, {'M', 2}, {'G', 3}, {'T', 4}}};
  if (!rest.empty()) {
    const auto p = std::find_if(kPrefixes.begin(), kPrefixes.end(), [&](const Prefix& x) { return x.Letter == rest[0]; });
    if (p != kPrefixes.end()) {
      rest.remove_prefix(1);
      const bool binary = !rest.empty() && rest[0] == 'i';
      if (binary) rest.remove_prefix(1);
      value *= std::pow(binary ? 1024.0 : 1000.0, p->Exponent);
    }
  }
  if (!rest.empty() && rest[0] == 'B') {
    rest.remove_prefix(1);
    value *= 8;
  }
  return rest.empty() && std::isfinite(value);
}

bool ParseWholeNumber(std::string_view text, int minimum, int& value) {
  double d = 0;
  if (!ParseScaledDouble(text, d) || d != std::trunc(d) || d < minimum || d > 2147483647.0) return false;
  value = int(d);
  return true;
}

bool ParseExactRatio(std::string_view text, char separator, Rational& ratio) {
  const size_t at = text.find(separator);
  if (at == std::string_view::npos) return false;
  int num = 0, den = 0;
  const std::string_view a = text.substr(0, at), b = text.substr(at + 1);
  const auto ra = std::from_chars(a.data(), a.data() + a.size(), num);
  const auto rb = std::from_chars(b.data(), b.data() + b.size(), den);
  if (ra.ec != std::errc() || ra.ptr != a.data() + a.size() || rb.ec != std::errc() ||
      rb.ptr != b.data() + b.size() || num <= 0 || den <= 0)
    return false;
  const int g = std::gcd(num, den);
  ratio = {num / g, den / g};
  return true;
}

// Reduces num/den to the nearest fraction whose terms are at most `max`, by
// continued fractions (the last step may take a semiconvergent).
Rational ReduceRatio(int64_t num, int64_t den, int64_t max) {
  const int64_t g = std::gcd(num, den);
  if (g > 0) {
    num /= g;
    den /= g;
  }
  if (num <= max && den <= max) return {int(num), int(den)};
  int64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  while (den) {
    const int64_t x = num / den;
    const int64_t nextDen = num - den * x;
    const int64_t p2 = x * p1 + p0, q2 = x * q1 + q0;
    if (p2 > max || q2 > max) {
      int64_t k = x;
      if (p1) k = (max - p0) / p1;
      if (q1) k = std::min(k, (max - q0) / q1);
      if (den * (2 * k * q1 + q0) > num * q1) {
        p1 = k * p1 + p0;
        q1 = k * q1 + q0;
      }
      break;
    }
    p0 = p1;
    q0 = q1;
    p1 = p2;
    q1 = q2;
    num = den;
    den = nextDen;
  }
  return {int(p1), int(q1)};
}

// ---- options ---------------------------------------------------------------

struct Context {
  const SourceInfo& Source;
  EncodeSettings& Settings;
  std::string& Error;
};

using Handler = bool (*)(std::string_view value, Context& c);

struct OptionDef {
  std::string_view Name;
  bool TakesValue;
  Handler Apply;
};

struct StrictName {
  std::string_view Name;
  int Value;
};
constexpr std::array<StrictName, 5> kStrictNames = {{
    {"very", 2}, {"strict", 1}, {"normal", 0}, {"unofficial", -1}, {"experimental", -2}}};

bool ParseStrict(std::string_view text, int& value) {
  for (const StrictName& s : kStrictNames) {
    if (s.Name == text) {
      value = s.Value;
      return true;
    }
  }
  int n = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n < -2 || n > 2) return false;
  value = n;
  return true;
}

// A number (decimal or 0x hexadecimal), else up to four characters read as a
// little-endian four-character code.
bool ParseTag(std::string_view text, uint32_t& tag) {
  if (text.empty()) return false;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string_view digits = hex ? text.substr(2) : text;
  uint32_t n = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n, hex ? 16 : 10);
  if (r.ec == std::errc() && r.ptr == digits.data() + digits.size()) {
    tag = n;
    return true;
  }
  if (text.size() > 4) return false;
  tag = 0;
  for (size_t i = 0; i < text.size(); ++i) tag |= uint32_t(uint8_t(text[i])) << (8 * i);
  return true;
}

bool ParseBitRate(std::string_view text, int64_t& rate) { return ParseScaledNumber(text, rate) && rate >= 0; }

bool SetVolume(std::string_view v, Context& c) { return ParseWholeNumber(v, 0, c.Settings.Audio.Volume); }
bool SetQscale(std::string_view v, Context& c) {
  double q = 0;
  if (!ParseScaledDouble(v, q) || q < 0) return false;
  // Without a stream specifier the quality applies to every stream.
  c.Settings.Video.Qscale = q;
  c.Settings.Audio.Qscale = q;
  return true;
}
bool SetVideoBitRate(std::string_view v, Context& c) { return ParseBitRate(v, c.Settings.Video.BitRate); }
bool SetAudioBitRate(std::string_view v, Context& c) { return ParseBitRate(v, c.Settings.Audio.BitRate); }
bool SetTarget(std::string_view v, Context& c) { return ApplyTarget(v, c.Source, c.Settings, c.Error); }
bool SetChannels(std::string_view v, Context& c) { return ParseWholeNumber(v, 1, c.Settings.Audio.Channels); }
bool SetSampleRate(std::string_view v, Context& c) { return ParseWholeNumber(v, 1, c.Settings.Audio.SampleRate); }
bool SetFrameRate(std::string_view v, Context& c) { return ParseFrameRate(v, c.Settings.Video.FrameRate); }
bool SetAudioCodec(std::string_view v, Context& c) {
  c.Settings.Audio.Codec = std::string(v);
  return !v.empty();
}
bool SetVideoCodec(std::string_view v, Context& c) {
  c.Settings.Video.Codec = std::string(v);
  return !v.empty();
}
bool SetAudioStrict(std::string_view v, Context& c) { return ParseStrict(v, c.Settings.Audio.Strict); }
bool SetVideoStrict(std::string_view v, Context& c) { return ParseStrict(v, c.Settings.Video.Strict); }
bool SetVideoTag(std::string_view v, Context& c) { return ParseTag(v, c.Settings.Video.Tag); }
bool SetAspect(std::string_view v, Context& c) { return ParseAspect(v, c.Settings.Video.Aspect); }
bool SetVideoFilters(std::string_view v, Context& c) {
  c.Settings.Video.Filters = std::string(v);
  return true;
}
bool SetThreads(std::string_view v, Context& c) {
  if (v == "auto") {
    c.Settings.Threads = 0;
    return true;
  }
  return ParseWholeNumber(v, 0, c.Settings.Threads);
}
bool SetNoSubtitles(std::string_view, Context& c) {
  c.Settings.NoSubtitles = true;
  return true;
}
bool SetFormat(std::string_view v, Context& c) {
  c.Settings.Mux.Format = std::string(v);
  return !v.empty();
}

constexpr std::array<OptionDef, 18> kOutputOptions = {{
    {"-vol", true, SetVolume},
    {"-qscale", true, SetQscale},
    {"-b:v", true, SetVideoBitRate},
    {"-b:a", true, SetAudioBitRate},
    {"-target", true, SetTarget},
    {"-ac", true, SetChannels},
    {"-ar", true, SetSampleRate},
    {"-r", true, SetFrameRate},
    {"-c:a", true, SetAudioCodec},
    {"-astrict", true, SetAudioStrict},
    {"-c:v", true, SetVideoCodec},
    {"-tag:v", true, SetVideoTag},
    {"-vstrict", true, SetVideoStrict},
    {"-aspect", true, SetAspect},
    {"-vf", true, SetVideoFilters},
    {"-threads", true, SetThreads},
    {"-sn", false, SetNoSubtitles},
    {"-f", true, SetFormat},
}};

// ---- resolving against the libraries -----------------------------------------

std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av::av_strerror(code, text, sizeof text);
  return text;
}

bool ResolveMuxer(EncodeSettings& s, std::string& error) {
  const AVOutputFormat* format = nullptr;
  if (!s.Mux.Format.empty()) {
    format = av::av_guess_format(s.Mux.Format.c_str(), nullptr, nullptr);
    if (!format) error = "Requested output format '" + s.Mux.Format + "' is not a suitable output format";
  } else {
    format = av::av_guess_format(nullptr, s.OutputFile.c_str(), nullptr);
    if (!format) error = "Unable to find a suitable output format for '" + s.OutputFile + "'";
  }
  if (!format) return false;
  s.Mux.Format = format->name;
  return true;
}

// Names the encoder of one stream: the one asked for, else the muxer's default,
// else the nearest equivalent this build has. An empty name means the muxer
// takes no stream of this kind.
bool ResolveEncoder(std::string& codec, AVMediaType type, AVCodecID muxerDefault, const std::string& muxer,
                    std::string& error) {
  const char* kind = type == AVMEDIA_TYPE_VIDEO ? "video" : "audio";
  if (codec.empty()) {
    if (muxerDefault == AV_CODEC_ID_NONE) return true;
    if (const AVCodec* enc = av::avcodec_find_encoder(muxerDefault)) {
      codec = enc->name;
      return true;
    }
    const std::string missing = av::avcodec_get_name(muxerDefault);
    codec = SubstituteDefaultEncoder(muxer, missing);
    if (codec.empty()) {
      error = std::string("No ") + kind + " encoder for the codec '" + missing + "' that '" + muxer + "' uses";
      return false;
    }
  }
  const AVCodec* enc = av::avcodec_find_encoder_by_name(codec.c_str());
  if (!enc) {
    error = "Unknown encoder '" + codec + "'";
    return false;
  }
  if (enc->type != type) {
    error = "Encoder '" + codec + "' is not a " + kind + " encoder";
    return false;
  }
  return true;
}

struct FilterGraphCheck {
  int Width = 0;
  int Height = 0;
};

// Builds the "-vf" chain on a 32-bit source frame of the given size, which
// checks every filter and its arguments, and learns the size it produces.
bool CheckFilterChain(const std::string& chain, int width, int height, FilterGraphCheck& out, std::string& error) {
  FilterGraphPtr graph(av::avfilter_graph_alloc());
  if (!graph) {
    error = "Out of memory";
    return false;
  }
  const std::string args = "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
                           ":pix_fmt=bgra:time_base=1/25:pixel_aspect=1/1";
  AVFilterContext* source = nullptr;
  AVFilterContext* sink = nullptr;
  int r = av::avfilter_graph_create_filter(&source, av::avfilter_get_by_name("buffer"), "in", args.c_str(), nullptr,
                                           graph.get());
  if (r >= 0)
    r = av::avfilter_graph_create_filter(&sink, av::avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                         graph.get());
  FilterInOutPtr outputs(av::avfilter_inout_alloc());
  FilterInOutPtr inputs(av::avfilter_inout_alloc());
  if (r >= 0 && (!outputs || !inputs)) r = AVERROR(ENOMEM);
  if (r >= 0) {
    outputs->name = av::av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = av::av_strdup("out");
    inputs->filter_ctx = sink;
    AVFilterInOut* ins = inputs.release();
    AVFilterInOut* outs = outputs.release();
    r = av::avfilter_graph_parse_ptr(graph.get(), chain.c_str(), &ins, &outs, nullptr);
    inputs.reset(ins);
    outputs.reset(outs);
  }
  if (r >= 0) r = av::avfilter_graph_config(graph.get(), nullptr);
  if (r < 0) {
    error = "Invalid video filter chain '" + chain + "': " + AvErrorText(r);
    return false;
  }
  out.Width = av::av_buffersink_get_w(sink);
  out.Height = av::av_buffersink_get_h(sink);
  return true;
}

// The size that reaches the video encoder: the preset's (or the source's),
// through the filter chain, then made acceptable to the encoder.
bool ResolveFrameSize(const SourceInfo& source, VideoSettings& v, std::string& error) {
  int width = v.Width > 0 ? v.Width : source.Width;
  int height = v.Height > 0 ? v.Height : source.Height;
  if (width <= 0 || height <= 0) return true;  // no video to encode
  if (!v.Filters.empty()) {
    FilterGraphCheck check;
    if (!CheckFilterChain(v.Filters, width, height, check, error)) return false;
    width = check.Width;
    height = check.Height;
  }
  if (!v.Codec.empty() && !FitFrameSize(v.Codec, width, height, error)) return false;
  v.FrameWidth = width;
  v.FrameHeight = height;
  return true;
}

bool ApplyWords(const std::vector<std::string>& words, std::span<const OptionDef> table, Context& c) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& name = words[i];
    const auto def = std::find_if(table.begin(), table.end(), [&](const OptionDef& d) { return d.Name == name; });
    if (def == table.end()) {
      c.Error = name.starts_with('-') ? "Unrecognized option '" + name + "'"
                                      : "Unexpected word '" + name + "' in the option text";
      return false;
    }
    std::string_view value;
    if (def->TakesValue) {
      if (i + 1 >= words.size()) {
        c.Error = "Missing argument for option '" + name + "'";
        return false;
      }
      value = words[++i];
    }
    if (!def->Apply(value, c)) {
      if (c.Error.empty()) c.Error = "Invalid value '" + std::string(value) + "' for option '" + name + "'";
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseScaledNumber(std::string_view text, int64_t& value) {
  double d = 0;
  if (!ParseScaledDouble(text, d) || std::fabs(d) > 9.2e18) return false;
  value = std::llrint(d);
  return true;
}

Rational ApproximateRatio(double value, int max) {
  if (!std::isfinite(value) || value <= 0) return {};
  // Scale to 61 significant bits before reducing, so the result is the best
  // fraction for the double's own precision.
  const int exponent = std::max(int(std::log2(value + 1e-20)), 0);
  const int64_t den = int64_t(1) << (61 - exponent);
  return ReduceRatio(int64_t(std::floor(value * double(den) + 0.5)), den, max);
}

bool ParseFrameRate(std::string_view text, Rational& rate) {
  if (ParseExactRatio(text, '/', rate) || ParseExactRatio(text, ':', rate)) return true;
  double d = 0;
  std::string_view rest;
  if (!ParseDouble(text, d, rest) || !rest.empty() || d <= 0) return false;
  rate = ApproximateRatio(d, 1001000);
  return rate.IsSet();
}

bool ParseAspect(std::string_view text, Rational& aspect) {
  Rational exact;
  if (ParseExactRatio(text, ':', exact) || ParseExactRatio(text, '/', exact)) {
    aspect = ReduceRatio(exact.Num, exact.Den, 255);
    return aspect.IsSet();
  }
  double d = 0;
  std::string_view rest;
  if (!ParseDouble(text, d, rest) || !rest.empty() || d <= 0) return false;
  aspect = ApproximateRatio(d, 255);
  return aspect.IsSet();
}

bool SplitOptionText(std::string_view text, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quote == '\'') {
      if (ch == '\'') quote = 0;
      else word += ch;
    } else if (quote == '"') {
      if (ch == '"') {
        quote = 0;
      } else if (ch == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
        word += text[++i];
      } else {
        word += ch;
      }
    } else if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      inWord = true;
      if (ch == '"' || ch == '\'') quote = ch;
      else if (ch == '\\' && i + 1 < text.size()) word += text[++i];
      else word += ch;
    }
  }
  if (quote) {
    error = "Unterminated quote in the option text";
    return false;
  }
  if (inWord) words.push_back(std::move(word));
  return true;
}

bool ApplyOutputOptions(const std::vector<std::string>& words, const SourceInfo& source, EncodeSettings& settings,
                        std::string& error) {
  error.clear();
  Context c{source, settings, error};
  return ApplyWords(words, kOutputOptions, c);
}

bool ResolveOutputSettings(const SourceInfo& source, EncodeSettings& s, std::string& error) {
  error.clear();
  if (!ResolveMuxer(s, error)) return false;
  const AVOutputFormat* format = av::av_guess_format(s.Mux.Format.c_str(), nullptr, nullptr);
  if (!ResolveEncoder(s.Video.Codec, AVMEDIA_TYPE_VIDEO, format->video_codec, s.Mux.Format, error) ||
      !ResolveEncoder(s.Audio.Codec, AVMEDIA_TYPE_AUDIO, format->audio_codec, s.Mux.Format, error))
    return false;
  const int sampleRate = s.Audio.SampleRate > 0 ? s.Audio.SampleRate : source.SampleRate;
  s.Audio.BitRate = SnapAudioBitRate(s.Audio.Codec, sampleRate, s.Audio.BitRate);
  return ResolveFrameSize(source, s.Video, error);
}

bool ParseOutputOptions(std::string_view text, const std::string& outputFile, const SourceInfo& source,
                        EncodeSettings& settings, std::string& error) {
  settings = EncodeSettings{};
  settings.OutputFile = outputFile;
  std::vector<std::string> words;
  return SplitOptionText(text, words, error) && ApplyOutputOptions(words, source, settings, error) &&
         ResolveOutputSettings(source, settings, error);
}

bool ParseInputOptions(std::string_view text, InputSettings& settings, std::string& error) {
  settings = InputSettings{};
  std::vector<std::string> words;
  if (!SplitOptionText(text, words, error)) return false;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] != "-f") {
      error = "Unrecognized input option '" + words[i] + "'";
      return false;
    }
    if (i + 1 >= words.size()) {
      error = "Missing argument for option '-f'";
      return false;
    }
    settings.ForcedFormat = words[++i];
  }
  if (!settings.ForcedFormat.empty() && !av::av_find_input_format(settings.ForcedFormat.c_str())) {
    error = "Unknown input format: '" + settings.ForcedFormat + "'";
    return false;
  }
  return true;
}

}  // namespace media
