#include "platform/media/PipelineConversion.h"

#include "platform/media/PipelineEncoder.h"
#include "platform/media/TargetPresets.h"

#include <string_view>

namespace media {
namespace {

StreamTiming timingOf(const AVStream* stream, std::int64_t zero) {
  return {stream->time_base, av::av_rescale_q(zero, {1, AV_TIME_BASE}, stream->time_base), AV_NOPTS_VALUE};
}

bool setUpVideo(Conversion& c, std::string& error) {
  const EncodeSettings& settings = c.task.output;
  const AVOutputFormat* muxer = c.output.Format()->oformat;
  const AVCodec* codec = FindEncoder(settings.Video.Codec, muxer, AVMEDIA_TYPE_VIDEO, error);
  if (!codec) return false;
  const AVCodecContext* decoder = c.input.VideoDecoder();
  const AVStream* stream = c.input.VideoStream();
  // Pictures are turned upright as they are read: everything after sees the
  // shown picture, and the output carries no rotation.
  c.upright = UprightTurner(OrientationOf(stream));
  int width = decoder->width;
  int height = decoder->height;
  UprightSize(c.upright.orientation(), width, height);
  const AVRational sourceAspect = UprightAspect(c.upright.orientation(), decoder->sample_aspect_ratio);
  if (width <= 0 || height <= 0) {
    error = "the video stream has no frame size";
    return false;
  }
  const AVRational sourceRate = c.input.VideoRate();
  c.videoTiming = timingOf(stream, c.input.StartTime());
  c.videoFrameTicks = std::max<std::int64_t>(1, av::av_rescale_q(1, av_inv_q(sourceRate), stream->time_base));
  const std::int64_t streamStart = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  c.hook = std::make_unique<PipelineHook>(width, height, decoder->pix_fmt, c.task.hookBitsPerPixel,
                                          stream->time_base, streamStart, c.task.hook,
                                          c.task.hookRegion, c.task.hookStill);

  const Rational asked = settings.Video.FrameRate;
  const AVRational rate = ChooseFrameRate(codec, asked.IsSet() ? AVRational{asked.Num, asked.Den} : sourceRate);
  const AVPixelFormat pixelFormat = ChoosePixelFormat(codec, settings.Video.PixelFormat, decoder->pix_fmt);
  VideoChainPieces parts;
  parts.presetWidth = settings.Video.Width;
  parts.presetHeight = settings.Video.Height;
  parts.filters = settings.Video.Filters;
  parts.rate = rate;
  parts.pixelFormat = av::av_get_pix_fmt_name(pixelFormat);
  // A full-range source stays full range where the output can say so, and
  // becomes limited range where players would read it as such anyway.
  const AVPixFmtDescriptor* sourceDesc = av::av_pix_fmt_desc_get(decoder->pix_fmt);
  const bool fullSource = decoder->color_range == AVCOL_RANGE_JPEG ||
                          (sourceDesc && std::string_view(sourceDesc->name).substr(0, 4) == "yuvj");
  const bool keepFull = fullSource && CarriesFullRange(codec->name);
  if (fullSource) parts.outRange = keepFull ? "full" : "limited";
  const AVPixelFormat sourceFormat = c.task.videoHook ? c.hook->OutputFormat() : decoder->pix_fmt;
  const std::string sourceArgs =
      VideoSourceArgs(width, height, sourceFormat, stream->time_base, sourceAspect, sourceRate);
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
  format.colorSpace = decoder->colorspace;
  format.colorPrimaries = decoder->color_primaries;
  format.colorTransfer = decoder->color_trc;
  format.colorRange = fullSource ? (keepFull ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG) : decoder->color_range;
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
  c.audioEncoder = OpenAudioEncoderNearest(codec, settings.Audio, format, c.output.NeedsGlobalHeader(), error);
  const std::string layout = DescribeLayout(format.layout);
  av::av_channel_layout_uninit(&format.layout);
  if (!c.audioEncoder) return false;
  c.audioTiming = timingOf(stream, c.input.StartTime());

  AudioChainPieces parts;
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

}  // namespace

bool SetUpConversion(Conversion& c, std::string& error) {
  const PipelineTask& task = c.task;
  return c.input.Open(task.inputFile, task.input.ForcedFormat, error) && c.input.OpenDecoders(error) &&
         c.output.Create(task.output.OutputFile, task.output.Mux, error) && setUpVideo(c, error) &&
         setUpAudio(c, error) && setUpCopies(c, error) && c.output.WriteHeader(error);
}

}  // namespace media
