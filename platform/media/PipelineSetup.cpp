/*
 * Prepares a conversion in one pass over the shared Conversion object: it opens the input, creates
 * the output, readies video, audio and copied subtitles, then writes the header. Each step leaves
 * its decoders, filters, encoders and timings in that object for later ones to use, and reports
 * failure by returning false. Video settles its filter chain before its encoder, because the
 * encoder takes its size and pixel format from the chain's end. Audio goes the other way round,
 * since its chain converts to the format the encoder was opened for.
 */
#include "platform/media/PipelineConversion.h"

#include "platform/media/PipelineEncoder.h"
#include "platform/media/TargetPresets.h"

#include <string_view>

namespace media {
namespace {

// The zero point arrives in microseconds and is kept in the stream's own ticks, so timestamps can
// be compared without converting each one. With a 1/90000 time base, 500000 becomes 45000. The
// last field starts out as no timestamp.
StreamTiming timingOf(const AVStream* stream, std::int64_t zero) {
  return {stream->time_base, av::av_rescale_q(zero, {1, AV_TIME_BASE}, stream->time_base), AV_NOPTS_VALUE};
}

// The picture the video chain starts from: the source's, turned upright.
struct VideoSource {
  int width = 0;
  int height = 0;
  // In FFmpeg, 0/1 means the aspect is unknown.
  AVRational aspect{0, 1};
  AVRational rate{0, 1};
};

// Sets up the upright turn, the video timing and the hook; false when the
// stream gives no frame size.
bool setUpVideoSource(Conversion& c, VideoSource& source, std::string& error) {
  const AVCodecContext* decoder = c.input.VideoDecoder();
  const AVStream* stream = c.input.VideoStream();
  // Pictures are turned upright as they are read: everything after sees the
  // shown picture, and the output carries no rotation.
  c.upright = UprightTurner(OrientationOf(stream));
  // Size and aspect must go through the same turn, because the hook and the filter source are both
  // built from these values, not from the decoder's.
  source.width = decoder->width;
  source.height = decoder->height;
  UprightSize(c.upright.orientation(), source.width, source.height);
  source.aspect = UprightAspect(c.upright.orientation(), decoder->sample_aspect_ratio);
  if (source.width <= 0 || source.height <= 0) {
    error = "the video stream has no frame size";
    return false;
  }
  source.rate = c.input.VideoRate();
  c.videoTiming = timingOf(stream, c.input.StartTime());
  // One picture's length in stream ticks: 25 fps in a 1/90000 base gives 3600. A coarse time base
  // can round this to 0, so it is held to at least 1.
  c.videoFrameTicks = std::max<std::int64_t>(1, av::av_rescale_q(1, av_inv_q(source.rate), stream->time_base));
  const std::int64_t streamStart = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  // The hook is built even when the task paints nothing; setUpVideo asks for its output format
  // only when videoHook is set.
  c.hook = std::make_unique<PipelineHook>(source.width, source.height, decoder->pix_fmt, c.task.hookBitsPerPixel,
                                          stream->time_base, streamStart, c.task.hook,
                                          c.task.hookRegion, c.task.hookStill);
  return true;
}

// A full-range source stays full range where the output can say so, and
// becomes limited range where players would read it as such anyway.
struct VideoRange {
  bool fullSource = false;
  // True only together with fullSource.
  bool keepFull = false;
};

VideoRange rangeOf(const AVCodecContext* decoder, const AVCodec* codec) {
  const AVPixFmtDescriptor* sourceDesc = av::av_pix_fmt_desc_get(decoder->pix_fmt);
  VideoRange range;
  // Full range shows either in the colour range tag or in the pixel format itself: the yuvj
  // formats imply it even when the tag is unset. The descriptor is null for an unknown format,
  // hence the check.
  range.fullSource = decoder->color_range == AVCOL_RANGE_JPEG ||
                     (sourceDesc && std::string_view(sourceDesc->name).substr(0, 4) == "yuvj");
  range.keepFull = range.fullSource && CarriesFullRange(codec->name);
  return range;
}

// Configures the video chain; once more with a fitting size when the codec
// cannot take the size the chain gives.
bool configureVideoChain(Conversion& c, const AVCodec* codec, const std::string& sourceArgs,
                         VideoChainPieces& parts, std::string& error) {
  if (!c.videoFilter.Configure(false, sourceArgs, BuildVideoChain(parts), error)) return false;
  AVFilterContext* sink = c.videoFilter.Sink();
  // The size is known only once the chain is configured, as presets and filters may both change
  // it.
  const int chainWidth = av::av_buffersink_get_w(sink);
  const int chainHeight = av::av_buffersink_get_h(sink);
  int fitWidth = chainWidth;
  int fitHeight = chainHeight;
  if (!FitFrameSize(codec->name, fitWidth, fitHeight, error)) return false;
  if (fitWidth == chainWidth && fitHeight == chainHeight) return true;
  // The fit stays in the caller's parts, and configuring again replaces the graph, so the sink
  // fetched above must not be used after this.
  parts.fitWidth = fitWidth;
  parts.fitHeight = fitHeight;
  return c.videoFilter.Configure(false, sourceArgs, BuildVideoChain(parts), error);
}

// What the encoder is opened with: the chain's pictures, the source's colour tags.
VideoEncoderFormat encoderFormatOf(AVFilterContext* sink, AVRational rate, const AVCodecContext* decoder,
                                   VideoRange range, Rational aspect) {
  VideoEncoderFormat format;
  format.width = av::av_buffersink_get_w(sink);
  format.height = av::av_buffersink_get_h(sink);
  format.pixelFormat = static_cast<AVPixelFormat>(av::av_buffersink_get_format(sink));
  format.rate = rate;
  // One tick per picture: 25/1 gives a time base of 1/25.
  format.timeBase = av_inv_q(rate);
  format.colorSpace = decoder->colorspace;
  format.colorPrimaries = decoder->color_primaries;
  format.colorTransfer = decoder->color_trc;
  // A full-range source is tagged by what the chain produces, full or limited; for others the
  // decoder's own tag passes through.
  format.colorRange =
      range.fullSource ? (range.keepFull ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG) : decoder->color_range;
  // The asked aspect is that of the whole picture, while the encoder wants that of one pixel. 16:9
  // at 720x576 gives 16/9 * 576/720 = 64/45.
  format.sampleAspect = aspect.IsSet() ? av::av_mul_q({aspect.Num, aspect.Den}, {format.height, format.width})
                                       : av::av_buffersink_get_sample_aspect_ratio(sink);
  // An unknown or invalid aspect is taken as square pixels.
  if (format.sampleAspect.num <= 0 || format.sampleAspect.den <= 0) format.sampleAspect = {1, 1};
  return format;
}

bool setUpVideo(Conversion& c, std::string& error) {
  const EncodeSettings& settings = c.task.output;
  const AVOutputFormat* muxer = c.output.Format()->oformat;
  const AVCodec* codec = FindEncoder(settings.Video.Codec, muxer, AVMEDIA_TYPE_VIDEO, error);
  if (!codec) return false;
  VideoSource source;
  if (!setUpVideoSource(c, source, error)) return false;
  const AVCodecContext* decoder = c.input.VideoDecoder();

  const Rational asked = settings.Video.FrameRate;
  // The chosen rate goes to both the filter chain and the encoder, so the two must not be picked
  // separately.
  const AVRational rate = ChooseFrameRate(codec, asked.IsSet() ? AVRational{asked.Num, asked.Den} : source.rate);
  const AVPixelFormat pixelFormat = ChoosePixelFormat(codec, settings.Video.PixelFormat, decoder->pix_fmt);
  VideoChainPieces parts;
  parts.presetWidth = settings.Video.Width;
  parts.presetHeight = settings.Video.Height;
  parts.filters = settings.Video.Filters;
  parts.rate = rate;
  parts.pixelFormat = av::av_get_pix_fmt_name(pixelFormat);
  const VideoRange range = rangeOf(decoder, codec);
  if (range.fullSource) parts.outRange = range.keepFull ? "full" : "limited";
  // With the hook on, the chain receives the hook's bitmaps, so its source must be declared in
  // their format rather than the decoder's.
  const AVPixelFormat sourceFormat = c.task.videoHook ? c.hook->OutputFormat() : decoder->pix_fmt;
  const std::string sourceArgs = VideoSourceArgs(source.width, source.height, sourceFormat,
                                                 c.input.VideoStream()->time_base, source.aspect, source.rate);
  if (!configureVideoChain(c, codec, sourceArgs, parts, error)) return false;

  // The sink is asked for only now, after any second configuration.
  const VideoEncoderFormat format =
      encoderFormatOf(c.videoFilter.Sink(), rate, decoder, range, settings.Video.Aspect);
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
  // A container with no default audio codec loses the sound without an error, unless the settings
  // name a codec, which is then looked up as usual.
  if (settings.Audio.Codec.empty() && muxer->audio_codec == AV_CODEC_ID_NONE) {
    c.input.DropAudio();
    return true;
  }
  const AVCodec* codec = FindEncoder(settings.Audio.Codec, muxer, AVMEDIA_TYPE_AUDIO, error);
  if (!codec) return false;
  const AVCodecContext* decoder = c.input.AudioDecoder();
  AudioEncoderFormat format = ChooseAudioFormat(codec, settings.Audio, *decoder);
  c.audioEncoder = OpenAudioEncoderNearest(codec, settings.Audio, format, c.output.NeedsGlobalHeader(), error);
  // The layout is turned into text before its storage is released, and released before the failure
  // check, so both paths free it.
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
  // Encoders without variable frame size need a fixed number of samples per frame, which is known
  // only once the encoder is open. The filter is told to deliver frames of that length.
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
    // Only 1 means the muxer takes the codec; 0 (no) and negative values (unknown) both skip the
    // stream.
    if (av::avformat_query_codec(muxer, stream->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1) continue;
    AVStream* out = c.output.AddCopiedStream(stream, error);
    if (!out) return false;
    // Pairs the input stream's index with its output stream, as the two files may number them
    // differently.
    c.copies.emplace_back(static_cast<int>(i), out);
    copied.push_back(static_cast<int>(i));
  }
  c.input.SetCopiedStreams(std::move(copied));
  return true;
}

}  // namespace

// The && chain fixes the order and stops at the first failure. The output must exist before the
// streams are set up, because they consult its muxer, and the header comes last, once every stream
// has been added.
bool SetUpConversion(Conversion& c, std::string& error) {
  const PipelineTask& task = c.task;
  return c.input.Open(task.inputFile, task.input.ForcedFormat, error) && c.input.OpenDecoders(error) &&
         c.output.Create(task.output.OutputFile, task.output.Mux, error) && setUpVideo(c, error) &&
         setUpAudio(c, error) && setUpCopies(c, error) && c.output.WriteHeader(error);
}

}  // namespace media
