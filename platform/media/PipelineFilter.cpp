/*
 * Writes the text of filter chains and runs them as FFmpeg graphs. The string builders describe
 * the source and the steps, Configure turns that text into a graph with one source and one sink,
 * and frames then go in through Push and come out through Pull. Configure must succeed before any
 * other method of PipelineFilter is called. LinkFilterChain also serves callers that own a graph
 * themselves.
 */
#include "platform/media/PipelineFilter.h"

#include <cstdio>

#include "platform/media/PipelineInput.h"

namespace media {
namespace {

// Skips empty pieces, so optional steps never leave a stray comma, which the graph parser would
// reject.
void append(std::string& chain, const std::string& filter) {
  if (filter.empty()) return;
  if (!chain.empty()) chain += ',';
  chain += filter;
}

std::string ratio(AVRational r) { return std::to_string(r.num) + "/" + std::to_string(r.den); }

}  // namespace

// The order is the order of processing. A 1280x720 preset at 30000/1001 in yuv420p gives
// "scale=1280:720,fps=30000/1001,format=pix_fmts=yuv420p".
std::string BuildVideoChain(const VideoChainPieces& parts) {
  std::string chain;
  if (parts.presetWidth > 0 && parts.presetHeight > 0)
    append(chain, "scale=" + std::to_string(parts.presetWidth) + ":" + std::to_string(parts.presetHeight));
  append(chain, parts.filters);
  if (parts.rate.num > 0 && parts.rate.den > 0) append(chain, "fps=" + ratio(parts.rate));
  // Comes after the user's filters because they may crop, pad or turn the picture, and the encoder
  // needs this exact size.
  if (parts.fitWidth > 0 && parts.fitHeight > 0)
    append(chain, "scale=" + std::to_string(parts.fitWidth) + ":" + std::to_string(parts.fitHeight));
  // Scaling in the chain would squeeze a full-range picture to limited range
  // on its own; the last step sets the range the output is tagged with.
  if (!parts.outRange.empty()) append(chain, "scale=out_range=" + parts.outRange);
  if (!parts.pixelFormat.empty()) append(chain, "format=pix_fmts=" + parts.pixelFormat);
  // The "null" filter passes frames unchanged and gives the parser something to link between
  // source and sink.
  return chain.empty() ? "null" : chain;
}

std::string BuildAudioChain(const AudioChainPieces& parts) {
  std::string chain;
  // Volume is in 256ths: 256 is unchanged and needs no filter, 128 halves the amplitude, 0 is
  // silence and a negative value means unset.
  if (parts.volume >= 0 && parts.volume != 256) append(chain, "volume=" + std::to_string(parts.volume) + "/256");
  // The aformat step is always present, so this chain is never empty and frames reach the encoder
  // in its sample format.
  std::string format = "aformat=sample_fmts=" + parts.sampleFormat;
  if (parts.sampleRate > 0) format += ":sample_rates=" + std::to_string(parts.sampleRate);
  if (!parts.channelLayout.empty()) format += ":channel_layouts=" + parts.channelLayout;
  append(chain, format);
  return chain;
}

std::string VideoSourceArgs(int width, int height, int pixelFormat, AVRational timeBase, AVRational aspect,
                            AVRational rate) {
  // Sources report an unknown pixel aspect as 0/1, which is taken as square pixels.
  if (aspect.num <= 0 || aspect.den <= 0) aspect = {1, 1};
  std::string args = "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
                     ":pix_fmt=" + std::to_string(pixelFormat) + ":time_base=" + ratio(timeBase) +
                     ":pixel_aspect=" + ratio(aspect);
  if (rate.num > 0 && rate.den > 0) args += ":frame_rate=" + ratio(rate);
  return args;
}

std::string DescribeLayout(const AVChannelLayout& layout) {
  // Works on its own copy, so the caller's layout is not altered and the copy can be released
  // below.
  AVChannelLayout named{};
  // A layout of unknown order is taken as the usual one for its count.
  if (layout.order == AV_CHANNEL_ORDER_UNSPEC) av::av_channel_layout_default(&named, layout.nb_channels);
  else av::av_channel_layout_copy(&named, &layout);
  char text[128] = {};
  av::av_channel_layout_describe(&named, text, sizeof text);
  av::av_channel_layout_uninit(&named);
  return text;
}

std::string AudioSourceArgs(AVRational timeBase, int sampleRate, int sampleFormat, const AVChannelLayout& layout) {
  return "time_base=" + ratio(timeBase) + ":sample_rate=" + std::to_string(sampleRate) +
         ":sample_fmt=" + std::to_string(sampleFormat) + ":channel_layout=" + DescribeLayout(layout);
}

// Returns a negative FFmpeg code on failure. The graph must already contain both contexts.
int LinkFilterChain(AVFilterGraph* graph, AVFilterContext* source, AVFilterContext* sink, const std::string& chain) {
  FilterInOutPtr outputs(av::avfilter_inout_alloc());
  FilterInOutPtr inputs(av::avfilter_inout_alloc());
  if (!outputs || !inputs) return AVERROR(ENOMEM);
  // Names are seen from the chain: the source's open output is what the chain calls "in", and the
  // sink's open input is its "out". They are duplicated because freeing the list frees them too.
  outputs->name = av::av_strdup("in");
  outputs->filter_ctx = source;
  inputs->name = av::av_strdup("out");
  inputs->filter_ctx = sink;
  // Parsing takes the lists over and hands back what it left unlinked.
  AVFilterInOut* open = outputs.release();
  AVFilterInOut* close = inputs.release();
  const int ret = av::avfilter_graph_parse_ptr(graph, chain.c_str(), &close, &open, nullptr);
  // Whatever the parser left is owned again, on failure as well, so both lists are freed on
  // return.
  outputs.reset(open);
  inputs.reset(close);
  // Configuring checks the links and settles formats and sizes; without it no frame can pass.
  return ret < 0 ? ret : av::avfilter_graph_config(graph, nullptr);
}

bool PipelineFilter::Configure(bool audio, const std::string& sourceArgs, const std::string& chain,
                               std::string& error) {
  // Replaces any earlier graph and with it the filters that source_ and sink_ pointed to, as the
  // graph owns both.
  graph_.reset(av::avfilter_graph_alloc());
  if (!graph_) {
    error = "out of memory";
    return false;
  }
  const AVFilter* source = av::avfilter_get_by_name(audio ? "abuffer" : "buffer");
  const AVFilter* sink = av::avfilter_get_by_name(audio ? "abuffersink" : "buffersink");
  int ret = av::avfilter_graph_create_filter(&source_, source, "in", sourceArgs.c_str(), nullptr, graph_.get());
  if (ret >= 0) ret = av::avfilter_graph_create_filter(&sink_, sink, "out", nullptr, nullptr, graph_.get());
  if (ret < 0) {
    error = "cannot set up the filters: " + PipelineErrorText(ret);
    return false;
  }
  ret = LinkFilterChain(graph_.get(), source_, sink_, chain);
  if (ret < 0) {
    error = std::string(audio ? "audio" : "video") + " filters \"" + chain + "\" failed: " + PipelineErrorText(ret);
    return false;
  }
  return true;
}

// Makes the audio sink deliver frames of exactly this many samples, as encoders with a fixed frame
// size need; the last one may be shorter.
void PipelineFilter::SetFrameSize(int samples) { av::av_buffersink_set_frame_size(sink_, samples); }

// A null frame ends the stream at `endPts`, which is otherwise unused. The push flag runs the
// frame through the graph at once, so results can be pulled right after.
bool PipelineFilter::Push(FramePtr frame, std::int64_t endPts, std::string& error) {
  const int ret = frame ? av::av_buffersrc_add_frame_flags(source_, frame.get(), AV_BUFFERSRC_FLAG_PUSH)
                        : av::av_buffersrc_close(source_, endPts, AV_BUFFERSRC_FLAG_PUSH);
  if (ret < 0) {
    error = "filtering failed: " + PipelineErrorText(ret);
    return false;
  }
  return true;
}

// A null result has three meanings: `ended` set means the stream is over, `error` set means a
// failure, and neither means the graph needs more input. Since `error` isn't cleared here, pass it
// in empty.
FramePtr PipelineFilter::Pull(bool& ended, std::string& error) {
  FramePtr frame = MakeFrame();
  const int ret = av::av_buffersink_get_frame(sink_, frame.get());
  ended = ret == AVERROR_EOF;
  if (ret >= 0) return frame;
  if (ret != AVERROR(EAGAIN) && ret != AVERROR_EOF) error = "filtering failed: " + PipelineErrorText(ret);
  return nullptr;
}

}  // namespace media
