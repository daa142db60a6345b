#include "platform/media/PlayerSession.h"

#include <algorithm>
#include <chrono>

namespace media {
namespace {

constexpr int64_t kAudioAhead = 200000;  // sound queued ahead of the clock, microseconds
constexpr size_t kMaxPictures = 60;      // decoded pictures waiting, at most
constexpr int64_t kPollStep = 5000;      // longest wait without looking at the sound, microseconds

int64_t ToMicroseconds(int64_t t, AVRational base) { return av::av_rescale_q(t, base, {1, 1000000}); }

CodecContextPtr OpenDecoder(const AVStream* stream, bool threads) {
  const AVCodec* codec = av::avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  CodecContextPtr c(av::avcodec_alloc_context3(codec));
  if (!c || av::avcodec_parameters_to_context(c.get(), stream->codecpar) < 0) return nullptr;
  c->pkt_timebase = stream->time_base;
  if (threads) c->thread_count = 0;
  if (av::avcodec_open2(c.get(), codec, nullptr) < 0) return nullptr;
  return c;
}

}  // namespace

std::unique_ptr<PlayerSession> PlayerSession::Open(const QString& fileName, const QString& forcedFormat,
                                                   int bitsPerPixel) {
  std::unique_ptr<PlayerSession> s(new PlayerSession);
  const AVInputFormat* forced = nullptr;
  if (!forcedFormat.isEmpty()) {
    forced = av::av_find_input_format(forcedFormat.toUtf8().constData());
    if (!forced) return nullptr;
  }
  AVFormatContext* raw = nullptr;
  if (av::avformat_open_input(&raw, fileName.toUtf8().constData(), forced, nullptr) < 0) return nullptr;
  s->format_.reset(raw);
  if (av::avformat_find_stream_info(raw, nullptr) < 0) return nullptr;
  if (!s->OpenStreams(bitsPerPixel)) return nullptr;
  s->packet_ = MakePacket();
  s->decoded_ = MakeFrame();
  if (!s->packet_ || !s->decoded_) return nullptr;
  return s;
}

bool PlayerSession::OpenStreams(int bitsPerPixel) {
  AVFormatContext* f = format_.get();
  const int v = av::av_find_best_stream(f, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (v >= 0) {
    video_ = OpenDecoder(f->streams[v], true);
    if (video_ && video_->width > 0 && video_->height > 0) VideoIndex = v;
    else video_.reset();
  }
  const int a = av::av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (a >= 0) {
    audioCodec_ = OpenDecoder(f->streams[a], false);
    if (audioCodec_) AudioIndex = a;
  }
  if (VideoIndex < 0 && AudioIndex < 0) return false;
  Duration = f->duration != AV_NOPTS_VALUE && f->duration > 0 ? f->duration : 0;
  if (VideoIndex >= 0) {
    const AVStream* st = f->streams[VideoIndex];
    const int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    origin_ = ToMicroseconds(start, st->time_base);
    const AVRational rate = av::av_guess_frame_rate(f, const_cast<AVStream*>(st), nullptr);
    if (rate.num > 0 && rate.den > 0) frameInterval_ = int64_t(rate.den) * 1000000 / rate.num;
    Width = video_->width;
    Height = video_->height;
    hook_ = std::make_unique<PipelineHook>(Width, Height, video_->pix_fmt, bitsPerPixel, st->time_base, start,
                                           [this](QImage& image, int64_t time) { HookAndShow(image, time); });
  } else if (f->start_time != AV_NOPTS_VALUE) {
    origin_ = f->start_time;
  }
  return true;
}

PlayerSession::~PlayerSession() {
  RequestStop();
  Join();
}

void PlayerSession::Start(PlayerCallbacks callbacks, int volume, bool mute) {
  callbacks_ = std::move(callbacks);
  volume_ = volume;
  mute_ = mute;
  if (audioCodec_ && !audio_.Open(*audioCodec_)) audioCodec_.reset();  // no device: silent, wall clock
  thread_ = std::thread([this] { Run(); });
}

void PlayerSession::RequestStop() {
  std::lock_guard<std::mutex> hold(lock_);
  stop_ = true;
  wake_.notify_all();
}

void PlayerSession::Join() {
  if (thread_.joinable()) thread_.join();
}

void PlayerSession::SetPaused(bool paused) {
  std::lock_guard<std::mutex> hold(lock_);
  paused_ = paused;
  wake_.notify_all();
}

void PlayerSession::Seek(int64_t target) {
  std::lock_guard<std::mutex> hold(lock_);
  seekPending_ = true;
  seekTarget_ = std::clamp<int64_t>(target, 0, std::max<int64_t>(Duration, 0));
  wake_.notify_all();
}

void PlayerSession::SetVolume(int volume, bool mute) {
  std::lock_guard<std::mutex> hold(lock_);
  volume_ = volume;
  mute_ = mute;
}

TPlaybackStats PlayerSession::Stats() {
  std::lock_guard<std::mutex> hold(lock_);
  return stats_;
}

int64_t PlayerSession::Now() const {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t PlayerSession::Clock() {
  if (clockPaused_) return pausedClock_;
  if (audio_.HasClock()) {
    const int64_t c = audio_.Clock();
    wallBase_ = Now() - c;  // the wall clock takes over seamlessly when the sound runs out
    return c;
  }
  return Now() - wallBase_;
}

void PlayerSession::ApplyPause(bool paused) {
  if (paused == clockPaused_) return;
  if (paused) {
    pausedClock_ = Clock();
    clockPaused_ = true;
  } else {
    clockPaused_ = false;
    wallBase_ = Now() - pausedClock_;
  }
  audio_.Pause(paused);
}

int64_t PlayerSession::FrameTime(const AVFrame& frame, const AVStream* stream) const {
  const int64_t pts = frame.best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
  return ToMicroseconds(pts, stream->time_base) - origin_;
}

bool PlayerSession::AudioLow() { return audio_.IsOpen() && !endOfFile_ && audio_.Queued() < kAudioAhead; }

void PlayerSession::DecodeVideo(const AVPacket* packet) {
  if (av::avcodec_send_packet(video_.get(), packet) < 0 && packet) return;
  while (av::avcodec_receive_frame(video_.get(), decoded_.get()) >= 0) {
    pictures_.push_back(std::move(decoded_));
    decoded_ = MakeFrame();
    if (!decoded_) return;
  }
}

void PlayerSession::DecodeAudio(const AVPacket* packet) {
  if (av::avcodec_send_packet(audioCodec_.get(), packet) < 0 && packet) return;
  const AVStream* st = format_->streams[AudioIndex];
  int volume;
  bool mute;
  {
    std::lock_guard<std::mutex> hold(lock_);
    volume = volume_;
    mute = mute_;
  }
  while (av::avcodec_receive_frame(audioCodec_.get(), decoded_.get()) >= 0) {
    const int64_t time = FrameTime(*decoded_, st);
    if (seekFloor_ == AV_NOPTS_VALUE || (time != AV_NOPTS_VALUE && time >= seekFloor_))
      audio_.Queue(*decoded_, time == AV_NOPTS_VALUE ? PlayerAudio::kNoTime : time, volume, mute);
    av::av_frame_unref(decoded_.get());
  }
}

bool PlayerSession::ReadOne() {
  if (endOfFile_) return false;
  if (av::av_read_frame(format_.get(), packet_.get()) < 0) {
    endOfFile_ = true;
    if (video_) DecodeVideo(nullptr);
    if (audioCodec_) DecodeAudio(nullptr);
    return true;
  }
  if (packet_->stream_index == VideoIndex && video_) DecodeVideo(packet_.get());
  else if (packet_->stream_index == AudioIndex && audioCodec_) DecodeAudio(packet_.get());
  av::av_packet_unref(packet_.get());
  return true;
}

void PlayerSession::DoSeek(int64_t target) {
  const int64_t ts = origin_ + target;
  av::avformat_seek_file(format_.get(), -1, INT64_MIN, ts, ts, 0);
  if (video_) av::avcodec_flush_buffers(video_.get());
  if (audioCodec_) av::avcodec_flush_buffers(audioCodec_.get());
  pictures_.clear();
  audio_.Clear();
  endOfFile_ = false;
  seekFloor_ = target;
}

bool PlayerSession::WaitUntil(int64_t time) {
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(lock_);
      if (stop_ || seekPending_) return false;
      if (paused_) {
        ApplyPause(true);
        wake_.wait(hold, [&] { return stop_ || seekPending_ || !paused_; });
        continue;
      }
    }
    ApplyPause(false);
    const int64_t left = time - Clock();
    if (left <= 0) return true;
    if (AudioLow() && pictures_.size() < kMaxPictures) {
      ReadOne();
      continue;
    }
    std::unique_lock<std::mutex> hold(lock_);
    wake_.wait_for(hold, std::chrono::microseconds(std::min(left, kPollStep)));
  }
}

void PlayerSession::HookAndShow(QImage& image, int64_t time) {
  bool update = true;
  if (callbacks_.Hook) callbacks_.Hook(image, time, update);
  if (!update) return;
  if (holdForClock_) {
    // The hook has drawn; the picture goes to the screen when the clock reaches it.
    if (!WaitUntil(time)) return;
    const int64_t offset = std::abs(Clock() - time);
    std::lock_guard<std::mutex> hold(lock_);
    stats_.MaxOffset = std::max(stats_.MaxOffset, offset);
    stats_.AudioClock = audio_.HasClock();
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++stats_.ShownFrames;
  }
  if (callbacks_.Shown) callbacks_.Shown(image, time);
}

void PlayerSession::Show(const AVFrame& frame, int64_t time, bool onTime) {
  holdForClock_ = onTime;
  std::string error;
  FramePtr shown = MakeFrame();
  if (!shown || av::av_frame_ref(shown.get(), &frame) < 0) return;
  hook_->Process(std::move(shown), time, error);
  holdForClock_ = false;
}

void PlayerSession::Run() {
  FramePtr lastSkipped;  // the latest picture before a seek target, shown when the file ends first
  bool ended = false;
  for (;;) {
    bool seek, paused;
    int64_t target;
    {
      std::unique_lock<std::mutex> hold(lock_);
      if (stop_) break;
      seek = seekPending_;
      target = seekTarget_;
      seekPending_ = false;
      paused = paused_;
      if (!seek && paused && seekFloor_ == AV_NOPTS_VALUE) {
        ApplyPause(true);
        wake_.wait(hold, [&] { return stop_ || seekPending_ || !paused_; });
        continue;
      }
    }
    if (seek) {
      DoSeek(target);
      lastSkipped.reset();
      continue;
    }
    ApplyPause(paused);

    if (!video_) {  // sound only: keep the queue filled until the file and the queue run out
      if (AudioLow()) {
        ReadOne();
        continue;
      }
      if (endOfFile_ && audio_.Queued() == 0) {
        ended = true;
        break;
      }
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait_for(hold, std::chrono::microseconds(kPollStep));
      continue;
    }

    if (pictures_.empty()) {
      if (ReadOne()) continue;
      if (seekFloor_ != AV_NOPTS_VALUE && lastSkipped) {
        pictures_.push_back(std::move(lastSkipped));
        seekFloor_ = FrameTime(*pictures_.front(), format_->streams[VideoIndex]);
        continue;
      }
      // The end: let the queued sound play out, then finish.
      while (audio_.IsOpen() && audio_.Queued() > 0) {
        std::unique_lock<std::mutex> hold(lock_);
        if (stop_ || seekPending_) break;
        if (paused_) {
          ApplyPause(true);
          wake_.wait(hold, [&] { return stop_ || seekPending_ || !paused_; });
          continue;
        }
        hold.unlock();
        ApplyPause(false);
        hold.lock();
        wake_.wait_for(hold, std::chrono::microseconds(kPollStep));
      }
      std::lock_guard<std::mutex> hold(lock_);
      if (seekPending_) continue;
      ended = !stop_;
      break;
    }

    FramePtr frame = std::move(pictures_.front());
    pictures_.pop_front();
    int64_t time = FrameTime(*frame, format_->streams[VideoIndex]);
    if (time == AV_NOPTS_VALUE) time = Clock();
    if (seekFloor_ != AV_NOPTS_VALUE) {
      if (time + frameInterval_ <= seekFloor_) {
        lastSkipped = std::move(frame);
        continue;
      }
      // The target picture: shown at once, and the clock starts from it.
      seekFloor_ = AV_NOPTS_VALUE;
      lastSkipped.reset();
      wallBase_ = Now() - time;
      pausedClock_ = time;
      clockStarted_ = true;
      Show(*frame, time, false);
      continue;
    }
    if (!clockStarted_) {
      wallBase_ = Now() - time;
      pausedClock_ = time;
      clockStarted_ = true;
    }
    if (Clock() - time > frameInterval_) {
      std::lock_guard<std::mutex> hold(lock_);
      ++stats_.DroppedFrames;
      continue;
    }
    Show(*frame, time, true);
  }
  if (ended && callbacks_.Ended) callbacks_.Ended();
}

}  // namespace media
