#pragma once
// The state of one conversion that its set-up and its stages share.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/FrameOrientation.h"
#include "platform/media/PipelineControl.h"
#include "platform/media/PipelineFilter.h"
#include "platform/media/PipelineHook.h"
#include "platform/media/PipelineInput.h"
#include "platform/media/PipelineItem.h"
#include "platform/media/PipelineOutput.h"
#include "platform/media/PipelineQueue.h"
#include "platform/media/PipelineRun.h"

namespace media {

// A few frames per hand-over is enough to keep every stage busy; more only
// costs memory (a 1080p picture is 8 MB as a bitmap).
constexpr std::size_t kQueueDepth = 3;

using Queue = PipelineQueue<PipelineItem>;

struct StreamTiming {
  AVRational timeBase{1, 1};
  std::int64_t origin = 0;  // the output's time zero in this stream's units
  std::int64_t next = AV_NOPTS_VALUE;  // expected timestamp of the next frame
};

struct Conversion {
  const PipelineTask& task;
  PipelineControl& control;
  PipelineInput input;
  PipelineOutput output;

  StreamTiming videoTiming;
  std::int64_t videoFrameTicks = 1;
  UprightTurner upright;  // on the reading thread
  std::unique_ptr<PipelineHook> hook;
  PipelineFilter videoFilter;
  CodecContextPtr videoEncoder;
  AVStream* videoOut = nullptr;

  StreamTiming audioTiming;
  PipelineFilter audioFilter;
  CodecContextPtr audioEncoder;
  AVStream* audioOut = nullptr;

  std::vector<std::pair<int, AVStream*>> copies;  // input stream -> output stream

  Queue decoded{kQueueDepth};
  Queue painted{kQueueDepth};
  Queue filtered{kQueueDepth};

  Conversion(const PipelineTask& t, PipelineControl& c) : task(t), control(c) {}

  void fail(const std::string& message) {
    control.Fail(message);
    decoded.Abort();
    painted.Abort();
    filtered.Abort();
  }
};

// Opens the source, the encoders, the filters and the output, and writes
// the output's header; false with `error` set on the first failure.
bool SetUpConversion(Conversion& c, std::string& error);

}  // namespace media
