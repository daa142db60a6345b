/*
 * Completes a set of encode settings in place, so that names and sizes left open become definite
 * ones. The steps depend on each other: the muxer supplies the default codecs, the encoder names
 * then decide the audio bit rate, and the video encoder and filter chain decide the frame size.
 * The first failure stops the sequence with a message in `error`, and settings already filled in
 * by earlier steps stay changed.
 */
#include "platform/media/OptionText.h"

#include "platform/media/AVFunctions.h"
#include "platform/media/AVOwners.h"
#include "platform/media/PipelineFilter.h"
#include "platform/media/TargetPresets.h"

namespace media {
namespace {

// The buffer starts zeroed and av_strerror gets its full size, so the text is terminated even for
// a code FFmpeg has no message for.
std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av::av_strerror(code, text, sizeof text);
  return text;
}

// A format that was asked for is looked up by name and never falls back to the file extension.
// Either way the muxer's own name is stored, so "out.mkv" with no format leaves "matroska" in
// s.Mux.Format.
bool ResolveMuxer(EncodeSettings& s, std::string& error) {
  const AVOutputFormat* format = nullptr;
  if (!s.Mux.Format.empty()) {
    format = av::av_guess_format(s.Mux.Format.c_str(), nullptr, nullptr);
    if (!format) error = "Requested output format '" + s.Mux.Format + "' is not a suitable output format";
  } else {
    format = av::av_guess_format(nullptr, s.OutputFile.c_str(), nullptr);
    if (!format) error = "Unable to find a suitable output format for '" + s.OutputFile + "'";
  }
  if (!format) return false;
  s.Mux.Format = format->name;
  return true;
}

// Names the encoder of one stream: the one asked for, else the muxer's default,
// else the nearest equivalent this build has. An empty name means the muxer
// takes no stream of this kind.
bool ResolveEncoder(std::string& codec, AVMediaType type, AVCodecID muxerDefault, const std::string& muxer,
                    std::string& error) {
  const char* kind = type == AVMEDIA_TYPE_VIDEO ? "video" : "audio";
  if (codec.empty()) {
    if (muxerDefault == AV_CODEC_ID_NONE) return true;
    // The muxer names a codec, not an encoder, so the encoder's name is stored. The later steps
    // take that name.
    if (const AVCodec* enc = av::avcodec_find_encoder(muxerDefault)) {
      codec = enc->name;
      return true;
    }
    const std::string missing = av::avcodec_get_name(muxerDefault);
    codec = SubstituteDefaultEncoder(muxer, missing);
    if (codec.empty()) {
      error = std::string("No ") + kind + " encoder for the codec '" + missing + "' that '" + muxer + "' uses";
      return false;
    }
  }
  // A substituted name passes through the same lookup and type check as one the user gave.
  const AVCodec* enc = av::avcodec_find_encoder_by_name(codec.c_str());
  if (!enc) {
    error = "Unknown encoder '" + codec + "'";
    return false;
  }
  if (enc->type != type) {
    error = "Encoder '" + codec + "' is not " + (type == AVMEDIA_TYPE_VIDEO ? "a" : "an") + " " + kind + " encoder";
    return false;
  }
  return true;
}

struct FilterGraphCheck {
  int Width = 0;
  int Height = 0;
};

// Builds the "-vf" chain on a 32-bit source frame of the given size, which
// checks every filter and its arguments, and learns the size it produces.
bool CheckFilterChain(const std::string& chain, int width, int height, FilterGraphCheck& out, std::string& error) {
  // The graph owns both filter contexts created below, so they need no release of their own and
  // are gone when this function returns.
  FilterGraphPtr graph(av::avfilter_graph_alloc());
  if (!graph) {
    error = "Out of memory";
    return false;
  }
  const std::string args = "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
                           ":pix_fmt=bgra:time_base=1/25:pixel_aspect=1/1";
  AVFilterContext* source = nullptr;
  AVFilterContext* sink = nullptr;
  int r = av::avfilter_graph_create_filter(&source, av::avfilter_get_by_name("buffer"), "in", args.c_str(), nullptr,
                                           graph.get());
  if (r >= 0)
    r = av::avfilter_graph_create_filter(&sink, av::avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                         graph.get());
  // This also configures the graph, which negotiates the links; the sink's width and height mean
  // nothing before that. No frame is sent: a 1920x1080 source through "scale=1280:-2" reports
  // 1280x720 from negotiation alone.
  if (r >= 0) r = LinkFilterChain(graph.get(), source, sink, chain);
  if (r < 0) {
    error = "Invalid video filter chain '" + chain + "': " + AvErrorText(r);
    return false;
  }
  out.Width = av::av_buffersink_get_w(sink);
  out.Height = av::av_buffersink_get_h(sink);
  return true;
}

// The size that reaches the video encoder: the preset's (or the source's),
// through the filter chain, then made acceptable to the encoder.
bool ResolveFrameSize(const SourceInfo& source, VideoSettings& v, std::string& error) {
  int width = v.Width > 0 ? v.Width : source.Width;
  int height = v.Height > 0 ? v.Height : source.Height;
  if (width <= 0 || height <= 0) return true;  // no video to encode
  // The check starts from the preset size because the conversion's chain also scales to the preset
  // before it runs these filters.
  if (!v.Filters.empty()) {
    FilterGraphCheck check;
    if (!CheckFilterChain(v.Filters, width, height, check, error)) return false;
    width = check.Width;
    height = check.Height;
  }
  // The encoder judges the size that leaves the filters. With no video encoder the size is stored
  // as it is.
  if (!v.Codec.empty() && !FitFrameSize(v.Codec, width, height, error)) return false;
  v.FrameWidth = width;
  v.FrameHeight = height;
  return true;
}

}  // namespace

bool ResolveOutputSettings(const SourceInfo& source, EncodeSettings& s, std::string& error) {
  error.clear();
  if (!ResolveMuxer(s, error)) return false;
  // ResolveMuxer must have run: it has replaced the format by a registered name, and the default
  // codecs are read from the muxer found here.
  const AVOutputFormat* format = av::av_guess_format(s.Mux.Format.c_str(), nullptr, nullptr);
  if (!ResolveEncoder(s.Video.Codec, AVMEDIA_TYPE_VIDEO, format->video_codec, s.Mux.Format, error) ||
      !ResolveEncoder(s.Audio.Codec, AVMEDIA_TYPE_AUDIO, format->audio_codec, s.Mux.Format, error))
    return false;
  // Which bit rates an encoder takes can depend on the sample rate, so the source's rate stands in
  // when none is set.
  const int sampleRate = s.Audio.SampleRate > 0 ? s.Audio.SampleRate : source.SampleRate;
  const int64_t asked = s.Audio.BitRate;
  s.Audio.BitRate = SnapAudioBitRate(s.Audio.Codec, sampleRate, asked);
  if (s.Audio.BitRate != asked)
    av::av_log(nullptr, AV_LOG_WARNING, "Audio: %s cannot take %lld kb/s; using %lld kb/s\n", s.Audio.Codec.c_str(),
               static_cast<long long>(asked / 1000), static_cast<long long>(s.Audio.BitRate / 1000));
  return ResolveFrameSize(source, s.Video, error);
}

}  // namespace media
