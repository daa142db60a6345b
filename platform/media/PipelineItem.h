#pragma once
// One unit travelling between the stages of a conversion, in demux order.

#include "platform/media/AVOwners.h"

namespace media {

struct PipelineItem {
  enum class Kind { Video, Audio, Packet };
  Kind kind = Kind::Video;
  FramePtr frame;    // Video, Audio
  PacketPtr packet;  // Packet: copied unchanged (stream_index is the input's)
};

}  // namespace media
