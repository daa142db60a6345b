/*
 * Picks a video or audio encoder, settles the formats it will accept, opens it and turns frames
 * into packets. A codec found by FindEncoder goes to the Choose functions, whose results fill the
 * format structs that the Open functions copy into a codec context before opening it. Audio has a
 * second route: when the exact settings are refused, a search over nearby bit rates, sample rates
 * and channel counts opens trial encoders until one works. EncodeFrame then serves either kind of
 * opened context. No state is kept here between calls; failures come back as a null or false
 * result.
 */
#include "platform/media/PipelineEncoder.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/media/LogCapture.h"
#include "platform/media/PipelineInput.h"

namespace media {

// A given name wins and the muxer is then not consulted. A name that exists but belongs to the
// other media type is reported as unknown, just like a missing one, so an audio encoder can't end
// up on the video stream.
const AVCodec* FindEncoder(const std::string& name, const AVOutputFormat* muxer, AVMediaType type,
                           std::string& error) {
  if (!name.empty()) {
    const AVCodec* codec = av::avcodec_find_encoder_by_name(name.c_str());
    if (!codec || codec->type != type) error = "Unknown encoder '" + name + "'";
    return codec && codec->type == type ? codec : nullptr;
  }
  const AVCodecID id = type == AVMEDIA_TYPE_VIDEO ? muxer->video_codec : muxer->audio_codec;
  const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : av::avcodec_find_encoder(id);
  if (!codec) error = std::string("no ") + (type == AVMEDIA_TYPE_VIDEO ? "video" : "audio") + " encoder for " +
                      muxer->name + " (" + av::avcodec_get_name(id) + ")";
  return codec;
}

// A requested format the library knows is returned without being compared to the encoder's list,
// so a mismatch shows up only when the encoder is opened. A name the library doesn't know falls
// through to the automatic choice.
AVPixelFormat ChoosePixelFormat(const AVCodec* codec, const std::string& requested, AVPixelFormat source) {
  if (!requested.empty()) {
    const AVPixelFormat named = av::av_get_pix_fmt(requested.c_str());
    if (named != AV_PIX_FMT_NONE) return named;
  }
  // No list means the encoder states no restriction, so the source's format is kept and no
  // conversion is forced.
  if (!codec->pix_fmts) return source;
  for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
    if (*f == AV_PIX_FMT_YUV420P) return *f;
  return av::avcodec_find_best_pix_fmt_of_list(codec->pix_fmts, source, 0, nullptr);
}

// A list of supported rates is applied first, then the 16-bit limit. For instance 10000000/333333
// has a numerator above 65535 and is reduced to 30/1, while 30000/1001 passes unchanged.
AVRational ChooseFrameRate(const AVCodec* codec, AVRational wanted) {
  AVRational chosen = wanted;
  if (codec->supported_framerates) {
    const int index = av::av_find_nearest_q_idx(wanted, codec->supported_framerates);
    chosen = codec->supported_framerates[index];
  }
  // The nearest rate whose terms fit in 16 bits: MPEG-4 Part 2 writes its
  // time base in 16 bits, and other encoders take such a rate as well.
  if (chosen.num > 65535 || chosen.den > 65535)
    av::av_reduce(&chosen.num, &chosen.den, chosen.num, chosen.den, 65535);
  // Compares values, not terms: 50/2 against 25/1 counts as equal and logs nothing.
  if (av_cmp_q(chosen, wanted) != 0)
    av::av_log(nullptr, AV_LOG_WARNING, "Video: %s cannot take %d/%d fps; using %d/%d fps\n", codec->name,
               wanted.num, wanted.den, chosen.num, chosen.den);
  return chosen;
}

namespace {

void applyStrict(AVCodecContext* c, int strict) {
  if (strict != kStrictUnset) c->strict_std_compliance = strict;
}

// A negative qscale means not set and leaves rate control alone; 0 is a real value and still turns
// on constant-quality mode. The library counts quality in lambda units, 118 per quantizer step, so
// a qscale of 2.5 becomes 295.
void applyQuality(AVCodecContext* c, double qscale) {
  if (qscale < 0) return;
  c->flags |= AV_CODEC_FLAG_QSCALE;
  c->global_quality = static_cast<int>(std::lround(FF_QP2LAMBDA * qscale));
}

// Takes the context over: it is handed back only when opening succeeds, and otherwise is released
// with the parameter. Settings must be in the context before this call, as the encoder reads them
// while it opens.
CodecContextPtr open(CodecContextPtr context, const AVCodec* codec, std::string& error) {
  const int ret = av::avcodec_open2(context.get(), codec, nullptr);
  if (ret < 0) {
    error = std::string("Error while opening encoder ") + codec->name +
            " - maybe incorrect parameters such as bit rate, rate, width or height: " + PipelineErrorText(ret);
    return nullptr;
  }
  return context;
}

}  // namespace

CodecContextPtr OpenVideoEncoder(const AVCodec* codec, const VideoSettings& settings, int threads,
                                 const VideoEncoderFormat& format, bool globalHeader, std::string& error) {
  CodecContextPtr context(av::avcodec_alloc_context3(codec));
  if (!context) {
    error = "out of memory";
    return nullptr;
  }
  AVCodecContext* c = context.get();
  c->width = format.width;
  c->height = format.height;
  c->pix_fmt = format.pixelFormat;
  // Timestamps of the frames sent later, and of the packets that come out, are counted in this
  // unit.
  c->time_base = format.timeBase;
  c->framerate = format.rate;
  c->sample_aspect_ratio = format.sampleAspect;
  c->colorspace = format.colorSpace;
  c->color_primaries = format.colorPrimaries;
  c->color_trc = format.colorTransfer;
  c->color_range = format.colorRange;
  // Zero means not set for these rates and the buffer size, so the encoder's own defaults stay in
  // force.
  if (settings.BitRate > 0) c->bit_rate = settings.BitRate;
  if (settings.MinRate > 0) c->rc_min_rate = settings.MinRate;
  if (settings.MaxRate > 0) c->rc_max_rate = settings.MaxRate;
  if (settings.BufSize > 0) c->rc_buffer_size = static_cast<int>(settings.BufSize);
  // Unlike the rates, 0 is meaningful here (intra frames only), so only a negative value leaves
  // the default.
  if (settings.Gop >= 0) c->gop_size = settings.Gop;
  if (settings.Tag) c->codec_tag = settings.Tag;
  applyQuality(c, settings.Qscale);
  applyStrict(c, settings.Strict);
  c->thread_count = threads;
  c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  // Puts the codec headers in the context's extradata instead of the stream, for containers that
  // store them once in their own header. It has no effect if set after opening.
  if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  return open(std::move(context), codec, error);
}

namespace {

bool hasSampleFormat(const AVCodec* codec, AVSampleFormat format) {
  for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
    if (*f == format) return true;
  return false;
}

// The list ends with a 0 entry. The strict comparison lets the earlier entry win a tie: with 48000
// and 44100 listed in that order, 46050 is 1950 away from both and gives 48000.
int nearestRate(const AVCodec* codec, int wanted) {
  if (!codec->supported_samplerates) return wanted;
  int best = codec->supported_samplerates[0];
  for (const int* r = codec->supported_samplerates; *r; ++r)
    if (std::abs(*r - wanted) < std::abs(best - wanted)) best = *r;
  return best;
}

// A layout with the wanted channel count, else the largest the encoder has
// below it, else its first.
void chooseLayout(const AVCodec* codec, int channels, AVChannelLayout& layout) {
  // Starts from the library's standard layout for the count; it stands as the answer if the
  // encoder has no list or lists exactly this layout.
  av::av_channel_layout_default(&layout, channels);
  if (!codec->ch_layouts) return;
  const AVChannelLayout* best = nullptr;
  for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l) {
    if (l->nb_channels == channels && av::av_channel_layout_compare(l, &layout) == 0) return;
    // Keeps the first layout of the highest count not above the wanted one. Six channels against
    // mono and stereo gives stereo; six against another six-channel arrangement takes that one, so
    // the count is preserved.
    if (l->nb_channels <= channels && (!best || l->nb_channels > best->nb_channels)) best = l;
  }
  for (const AVChannelLayout* l = codec->ch_layouts; !best && l->nb_channels; ++l)
    if (l->nb_channels == channels) best = l;
  // Reached when each listed layout has more channels than wanted, such as mono for an encoder
  // that lists only stereo.
  if (!best) best = codec->ch_layouts;
  av::av_channel_layout_uninit(&layout);
  av::av_channel_layout_copy(&layout, best);
}

}  // namespace

// The source's sample format is kept when the encoder lists it or has no list; otherwise the first
// listed one is used. Rate and channel count come from the settings when positive, else from the
// source, and a deviation from either is only logged, not treated as a failure.
AudioEncoderFormat ChooseAudioFormat(const AVCodec* codec, const AudioSettings& settings,
                                     const AVCodecContext& source) {
  AudioEncoderFormat format;
  format.sampleFormat = !codec->sample_fmts || hasSampleFormat(codec, source.sample_fmt) ? source.sample_fmt
                                                                                          : codec->sample_fmts[0];
  const int rate = settings.SampleRate > 0 ? settings.SampleRate : source.sample_rate;
  const int channels = settings.Channels > 0 ? settings.Channels : source.ch_layout.nb_channels;
  format.sampleRate = nearestRate(codec, rate);
  chooseLayout(codec, channels, format.layout);
  if (format.sampleRate != rate)
    av::av_log(nullptr, AV_LOG_WARNING, "Audio: %s cannot take %d Hz; using %d Hz\n", codec->name, rate,
               format.sampleRate);
  if (format.layout.nb_channels != channels)
    av::av_log(nullptr, AV_LOG_WARNING, "Audio: %s cannot take %d channels; using %d\n", codec->name, channels,
               format.layout.nb_channels);
  return format;
}

CodecContextPtr OpenAudioEncoder(const AVCodec* codec, const AudioSettings& settings,
                                 const AudioEncoderFormat& format, bool globalHeader, std::string& error) {
  CodecContextPtr context(av::avcodec_alloc_context3(codec));
  if (!context) {
    error = "out of memory";
    return nullptr;
  }
  AVCodecContext* c = context.get();
  c->sample_fmt = format.sampleFormat;
  c->sample_rate = format.sampleRate;
  // A deep copy, so the context and `format` each own their layout and are released independently.
  av::av_channel_layout_copy(&c->ch_layout, &format.layout);
  // One tick per sample, so audio timestamps are plain sample counts.
  c->time_base = {1, format.sampleRate};
  if (settings.BitRate > 0) c->bit_rate = settings.BitRate;
  applyQuality(c, settings.Qscale);
  applyStrict(c, settings.Strict);
  if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  return open(std::move(context), codec, error);
}

namespace {

// Rates tried when the encoder lists none of its own, and bit rates in kb/s.
constexpr int kSampleRates[] = {48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};
constexpr int kBitRates[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};

// `first`, then the others nearest to it first.
template <typename T>
std::vector<T> nearestFirst(T first, std::vector<T> others) {
  // The stable sort keeps table order on ties: for 120000, both 112000 and 128000 are 8000 away,
  // and 112000 comes first.
  std::stable_sort(others.begin(), others.end(),
                   [&](T a, T b) { return std::llabs(int64_t(a) - first) < std::llabs(int64_t(b) - first); });
  std::vector<T> order{first};
  // `first` already leads the list, so its copy in the table is dropped and no setting is tried
  // twice.
  for (T value : others)
    if (value != first) order.push_back(value);
  return order;
}

std::string describe(int64_t bitRate, int channels, int sampleRate) {
  std::string text = bitRate > 0 ? std::to_string(bitRate / 1000) + " kb/s " : std::string("its default bit rate ");
  text += channels == 1 ? "mono" : channels == 2 ? "stereo" : std::to_string(channels) + " channels";
  return text + " at " + std::to_string(sampleRate) + " Hz";
}

// The first of the candidate settings the encoder opens with, channels
// kept longest, then the rate, then the bit rate. The refusals on the way
// are expected: they stay out of the task's reason and out of the log.
CodecContextPtr openNearby(const AVCodec* codec, const AudioSettings& settings, const AudioEncoderFormat& format,
                           bool globalHeader, const std::vector<int>& rates, const std::vector<int>& channels,
                           const std::vector<int64_t>& bitRates, AudioEncoderFormat& chosen, int64_t& chosenBitRate) {
  // Declared before the scope that points at it, so it is still alive when the scope ends.
  LogCapture trials;
  LogCapture::Scope quiet(trials, true);
  for (int count : channels) {
    for (int rate : rates) {
      // The innermost loop changes fastest. Stereo at 8000 Hz and 128 kb/s goes on to 112, 96 and
      // 160 kb/s before another sample rate is touched.
      for (int64_t bitRate : bitRates) {
        // The caller has just been refused exactly this combination.
        if (count == format.layout.nb_channels && rate == format.sampleRate && bitRate == settings.BitRate) continue;
        AudioEncoderFormat candidate;
        candidate.sampleFormat = format.sampleFormat;
        candidate.sampleRate = rate;
        // Keeps the exact speaker arrangement while the count is unchanged; the default layout for
        // that count could be a different one.
        if (count == format.layout.nb_channels) av::av_channel_layout_copy(&candidate.layout, &format.layout);
        else av::av_channel_layout_default(&candidate.layout, count);
        AudioSettings changed = settings;
        changed.BitRate = bitRate;
        std::string ignored;
        CodecContextPtr encoder = OpenAudioEncoder(codec, changed, candidate, globalHeader, ignored);
        if (!encoder) {
          // The layout struct has no destructor, so a refused candidate has to be released by
          // hand.
          av::av_channel_layout_uninit(&candidate.layout);
          continue;
        }
        // A plain struct copy that hands the layout to `chosen`; the candidate must not be
        // released after this.
        chosen = candidate;
        chosenBitRate = bitRate;
        return encoder;
      }
    }
  }
  return nullptr;
}

}  // namespace

// Tries the exact settings first and searches only after a refusal. `error` may still hold the
// first refusal's text when the search succeeds, so callers should go by the returned pointer.
CodecContextPtr OpenAudioEncoderNearest(const AVCodec* codec, const AudioSettings& settings,
                                        AudioEncoderFormat& format, bool globalHeader, std::string& error) {
  CodecContextPtr encoder;
  LogCapture refusal;  // the encoder's own words, kept for when nothing nearby works either
  {
    // The block ends the capture right after the first attempt, so `refusal` holds only what was
    // logged for the settings the user asked for.
    LogCapture::Scope logged(refusal);
    encoder = OpenAudioEncoder(codec, settings, format, globalHeader, error);
  }
  if (encoder) return encoder;
  const std::string firstError = WithReason(error, refusal);
  std::vector<int> rates{format.sampleRate};
  // With a list of its own, the encoder is tried only at the rate already in `format`; the table
  // serves encoders that publish none.
  if (!codec->supported_samplerates) rates = nearestFirst(format.sampleRate, {std::begin(kSampleRates), std::end(kSampleRates)});
  std::vector<int> channels{format.layout.nb_channels};
  // Adds only real reductions: 6 channels gives 6, 2, 1; stereo gives 2, 1; mono stays alone.
  for (int fewer : {2, 1})
    if (fewer < format.layout.nb_channels) channels.push_back(fewer);
  std::vector<int64_t> bitRates{settings.BitRate};
  // With no bit rate set, the single entry stays the unset value, and the search varies only rate
  // and channels.
  if (settings.BitRate > 0) {
    std::vector<int64_t> ladder;
    for (int kb : kBitRates) ladder.push_back(int64_t(kb) * 1000);
    bitRates = nearestFirst(settings.BitRate, ladder);
  }
  int64_t bitRate = settings.BitRate;
  AudioEncoderFormat chosen;
  encoder = openNearby(codec, settings, format, globalHeader, rates, channels, bitRates, chosen, bitRate);
  if (encoder) {
    av::av_log(nullptr, AV_LOG_WARNING, "Audio: %s cannot take %s; using %s\n", codec->name,
               describe(settings.BitRate, format.layout.nb_channels, format.sampleRate).c_str(),
               describe(bitRate, chosen.layout.nb_channels, chosen.sampleRate).c_str());
    // The old layout is released before the struct copy below overwrites it; `format` then owns
    // the layout found by the search.
    av::av_channel_layout_uninit(&format.layout);
    format.layout = chosen.layout;
    format.sampleRate = chosen.sampleRate;
    return encoder;
  }
  error = firstError + "; the encoder " + codec->name + " takes no nearby setting: change the audio bit rate (" +
          describe(settings.BitRate, format.layout.nb_channels, format.sampleRate) +
          "), the sample rate or the channel count";
  return nullptr;
}

// Empties the encoder on each successful call, which leaves it ready to accept the next frame. One
// call may write no packet, as encoders hold frames back, or several, above all when the null
// frame flushes it.
bool EncodeFrame(AVCodecContext* encoder, const AVFrame* frame, const std::function<bool(AVPacket*)>& write,
                 std::string& error) {
  int ret = av::avcodec_send_frame(encoder, frame);
  // End of file here means the encoder was already flushed, so ending it twice is harmless.
  if (ret < 0 && ret != AVERROR_EOF) {
    error = std::string("Error while encoding with ") + encoder->codec->name + ": " + PipelineErrorText(ret);
    return false;
  }
  PacketPtr packet = MakePacket();
  for (;;) {
    ret = av::avcodec_receive_packet(encoder, packet.get());
    // The first code asks for more input, the second says the flush is complete; both end the call
    // normally.
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return true;
    if (ret < 0) {
      error = std::string("Error while encoding with ") + encoder->codec->name + ": " + PipelineErrorText(ret);
      return false;
    }
    const bool written = write(packet.get());
    // Comes before the check so the data is released on either outcome. `write` must take its own
    // reference to anything it needs after returning.
    av::av_packet_unref(packet.get());
    // `error` is not set on this path; the reason for a failed write has to come from `write`
    // itself.
    if (!written) return false;
  }
}

}  // namespace media
