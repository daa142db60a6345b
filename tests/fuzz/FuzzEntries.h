#pragma once
// The entry functions the fuzzers call, one per reader of outside data. The
// fuzzers (tests/fuzz/FuzzMain.cpp) and the corpus replay test call the same
// functions, so every input a fuzzer keeps is checked by the normal run.

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Option text split and applied like a task's output options, then read as
// input options.
void OptionText(const uint8_t* data, size_t size);
// The bytes as Setup.ini, every key read through the settings and INI readers.
void SettingsFile(const uint8_t* data, size_t size);
// The bytes as a picture file: opened, and its first frames read and split.
void PictureLoader(const uint8_t* data, size_t size);
// A container's facts (duration, start, rate, streams) as the file
// information text gives them.
void FileInfoText(const uint8_t* data, size_t size);
// A text layer with every parameter taken from the bytes, drawn on a frame.
void TextLayer(const uint8_t* data, size_t size);

struct Target {
  const char* Name;  // also the corpus folder tests/fuzz/corpus/<Name>
  void (*Entry)(const uint8_t*, size_t);
};
inline constexpr Target kTargets[] = {
    {"option_text", OptionText},       {"settings_file", SettingsFile}, {"picture_loader", PictureLoader},
    {"file_info_text", FileInfoText}, {"text_layer", TextLayer},
};

}  // namespace fuzz
