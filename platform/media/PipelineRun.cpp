#include "platform/media/PipelineRun.h"

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/media/PipelineEncoder.h"
#include "platform/media/PipelineFilter.h"
#include "platform/media/PipelineInput.h"
#include "platform/media/PipelineOutput.h"
#include "platform/media/PipelineQueue.h"
#include "platform/media/TargetPresets.h"

namespace media {
namespace {

// A few frames per hand-over is enough to keep every stage busy; more only
// costs memory (a 1080p picture is 8 MB as a bitmap).
constexpr std::size_t kQueueDepth = 6;

using Queue = PipelineQueue<PipelineItem>;

struct StreamTiming {
  AVRational timeBase{1, 1};
  std::int64_t origin = 0;  // the file's start in this stream's units
  std::int64_t next = AV_NOPTS_VALUE;  // expected timestamp of the next frame
};

struct Conversion {
  const PipelineTask& task;
  PipelineControl& control;
  PipelineInput input;
  PipelineOutput output;

  StreamTiming videoTiming;
  std::int64_t videoFrameTicks = 1;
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

StreamTiming timingOf(const AVStream* stream, std::int64_t fileStart) {
  return {stream->time_base, av::av_rescale_q(fileStart, {1, AV_TIME_BASE}, stream->time_base), AV_NOPTS_VALUE};
}

// Frames without a timestamp follow the previous one; every timestamp is
// moved to the file's start.
void retime(AVFrame& frame, StreamTiming& timing, std::int64_t ticks) {
  if (frame.pts == AV_NOPTS_VALUE) frame.pts = timing.next == AV_NOPTS_VALUE ? timing.origin : timing.next;
  timing.next = frame.pts + ticks;
  frame.pts -= timing.origin;
}

bool setUpVideo(Conversion& c, std::string& error) {
  const EncodeSettings& settings = c.task.output;
  const AVOutputFormat* muxer = c.output.Format()->oformat;
  const AVCodec* codec = FindEncoder(settings.Video.Codec, muxer, AVMEDIA_TYPE_VIDEO, error);
  if (!codec) return false;
  const AVCodecContext* decoder = c.input.VideoDecoder();
  const AVStream* stream = c.input.VideoStream();
  const int width = decoder->width;
  const int height = decoder->height;
  if (width <= 0 || height <= 0) {
    error = "the video stream has no frame size";
    return false;
  }
  const AVRational sourceRate = c.input.VideoRate();
  c.videoTiming = timingOf(stream, c.input.StartTime());
  c.videoFrameTicks = std::max<std::int64_t>(1, av::av_rescale_q(1, av_inv_q(sourceRate), stream->time_base));
  const std::int64_t streamStart = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  c.hook = std::make_unique<PipelineHook>(width, height, c.task.hookBitsPerPixel, stream->time_base,
                                          streamStart, c.task.hook);

  const Rational asked = settings.Video.FrameRate;
  const AVRational rate = ChooseFrameRate(codec, asked.IsSet() ? AVRational{asked.Num, asked.Den} : sourceRate);
  const AVPixelFormat pixelFormat = ChoosePixelFormat(codec, settings.Video.PixelFormat, decoder->pix_fmt);
  VideoChainParts parts;
  parts.presetWidth = settings.Video.Width;
  parts.presetHeight = settings.Video.Height;
  parts.filters = settings.Video.Filters;
  parts.rate = rate;
  parts.pixelFormat = av::av_get_pix_fmt_name(pixelFormat);
  const AVPixelFormat sourceFormat = c.task.videoHook ? c.hook->BitmapFormat() : decoder->pix_fmt;
  const std::string sourceArgs =
      VideoSourceArgs(width, height, sourceFormat, stream->time_base, decoder->sample_aspect_ratio, sourceRate);
  if (!c.videoFilter.Configure(false, sourceArgs, BuildVideoChain(parts), error)) return false;

  AVFilterContext* sink = c.videoFilter.Sink();
  const int chainWidth = av::av_buffersink_get_w(sink);
  const int chainHeight = av::av_buffersink_get_h(sink);
  int fitWidth = chainWidth;
  int fitHeight = chainHeight;
  if (!FitFrameSize(codec->name, fitWidth, fitHeight, error)) return false;
  if (fitWidth != chainWidth || fitHeight != chainHeight) {
    parts.fitWidth = fitWidth;
    parts.fitHeight = fitHeight;
    if (!c.videoFilter.Configure(false, sourceArgs, BuildVideoChain(parts), error)) return false;
    sink = c.videoFilter.Sink();
  }

  VideoEncoderFormat format;
  format.width = av::av_buffersink_get_w(sink);
  format.height = av::av_buffersink_get_h(sink);
  format.pixelFormat = static_cast<AVPixelFormat>(av::av_buffersink_get_format(sink));
  format.rate = rate;
  format.timeBase = av_inv_q(rate);
  const Rational aspect = settings.Video.Aspect;
  format.sampleAspect = aspect.IsSet() ? av::av_mul_q({aspect.Num, aspect.Den}, {format.height, format.width})
                                       : av::av_buffersink_get_sample_aspect_ratio(sink);
  if (format.sampleAspect.num <= 0 || format.sampleAspect.den <= 0) format.sampleAspect = {1, 1};
  c.videoEncoder =
      OpenVideoEncoder(codec, settings.Video, settings.Threads, format, c.output.NeedsGlobalHeader(), error);
  if (!c.videoEncoder) return false;
  c.videoOut = c.output.AddEncodedStream(c.videoEncoder.get(), error);
  return c.videoOut != nullptr;
}

bool setUpAudio(Conversion& c, std::string& error) {
  const EncodeSettings& settings = c.task.output;
  const AVOutputFormat* muxer = c.output.Format()->oformat;
  const AVStream* stream = c.input.AudioStream();
  if (!stream) return true;
  if (settings.Audio.Codec.empty() && muxer->audio_codec == AV_CODEC_ID_NONE) {
    c.input.DropAudio();
    return true;
  }
  const AVCodec* codec = FindEncoder(settings.Audio.Codec, muxer, AVMEDIA_TYPE_AUDIO, error);
  if (!codec) return false;
  const AVCodecContext* decoder = c.input.AudioDecoder();
  AudioEncoderFormat format = ChooseAudioFormat(codec, settings.Audio, *decoder);
  c.audioEncoder = OpenAudioEncoder(codec, settings.Audio, format, c.output.NeedsGlobalHeader(), error);
  const std::string layout = DescribeLayout(format.layout);
  av::av_channel_layout_uninit(&format.layout);
  if (!c.audioEncoder) return false;
  c.audioTiming = timingOf(stream, c.input.StartTime());

  AudioChainParts parts;
  parts.volume = settings.Audio.Volume;
  parts.sampleFormat = av::av_get_sample_fmt_name(format.sampleFormat);
  parts.sampleRate = format.sampleRate;
  parts.channelLayout = layout;
  const std::string sourceArgs =
      AudioSourceArgs(stream->time_base, decoder->sample_rate, decoder->sample_fmt, decoder->ch_layout);
  if (!c.audioFilter.Configure(true, sourceArgs, BuildAudioChain(parts), error)) return false;
  const AVCodecContext* encoder = c.audioEncoder.get();
  if (!(encoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) && encoder->frame_size > 0)
    c.audioFilter.SetFrameSize(encoder->frame_size);
  c.audioOut = c.output.AddEncodedStream(encoder, error);
  return c.audioOut != nullptr;
}

// Subtitles are copied where the muxer takes subtitles of that codec.
bool setUpCopies(Conversion& c, std::string& error) {
  if (c.task.output.NoSubtitles) return true;
  AVFormatContext* in = c.input.Format();
  const AVOutputFormat* muxer = c.output.Format()->oformat;
  if (muxer->subtitle_codec == AV_CODEC_ID_NONE) return true;
  std::vector<int> copied;
  for (unsigned i = 0; i < in->nb_streams; ++i) {
    const AVStream* stream = in->streams[i];
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) continue;
    if (av::avformat_query_codec(muxer, stream->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1) continue;
    AVStream* out = c.output.AddCopiedStream(stream, error);
    if (!out) return false;
    c.copies.emplace_back(static_cast<int>(i), out);
    copied.push_back(static_cast<int>(i));
  }
  c.input.SetCopiedStreams(std::move(copied));
  return true;
}

bool setUp(Conversion& c, std::string& error) {
  const PipelineTask& task = c.task;
  return c.input.Open(task.inputFile, task.input.ForcedFormat, error) && c.input.OpenDecoders(error) &&
         c.output.Create(task.output.OutputFile, task.output.Mux, error) && setUpVideo(c, error) &&
         setUpAudio(c, error) && setUpCopies(c, error) && c.output.WriteHeader(error);
}

// Decoded frames, in file order, to the hook stage.
void readStage(Conversion& c) {
  c.input.Run(c.control, [&](PipelineItem item) { return c.decoded.Push(std::move(item)); });
  c.decoded.Close();
}

// Each picture becomes the bitmap the hook paints on; timestamps move to
// the file's start.
void hookStage(Conversion& c) {
  const std::int64_t total = c.input.Duration();
  while (std::optional<PipelineItem> item = c.decoded.Pop()) {
    c.control.WaitWhilePaused();
    if (c.control.Failed()) break;
    if (item->kind == PipelineItem::Kind::Video) {
      AVFrame& frame = *item->frame;
      if (frame.pts == AV_NOPTS_VALUE && c.videoTiming.next != AV_NOPTS_VALUE) frame.pts = c.videoTiming.next;
      const std::int64_t time = c.hook->FrameTime(frame.pts == AV_NOPTS_VALUE ? c.videoTiming.origin : frame.pts);
      c.control.SetPosition(time);
      if (c.task.progress) c.task.progress(time, total);
      if (c.task.videoHook) {
        std::string error;
        FramePtr bitmap;
        try {
          bitmap = c.hook->Process(frame, error);
        } catch (...) {
          error = "the frame hook failed";
        }
        if (!bitmap) {
          c.fail(error);
          break;
        }
        item->frame = std::move(bitmap);
      }
      retime(*item->frame, c.videoTiming, c.videoFrameTicks);
    } else if (item->kind == PipelineItem::Kind::Audio) {
      const AVStream* stream = c.input.AudioStream();
      const std::int64_t ticks =
          av::av_rescale_q(item->frame->nb_samples, {1, item->frame->sample_rate}, stream->time_base);
      retime(*item->frame, c.audioTiming, ticks);
    } else {
      AVPacket& packet = *item->packet;
      const AVStream* stream = c.input.Format()->streams[packet.stream_index];
      const std::int64_t origin = av::av_rescale_q(c.input.StartTime(), {1, AV_TIME_BASE}, stream->time_base);
      if (packet.pts != AV_NOPTS_VALUE) packet.pts -= origin;
      if (packet.dts != AV_NOPTS_VALUE) packet.dts -= origin;
    }
    if (!c.painted.Push(std::move(*item))) break;
  }
  c.painted.Close();
}

bool drain(Conversion& c, PipelineFilter& filter, PipelineItem::Kind kind) {
  for (;;) {
    bool ended = false;
    std::string error;
    FramePtr frame = filter.Pull(ended, error);
    if (!frame) {
      if (!error.empty()) c.fail(error);
      return error.empty();
    }
    if (!c.filtered.Push(PipelineItem{kind, std::move(frame), nullptr})) return false;
  }
}

bool filterFrame(Conversion& c, PipelineFilter& filter, PipelineItem::Kind kind, FramePtr frame) {
  std::string error;
  if (!filter.Push(std::move(frame), 0, error)) {
    c.fail(error);
    return false;
  }
  return drain(c, filter, kind);
}

bool endFilter(Conversion& c, PipelineFilter& filter, PipelineItem::Kind kind, const StreamTiming& timing) {
  std::string error;
  const std::int64_t end = timing.next == AV_NOPTS_VALUE ? 0 : timing.next - timing.origin;
  if (!filter.Push(nullptr, end, error)) {
    c.fail(error);
    return false;
  }
  return drain(c, filter, kind);
}

// Preset scale, "-vf" chain, frame rate and encoder formats.
void filterStage(Conversion& c) {
  bool going = true;
  while (going) {
    std::optional<PipelineItem> item = c.painted.Pop();
    if (!item) break;
    c.control.WaitWhilePaused();
    if (c.control.Failed()) break;
    switch (item->kind) {
      case PipelineItem::Kind::Video:
        going = filterFrame(c, c.videoFilter, item->kind, std::move(item->frame));
        break;
      case PipelineItem::Kind::Audio:
        going = !c.audioEncoder || filterFrame(c, c.audioFilter, item->kind, std::move(item->frame));
        break;
      case PipelineItem::Kind::Packet:
        going = c.filtered.Push(std::move(*item));
        break;
    }
  }
  if (!c.control.Failed()) {
    endFilter(c, c.videoFilter, PipelineItem::Kind::Video, c.videoTiming);
    if (c.audioEncoder && !c.control.Failed())
      endFilter(c, c.audioFilter, PipelineItem::Kind::Audio, c.audioTiming);
  }
  c.filtered.Close();
}

bool encode(Conversion& c, AVCodecContext* encoder, AVStream* stream, AVFrame* frame, AVRational frameBase) {
  if (frame) {
    frame->pts = av::av_rescale_q(frame->pts, frameBase, encoder->time_base);
    frame->pict_type = AV_PICTURE_TYPE_NONE;
  }
  std::string error;
  const bool ok = EncodeFrame(
      encoder, frame,
      [&](AVPacket* packet) {
        packet->stream_index = stream->index;
        // Pictures come at a constant rate; containers that keep an edit
        // list need the last one's length, or they hide it.
        if (encoder->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
        return c.output.Write(packet, encoder->time_base, error);
      },
      error);
  if (!ok) c.fail(error);
  return ok;
}

bool copyPacket(Conversion& c, AVPacket& packet) {
  const AVStream* source = c.input.Format()->streams[packet.stream_index];
  for (const auto& [input, out] : c.copies) {
    if (input != packet.stream_index) continue;
    packet.stream_index = out->index;
    std::string error;
    if (c.output.Write(&packet, source->time_base, error)) return true;
    c.fail(error);
    return false;
  }
  return true;
}

// Encoders and muxer, on the calling thread.
void writeStage(Conversion& c) {
  const AVRational videoBase = av::av_buffersink_get_time_base(c.videoFilter.Sink());
  const AVRational audioBase =
      c.audioEncoder ? av::av_buffersink_get_time_base(c.audioFilter.Sink()) : AVRational{1, 1};
  bool going = true;
  while (going) {
    std::optional<PipelineItem> item = c.filtered.Pop();
    if (!item) break;
    c.control.WaitWhilePaused();
    if (c.control.Failed()) break;
    switch (item->kind) {
      case PipelineItem::Kind::Video:
        going = encode(c, c.videoEncoder.get(), c.videoOut, item->frame.get(), videoBase);
        break;
      case PipelineItem::Kind::Audio:
        going = encode(c, c.audioEncoder.get(), c.audioOut, item->frame.get(), audioBase);
        break;
      case PipelineItem::Kind::Packet:
        going = copyPacket(c, *item->packet);
        break;
    }
  }
  if (c.control.Failed()) return;
  if (encode(c, c.videoEncoder.get(), c.videoOut, nullptr, videoBase) && c.audioEncoder)
    encode(c, c.audioEncoder.get(), c.audioOut, nullptr, audioBase);
}

}  // namespace

PipelineResult RunPipeline(const PipelineTask& task, PipelineControl& control) {
  PipelineResult result;
  Conversion c(task, control);
  std::string error;
  if (!setUp(c, error)) {
    result.error = true;
    result.message = error;
    return result;  // the output's destructor removes the temporary file
  }
  result.duration = c.input.Duration();
  {
    std::jthread reader([&] { readStage(c); });
    std::jthread hooker([&] { hookStage(c); });
    std::jthread filterer([&] { filterStage(c); });
    writeStage(c);
    if (control.Failed()) c.fail(control.Error());
  }
  if (control.Failed()) {
    result.error = true;
    result.message = control.Error();
    return result;
  }
  if (!c.output.Finish(error)) {
    result.error = true;
    result.message = error;
    return result;
  }
  result.finished = !control.StopRequested();
  return result;
}

}  // namespace media
