#pragma once
// Owners for every FFmpeg handle: each is freed once, on every path.

#include <memory>

#include "platform/media/AVFunctions.h"

namespace media {

struct FormatInputFree {
  void operator()(AVFormatContext* c) const { av::avformat_close_input(&c); }
};
// An output context owns its AVIOContext only until the trailer is written;
// closing it is the writer's job (avio_closep), freeing the context is ours.
struct FormatOutputFree {
  void operator()(AVFormatContext* c) const { av::avformat_free_context(c); }
};
struct CodecContextFree {
  void operator()(AVCodecContext* c) const { av::avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av::av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av::av_packet_free(&p); }
};
struct SwsFree {
  void operator()(SwsContext* c) const { av::sws_freeContext(c); }
};
struct SwrFree {
  void operator()(SwrContext* c) const { av::swr_free(&c); }
};
struct FilterGraphFree {
  void operator()(AVFilterGraph* g) const { av::avfilter_graph_free(&g); }
};
struct FilterInOutFree {
  void operator()(AVFilterInOut* io) const { av::avfilter_inout_free(&io); }
};
struct DictionaryFree {
  void operator()(AVDictionary* d) const { av::av_dict_free(&d); }
};

using InputFormatPtr = std::unique_ptr<AVFormatContext, FormatInputFree>;
using OutputFormatPtr = std::unique_ptr<AVFormatContext, FormatOutputFree>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;
using FilterGraphPtr = std::unique_ptr<AVFilterGraph, FilterGraphFree>;
using FilterInOutPtr = std::unique_ptr<AVFilterInOut, FilterInOutFree>;

inline FramePtr MakeFrame() { return FramePtr(av::av_frame_alloc()); }
inline PacketPtr MakePacket() { return PacketPtr(av::av_packet_alloc()); }

}  // namespace media
