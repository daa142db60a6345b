/*
 * Opens a local media file, picks one video and at most one audio stream, and pushes their decoded
 * frames, plus untouched packets of the copied streams, to a callback. Open must succeed before
 * OpenDecoders, and both before Run, which reads packets in file order until the end, a stop, a
 * failure or a refusal by the callback. The start, duration and rate queries read what Open found,
 * while Run records in end_ how far the packets reached and why reading ended. Times for the whole
 * file are in microseconds (AV_TIME_BASE), whereas frames and packets keep their own stamps.
 */
#include "platform/media/PipelineInput.h"

#include <algorithm>
#include <thread>

#include "platform/media/FrameOrientation.h"

namespace media {

std::string PipelineErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av::av_strerror(code, text, sizeof text);
  return text;
}

// Returns the index of the best stream of the type, or -1. Only a strictly higher score replaces
// the current best, so the first of equal streams wins, and a stream scoring 0 (size unknown, no
// flags) is not chosen.
int ChooseStream(const AVFormatContext& format, AVMediaType type) {
  int best = -1;
  std::int64_t bestScore = 0;
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    const AVStream* stream = format.streams[i];
    const AVCodecParameters* p = stream->codecpar;
    if (p->codec_type != type) continue;
    std::int64_t score = type == AVMEDIA_TYPE_VIDEO ? std::int64_t(p->width) * p->height : p->ch_layout.nb_channels;
    // The bonuses outrank ordinary sizes: a default 1280x720 stream scores 921600 + 5000000 =
    // 5921600 and beats a plain 1920x1080 one at 2073600, but a plain 3840x2160 one at 8294400
    // still wins over both.
    score += 100000000 * !!(stream->event_flags & AVSTREAM_EVENT_FLAG_NEW_PACKETS) +
             5000000 * !!(stream->disposition & AV_DISPOSITION_DEFAULT);
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) score = 1;  // cover art only when nothing else
    if (score > bestScore) {
      best = static_cast<int>(i);
      bestScore = score;
    }
  }
  return best;
}

bool PipelineInput::Open(const std::string& path, const std::string& forcedFormat, std::string& error) {
  const AVInputFormat* forced = nullptr;
  if (!forcedFormat.empty()) {
    forced = av::av_find_input_format(forcedFormat.c_str());
    if (!forced) {
      error = "Unknown input format: " + forcedFormat;
      return false;
    }
  }
  // Opened for reading only. The "file:" prefix keeps a name such as
  // "pipe:0" a file name, and the whitelist keeps references inside the file
  // (playlists) from reaching anything but local files.
  AVFormatContext* context = nullptr;
  AVDictionary* options = nullptr;
  av::av_dict_set(&options, "protocol_whitelist", "file", 0);
  int ret = av::avformat_open_input(&context, ("file:" + path).c_str(), forced, &options);
  // The open call leaves the options it did not use in the dictionary, so it is freed on success
  // and failure alike.
  av::av_dict_free(&options);
  if (ret < 0) {
    error = path + ": " + PipelineErrorText(ret);
    return false;
  }
  // Owned from here on, so the error returns below need no cleanup; a failed open has already
  // freed the context itself.
  format_.reset(context);
  ret = av::avformat_find_stream_info(context, nullptr);
  if (ret < 0) {
    error = path + ": could not find stream parameters: " + PipelineErrorText(ret);
    return false;
  }
  // Chosen only after the stream info is read, since the scores need the sizes, channel counts and
  // packet flags it fills in.
  videoIndex_ = ChooseStream(*context, AVMEDIA_TYPE_VIDEO);
  audioIndex_ = ChooseStream(*context, AVMEDIA_TYPE_AUDIO);
  if (videoIndex_ < 0) {
    error = path + ": no video stream";
    return false;
  }
  return true;
}

namespace {

// The encoder is the slow stage of a conversion: a few frame threads keep the
// decoder ahead of it (past six a 4K H.264 source decodes no faster), and
// each further one holds a context and pictures of its own, some 40 MB a
// thread at 4K.
int decoderThreads() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 6); }

CodecContextPtr openDecoder(AVStream* stream, std::string& error) {
  const AVCodec* codec = av::avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) {
    error = std::string("no decoder for ") + av::avcodec_get_name(stream->codecpar->codec_id);
    return nullptr;
  }
  CodecContextPtr decoder(av::avcodec_alloc_context3(codec));
  if (!decoder) {
    error = "out of memory";
    return nullptr;
  }
  int ret = av::avcodec_parameters_to_context(decoder.get(), stream->codecpar);
  if (ret >= 0) {
    decoder->pkt_timebase = stream->time_base;
    decoder->thread_count = decoderThreads();
    // Frame threads delay the output by some pictures, which is why Run must drain the decoder at
    // the end.
    decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    ret = av::avcodec_open2(decoder.get(), codec, nullptr);
  }
  if (ret < 0) {
    error = std::string("cannot open the decoder ") + codec->name + ": " + PipelineErrorText(ret);
    return nullptr;
  }
  return decoder;
}

}  // namespace

// A file without audio is fine and leaves audioDecoder_ empty, but an audio stream that cannot be
// decoded fails the whole call.
bool PipelineInput::OpenDecoders(std::string& error) {
  videoDecoder_ = openDecoder(VideoStream(), error);
  if (!videoDecoder_) return false;
  if (AudioStream()) {
    audioDecoder_ = openDecoder(AudioStream(), error);
    if (!audioDecoder_) return false;
  }
  return true;
}

SourceInfo PipelineInput::Source() const {
  SourceInfo info;
  if (const AVStream* video = VideoStream()) {
    info.Width = video->codecpar->width;
    info.Height = video->codecpar->height;
    UprightSize(OrientationOf(video), info.Width, info.Height);
    const AVRational rate = VideoRate();
    info.FrameRate = {rate.num, rate.den};
  }
  if (const AVStream* audio = AudioStream()) {
    info.SampleRate = audio->codecpar->sample_rate;
    info.Channels = audio->codecpar->ch_layout.nb_channels;
  }
  return info;
}

// Gives 0/1 without a video stream and 25/1 when the rate is unknown, so with video both terms are
// positive.
AVRational PipelineInput::VideoRate() const {
  AVStream* video = VideoStream();
  if (!video) return {0, 1};
  AVRational rate = av::av_guess_frame_rate(format_.get(), video, nullptr);
  if (rate.num <= 0 || rate.den <= 0) rate = {25, 1};
  return rate;
}

// The video stream's own start comes first, then the container's, then 0. A start of 1800 in units
// of 1/90000 gives 20000.
std::int64_t PipelineInput::StartTime() const {
  const AVStream* video = VideoStream();
  if (video && video->start_time != AV_NOPTS_VALUE)
    return av::av_rescale_q(video->start_time, video->time_base, {1, AV_TIME_BASE});
  return format_->start_time == AV_NOPTS_VALUE ? 0 : format_->start_time;
}

// Zero means that neither the container nor the video stream states a length.
std::int64_t PipelineInput::Duration() const {
  if (format_->duration > 0) return format_->duration;
  const AVStream* video = VideoStream();
  if (video && video->duration > 0) return av::av_rescale_q(video->duration, video->time_base, {1, AV_TIME_BASE});
  return 0;
}

DeclaredLength PipelineInput::Declared() const {
  // The flag marks a length merely estimated from the bit rate.
  return {Duration(), format_->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE};
}

void PipelineInput::noteReached(const AVPacket& packet) {
  const std::int64_t stamp = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
  if (stamp == AV_NOPTS_VALUE) return;
  const AVRational base = format_->streams[packet.stream_index]->time_base;
  const std::int64_t origin = format_->start_time == AV_NOPTS_VALUE ? 0 : format_->start_time;
  // With stamp 180000, duration 3000, base 1/90000 and a file start of 500000, the end is 2033333
  // - 500000 = 1533333.
  const std::int64_t end =
      av::av_rescale_q(stamp + std::max<std::int64_t>(0, packet.duration), base, {1, AV_TIME_BASE}) - origin;
  // The maximum is kept because stamps can go back between packets, through reordering and
  // interleaved streams.
  end_.reached = std::max(end_.reached, end);
}

// Run asks this after comparing the video and audio indices, so a chosen stream that is also
// listed here is decoded, not copied.
bool PipelineInput::isCopied(int stream) const {
  return std::find(copied_.begin(), copied_.end(), stream) != copied_.end();
}

// False means that delivery was refused or the control failed, and Run must stop; decoding errors
// return true. A null packet starts the drain.
bool PipelineInput::decodePacket(AVCodecContext* decoder, const AVPacket* packet, PipelineItem::Kind kind,
                                 const std::function<bool(PipelineItem)>& deliver, PipelineControl& control) {
  // A damaged packet is skipped, as the command line does; the next may decode.
  if (av::avcodec_send_packet(decoder, packet) < 0 && packet) return true;
  for (;;) {
    // A new frame each turn, as the previous one was moved to the receiver. Looping until EAGAIN
    // empties the decoder, so it can accept the next packet.
    FramePtr frame = MakeFrame();
    const int ret = av::avcodec_receive_frame(decoder, frame.get());
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return true;
    if (ret < 0) return true;
    // Covers frames without a pts of their own, for which the decoder estimates one from the
    // packet stamps.
    if (frame->best_effort_timestamp != AV_NOPTS_VALUE) frame->pts = frame->best_effort_timestamp;
    if (!deliver(PipelineItem{kind, std::move(frame), nullptr})) return false;
    if (control.Failed()) return false;
  }
}

void PipelineInput::Run(PipelineControl& control, const std::function<bool(PipelineItem)>& deliver) {
  PacketPtr packet = MakePacket();
  bool going = true;
  while (going && !control.StopRequested() && !control.Failed()) {
    control.WaitWhilePaused();
    // Checked again because a stop or failure may arrive during the pause.
    if (control.StopRequested() || control.Failed()) break;
    const int read = av::av_read_frame(format_.get(), packet.get());
    if (read < 0) {  // end of file, or unreadable rest
      // A normal end is stored too, as AVERROR_EOF, so a negative value alone does not mean
      // damage.
      end_.readError = read;
      break;
    }
    const int index = packet->stream_index;
    noteReached(*packet);  // any stream: the declared length covers them all
    if (index == videoIndex_) {
      going = decodePacket(videoDecoder_.get(), packet.get(), PipelineItem::Kind::Video, deliver, control);
    } else if (index == audioIndex_) {
      going = decodePacket(audioDecoder_.get(), packet.get(), PipelineItem::Kind::Audio, deliver, control);
    } else if (isCopied(index)) {
      // The receiver gets its own reference, since the loop's packet is released below and reused.
      PacketPtr copy = MakePacket();
      av::av_packet_ref(copy.get(), packet.get());
      going = deliver(PipelineItem{PipelineItem::Kind::Packet, nullptr, std::move(copy)});
    }
    av::av_packet_unref(packet.get());
  }
  if (control.Failed()) return;
  // Drain the decoders so the last frames (held back by frame threads and
  // reordering) reach the output, also after a stop.
  if (going) going = decodePacket(videoDecoder_.get(), nullptr, PipelineItem::Kind::Video, deliver, control);
  if (going && audioDecoder_)
    decodePacket(audioDecoder_.get(), nullptr, PipelineItem::Kind::Audio, deliver, control);
}

}  // namespace media
