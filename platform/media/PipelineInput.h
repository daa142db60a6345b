#pragma once
// The reading side of a conversion: the source opened read-only, the streams
// chosen like the command line does, and their decoders.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/AVOwners.h"
#include "platform/media/EncodeSettings.h"
#include "platform/media/PipelineControl.h"
#include "platform/media/PipelineItem.h"
#include "platform/media/SourceEnd.h"

namespace media {

class PipelineInput {
 public:
  // Opens the file and picks the best video and audio streams.
  bool Open(const std::string& path, const std::string& forcedFormat, std::string& error);
  // Opens a decoder, with frame and slice threads, for each chosen stream.
  bool OpenDecoders(std::string& error);

  AVFormatContext* Format() const { return format_.get(); }
  AVStream* VideoStream() const { return videoIndex_ >= 0 ? format_->streams[videoIndex_] : nullptr; }
  AVStream* AudioStream() const { return audioIndex_ >= 0 ? format_->streams[audioIndex_] : nullptr; }
  AVCodecContext* VideoDecoder() const { return videoDecoder_.get(); }
  AVCodecContext* AudioDecoder() const { return audioDecoder_.get(); }
  void DropAudio() { audioIndex_ = -1; }

  // Streams whose packets are passed on unchanged.
  void SetCopiedStreams(std::vector<int> streams) { copied_ = std::move(streams); }

  // Sizes are the upright picture's.
  SourceInfo Source() const;
  // The video rate the output keeps when no rate is asked for.
  AVRational VideoRate() const;
  // Origin of the output timestamps, in microseconds: the first picture's
  // time, so it stays the output's first picture whatever rate it gets.
  std::int64_t StartTime() const;
  // Length of the source in microseconds; 0 when unknown.
  std::int64_t Duration() const;
  // The length as the source declares it, for telling a source cut short.
  DeclaredLength Declared() const;

  // Reads to the end (or a stop), decoding the chosen streams. Each frame or
  // copied packet goes to `deliver`; a false return from it ends reading.
  void Run(PipelineControl& control, const std::function<bool(PipelineItem)>& deliver);
  // How far Run read, and why it stopped; valid once Run has returned.
  const SourceEnd& End() const { return end_; }

 private:
  bool decodePacket(AVCodecContext* decoder, const AVPacket* packet, PipelineItem::Kind kind,
                    const std::function<bool(PipelineItem)>& deliver, PipelineControl& control);
  bool isCopied(int stream) const;
  void noteReached(const AVPacket& packet);

  InputFormatPtr format_;
  int videoIndex_ = -1;
  int audioIndex_ = -1;
  CodecContextPtr videoDecoder_;
  CodecContextPtr audioDecoder_;
  std::vector<int> copied_;
  SourceEnd end_;
};

// The stream the command line would take of `type`: the largest picture or
// the most channels, a stream marked default ahead; -1 when there is none.
int ChooseStream(const AVFormatContext& format, AVMediaType type);

// Text of an FFmpeg error code.
std::string PipelineErrorText(int code);

}  // namespace media
