#pragma once
// A libavfilter graph from one buffer source through a chain of filters to
// one buffer sink: the video path (preset scale, "-vf" chain, frame rate,
// encoder pixel format) and the audio path (volume, resampling to what the
// encoder accepts, the encoder's frame size) are both such graphs.

#include <string>
#include <vector>

#include "platform/media/AVOwners.h"

namespace media {

struct VideoChainPieces {
  int presetWidth = 0;        // scale to this size before `filters` (0 = none)
  int presetHeight = 0;
  std::string filters;        // the user's "-vf" chain, may be empty
  AVRational rate{0, 1};      // constant output rate (0 = keep timestamps)
  int fitWidth = 0;           // final size the encoder needs (0 = as it comes)
  int fitHeight = 0;
  std::string outRange;       // "full" or "limited": the range the encoder gets (empty = as it comes)
  std::string pixelFormat;    // encoder pixel format name
};
// The filter chain text for the video path, parts in the order above.
std::string BuildVideoChain(const VideoChainPieces& parts);

struct AudioChainPieces {
  int volume = -1;            // 256 = unchanged, -1 = not set
  std::string sampleFormat;   // encoder sample format name
  int sampleRate = 0;
  std::string channelLayout;  // described, e.g. "stereo"
};
std::string BuildAudioChain(const AudioChainPieces& parts);

class PipelineFilter {
 public:
  // sourceArgs: the buffer/abuffer arguments; chain: the middle of the graph.
  bool Configure(bool audio, const std::string& sourceArgs, const std::string& chain, std::string& error);
  // Audio sinks hand out frames of exactly this many samples (last one shorter).
  void SetFrameSize(int samples);

  AVFilterContext* Sink() const { return sink_; }

  // Null ends the input at `endPts` (source time base). False on error.
  bool Push(FramePtr frame, std::int64_t endPts, std::string& error);
  // Next output frame, or null when none is ready; `ended` once all are out.
  FramePtr Pull(bool& ended, std::string& error);

 private:
  FilterGraphPtr graph_;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
};

// Links `chain` between a graph's buffer source and sink and configures the
// graph; 0 or the library's error code.
int LinkFilterChain(AVFilterGraph* graph, AVFilterContext* source, AVFilterContext* sink, const std::string& chain);

std::string VideoSourceArgs(int width, int height, int pixelFormat, AVRational timeBase, AVRational aspect,
                            AVRational rate);
std::string AudioSourceArgs(AVRational timeBase, int sampleRate, int sampleFormat, const AVChannelLayout& layout);
std::string DescribeLayout(const AVChannelLayout& layout);

}  // namespace media
