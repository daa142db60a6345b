#pragma once
// One conversion from a source file to an output file: read and decode,
// frame hook, filters, encode and write, each stage on its own thread with
// bounded queues between them, so decoding, the hook and encoding overlap.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/media/EncodeSettings.h"
#include "platform/media/PipelineControl.h"
#include "platform/media/PipelineHook.h"

namespace media {

struct PipelineTask {
  std::string inputFile;
  InputSettings input;
  EncodeSettings output;        // OutputFile is the final name
  bool videoHook = false;       // hand every picture to `hook` as a bitmap
  int hookBitsPerPixel = 32;    // 32 or 24
  PipelineHook::Hook hook;      // called on a pipeline thread
  PipelineHook::Region hookRegion;  // optional: what `hook` may change; none skips it for that frame
  PipelineHook::Still hookStill;    // optional: whether `hook` draws alike at two times
  // Every picture's time and the source's length, both microseconds; on a
  // pipeline thread.
  std::function<void(std::int64_t position, std::int64_t total)> progress;
};

struct PipelineResult {
  bool finished = false;        // the whole source was converted
  bool error = false;
  std::string message;
};

// Runs to the end of the source, a stop (the output is still completed) or
// the first failure (the output is deleted).
PipelineResult RunPipeline(const PipelineTask& task, PipelineControl& control);

}  // namespace media
