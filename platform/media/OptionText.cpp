/*
 * Reads option text into settings. SplitOptionText cuts the text into words; ApplyWords looks each
 * option up in a table and calls its handler, which parses the value and writes to the settings
 * through a shared Context. ParseOutputOptions splits, applies and resolves in that order and
 * stops at the first failure, while ParseInputOptions walks its words itself. Options take effect
 * one by one, so after a failure the settings hold whatever was applied before it.
 */
#include "platform/media/OptionText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>

#include "platform/media/AVFunctions.h"
#include "platform/media/TargetPresets.h"

namespace media {
namespace {

// What a handler may read and write, by reference to the caller's objects, so it must not outlive
// the call. A handler that fails can leave Error empty and ApplyWords then words a general
// message.
struct Context {
  const SourceInfo& Source;
  EncodeSettings& Settings;
  std::string& Error;
};

using Handler = bool (*)(std::string_view value, Context& c);

struct OptionDef {
  std::string_view Name;
  // When false, the handler is called with an empty value and the next word is read as an option.
  bool TakesValue;
  Handler Apply;
};

struct StrictName {
  std::string_view Name;
  int Value;
};
constexpr std::array<StrictName, 5> kStrictNames = {{
    {"very", 2}, {"strict", 1}, {"normal", 0}, {"unofficial", -1}, {"experimental", -2}}};

// Accepts a listed name or a whole number from -2 to 2. "3" and "1x" are refused, and value is
// then left unchanged.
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
  // A bare "0x" is too short to count as hexadecimal and ends up as a two-character code.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string_view digits = hex ? text.substr(2) : text;
  uint32_t n = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n, hex ? 16 : 10);
  // Only a text that is numeric to its end counts as a number: "1234" is the number 1234, while
  // "12ab" falls through to the character code.
  if (r.ec == std::errc() && r.ptr == digits.data() + digits.size()) {
    tag = n;
    return true;
  }
  if (text.size() > 4) return false;
  tag = 0;
  // "avc1" becomes 0x31637661, the first character in the lowest byte. The step through uint8_t
  // keeps characters above 127 from sign-extending into the higher bytes.
  for (size_t i = 0; i < text.size(); ++i) tag |= uint32_t(uint8_t(text[i])) << (8 * i);
  return true;
}

// "1500k" gives 1500000. A negative rate is refused only after it was stored, so rate means
// nothing when this returns false.
bool ParseBitRate(std::string_view text, int64_t& rate) { return ParseScaledNumber(text, rate) && rate >= 0; }

bool SetVolume(std::string_view v, Context& c) { return ParseWholeNumber(v, 0, c.Settings.Audio.Volume); }
bool SetQscale(std::string_view v, Context& c) {
  double q = 0;
  // Parsed into a local first, so a bad value changes neither stream's quality.
  if (!ParseScaledDouble(v, q) || q < 0) return false;
  // Without a stream specifier the quality applies to every stream.
  c.Settings.Video.Qscale = q;
  c.Settings.Audio.Qscale = q;
  return true;
}
bool SetVideoBitRate(std::string_view v, Context& c) { return ParseBitRate(v, c.Settings.Video.BitRate); }
bool SetAudioBitRate(std::string_view v, Context& c) { return ParseBitRate(v, c.Settings.Audio.BitRate); }
// Gets the shared Error as well, so a more exact message from the preset code survives in
// ApplyWords.
bool SetTarget(std::string_view v, Context& c) { return ApplyTarget(v, c.Source, c.Settings, c.Error); }
bool SetChannels(std::string_view v, Context& c) { return ParseWholeNumber(v, 1, c.Settings.Audio.Channels); }
bool SetSampleRate(std::string_view v, Context& c) { return ParseWholeNumber(v, 1, c.Settings.Audio.SampleRate); }
bool SetFrameRate(std::string_view v, Context& c) { return ParseFrameRate(v, c.Settings.Video.FrameRate); }
// An empty name, possible through a quoted empty word, is reported as an invalid value.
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
// Unlike a codec or format name, an empty filter text is accepted.
bool SetVideoFilters(std::string_view v, Context& c) {
  c.Settings.Video.Filters = std::string(v);
  return true;
}
bool SetThreads(std::string_view v, Context& c) {
  // "auto" and "0" store the same value.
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

// Names must match exactly. Keep the array size equal to the number of rows: a spare entry would
// have an empty name and a null handler, and a quoted empty word would match it.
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

bool ApplyWords(const std::vector<std::string>& words, std::span<const OptionDef> table, Context& c) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& name = words[i];
    const auto def = std::find_if(table.begin(), table.end(), [&](const OptionDef& d) { return d.Name == name; });
    if (def == table.end()) {
      // A word without a dash can only be a leftover, for example from a filter text with unquoted
      // blanks.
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
      // The next word is the value whatever it looks like. That lets "-vstrict -2" work, but also
      // makes "-vf -sn" store "-sn" as the filter text.
      value = words[++i];
    }
    if (!def->Apply(value, c)) {
      // A message set by the handler itself is kept.
      if (c.Error.empty()) c.Error = "Invalid value '" + std::string(value) + "' for option '" + name + "'";
      return false;
    }
  }
  return true;
}

}  // namespace

bool SplitOptionText(std::string_view text, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  // Kept apart from word.empty() so that a pair of quotes with nothing between them still yields
  // an empty word.
  bool inWord = false;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quote == '\'') {
      if (ch == '\'') quote = 0;
      else word += ch;
    } else if (quote == '"') {
      if (ch == '"') {
        // A closing quote does not end the word; only a blank or the end of the text does. So a"b
        // c"d is the single word ab cd.
        quote = 0;
      } else if (ch == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
        // Before any other character the backslash stays in the word.
        word += text[++i];
      } else {
        word += ch;
      }
    } else if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has no specified content, so it is emptied before the next word.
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
  // The last word has no blank after it to push it.
  if (inWord) words.push_back(std::move(word));
  return true;
}

bool ApplyOutputOptions(const std::vector<std::string>& words, const SourceInfo& source, EncodeSettings& settings,
                        std::string& error) {
  // Must be empty at the start, because ApplyWords takes a non-empty error for a handler's own
  // message.
  error.clear();
  Context c{source, settings, error};
  return ApplyWords(words, kOutputOptions, c);
}

bool ParseOutputOptions(std::string_view text, const std::string& outputFile, const SourceInfo& source,
                        EncodeSettings& settings, std::string& error) {
  // Starts from defaults, so nothing from an earlier task carries over.
  settings = EncodeSettings{};
  settings.OutputFile = outputFile;
  std::vector<std::string> words;
  // Resolving comes last because it needs the final values: a later option may still replace an
  // earlier one.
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
    // With "-f" given twice the last one wins, and only that one is checked below.
    settings.ForcedFormat = words[++i];
  }
  if (!settings.ForcedFormat.empty() && !av::av_find_input_format(settings.ForcedFormat.c_str())) {
    error = "Unknown input format: '" + settings.ForcedFormat + "'";
    return false;
  }
  return true;
}

}  // namespace media
