#include "platform/media/PlayerSession.h"

#include <algorithm>
#include <chrono>

namespace media {
namespace {

constexpr int64_t kAudioAhead = 300000;     // sound queued ahead of the clock, microseconds
constexpr int64_t kMaxAudioAhead = 3000000;  // ... and at most, while pictures are short
constexpr size_t kPicturesAhead = 8;         // decoded pictures kept ready
constexpr size_t kMaxPictures = 48;          // ... and at most, while the sound is short
constexpr int64_t kPollStep = 5000;          // longest wait without looking at the sound, microseconds
constexpr int64_t kSkipMargin = 200000;      // pictures this far before a seek target may be left undecoded
constexpr int64_t kPlayOnRest = 100000;      // paused, the knob rests this long before the walk to play on
constexpr int64_t kAudioPreroll = 100000;    // sound decoded before a seek target, so the decoder has warmed up
constexpr int64_t kRetreat = 1000000;        // first step back when a seek lands past its target (doubles)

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
    const Orientation orientation = OrientationOf(st);
    Width = video_->width;
    Height = video_->height;
    UprightSize(orientation, Width, Height);
    turner_ = UprightTurner(orientation);
    picture_ = std::make_unique<PlayerPicture>(bitsPerPixel);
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
  reader_ = std::thread([this] { Read(); });
  presenter_ = std::thread([this] { Present(); });
}

void PlayerSession::RequestStop() {
  std::lock_guard<std::mutex> hold(lock_);
  stop_ = true;
  wake_.notify_all();
}

void PlayerSession::Join() {
  if (presenter_.joinable()) presenter_.join();
  if (reader_.joinable()) reader_.join();
}

void PlayerSession::SetPaused(bool paused) {
  std::lock_guard<std::mutex> hold(lock_);
  paused_ = paused;
  wake_.notify_all();
}

void PlayerSession::Seek(int64_t target) {
  std::lock_guard<std::mutex> hold(lock_);
  ++seekGeneration_;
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

int64_t PlayerSession::FrameTime(const AVFrame& frame, const AVStream* stream) const {
  const int64_t pts = frame.best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
  return ToMicroseconds(pts, stream->time_base) - origin_;
}

// ---- the reader ----

bool PlayerSession::WantMore() {
  if (endOfFile_) return false;
  const bool soundShort = audio_.IsOpen() && audio_.Queued() < kAudioAhead;
  const bool soundFull = audio_.IsOpen() && audio_.Queued() >= kMaxAudioAhead;
  if (!video_) return soundShort || !audio_.IsOpen();
  if (pictures_.size() < kPicturesAhead) return !soundFull;
  return soundShort && pictures_.size() < kMaxPictures;
}

void PlayerSession::Read() {
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(lock_);
      if (stop_) return;
      if (seekGeneration_ != readGeneration_) {
        const uint64_t generation = seekGeneration_;
        const int64_t target = seekTarget_;
        const bool drain = paused_;  // nothing plays on at once: the target comes first
        pictures_.clear();
        readerAtEnd_ = false;
        restarting_ = false;
        hold.unlock();
        DoSeek(target, drain);
        hold.lock();
        readGeneration_ = generation;
        wake_.notify_all();
        continue;
      }
      if (retreat_) {
        hold.unlock();
        Retreat();
        continue;
      }
      if (playOnPending_) {
        // The hook and the conversion of the target get the cores first.
        if (!pictures_.empty() || !presenterIdle_) {
          wake_.wait(hold);
          continue;
        }
        // Paused, the knob may move on at once (a drag): the walk waits for it to rest.
        if (paused_ && wake_.wait_for(hold, std::chrono::microseconds(kPlayOnRest), [&] {
              return stop_ || seekGeneration_ != readGeneration_ || !paused_;
            }))
          continue;
        hold.unlock();
        PlayOn();
        continue;
      }
      if (!WantMore()) {
        // The sound drains without telling anyone: look again shortly.
        wake_.wait_for(hold, std::chrono::microseconds(kPollStep));
        continue;
      }
    }
    if (!ReadOne() && !retreat_) {
      std::lock_guard<std::mutex> hold(lock_);
      readerAtEnd_ = true;
      wake_.notify_all();
    }
  }
}

bool PlayerSession::SkippablePacket(int64_t time) {
  if (videoFloor_ == INT64_MIN || time == AV_NOPTS_VALUE) return false;
  if (time < videoFloor_) return true;
  videoFloor_ = INT64_MIN;  // caught up
  return false;
}

bool PlayerSession::IsTargetPacket(int64_t time) const {
  return time != AV_NOPTS_VALUE && time <= walkTarget_ && time + frameInterval_ > walkTarget_;
}

void PlayerSession::DecodeVideo(const AVPacket* packet) {
  int64_t time = AV_NOPTS_VALUE;
  if (packet && packet->pts != AV_NOPTS_VALUE)
    time = ToMicroseconds(packet->pts, format_->streams[VideoIndex]->time_base) - origin_;
  // Catching up to a seek target: pictures nothing refers to are not
  // decoded while they cannot be shown.
  video_->skip_frame = SkippablePacket(time) ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
  if (av::avcodec_send_packet(video_.get(), packet) < 0 && packet) return;
  if (drainAtTarget_ && IsTargetPacket(time)) {
    // Every picture up to the target comes out now; the decoder takes no
    // more packets until the next seek flushes it.
    av::avcodec_send_packet(video_.get(), nullptr);
    {
      std::lock_guard<std::mutex> hold(lock_);
      restarting_ = true;
    }
    draining_ = true;
    ReceivePictures();
    draining_ = false;
    if (retreat_) {
      std::lock_guard<std::mutex> hold(lock_);
      restarting_ = false;
      return;
    }
    drainAtTarget_ = false;
    playOnPending_ = true;
    return;
  }
  ReceivePictures();
}

bool PlayerSession::WantedPicture(int64_t time) {
  if (time == AV_NOPTS_VALUE) return true;
  if (drainAtTarget_) {
    if (time <= walkTarget_) {
      handedOn_ = std::max(handedOn_, time);
      return true;
    }
    if (draining_) return false;  // what follows the target comes with the walk to play on
    // Past the target with no packet of its own (a gap in a variable rate):
    // the walk goes on as one that plays on.
    drainAtTarget_ = false;
  }
  if (playOnAfter_ != INT64_MIN) {
    if (time <= playOnAfter_) return false;
    playOnAfter_ = INT64_MIN;
  }
  return true;
}

void PlayerSession::ReceivePictures() {
  const AVStream* st = format_->streams[VideoIndex];
  while (av::avcodec_receive_frame(video_.get(), decoded_.get()) >= 0) {
    const int64_t time = FrameTime(*decoded_, st);
    if (firstOfWalk_ && time != AV_NOPTS_VALUE) {
      // Demuxers that seek by decoding time can land on a key frame shown
      // after the target; the pictures before it need an earlier one.
      firstOfWalk_ = false;
      if (time > walkTarget_ && walkFrom_ > 0) {
        retreat_ = true;
        av::av_frame_unref(decoded_.get());
        return;
      }
    }
    if (!WantedPicture(time)) {
      av::av_frame_unref(decoded_.get());
      continue;
    }
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (seekGeneration_ != readGeneration_) {  // a newer seek: these pictures count no more
        av::av_frame_unref(decoded_.get());
        continue;
      }
      if (!drainAtTarget_) restarting_ = false;
      pictures_.push_back({readGeneration_, std::move(decoded_)});
      wake_.notify_all();
    }
    decoded_ = MakeFrame();
    if (!decoded_) return;
  }
}

void PlayerSession::DecodeAudio(const AVPacket* packet) {
  const AVStream* st = format_->streams[AudioIndex];
  // Catching up to a seek target, sound well before it is not decoded: the
  // reader feeds the pictures sooner.
  if (packet && audioFloor_ != INT64_MIN && packet->pts != AV_NOPTS_VALUE &&
      ToMicroseconds(packet->pts + std::max<int64_t>(packet->duration, 0), st->time_base) - origin_ + kAudioPreroll <
          audioFloor_)
    return;
  if (av::avcodec_send_packet(audioCodec_.get(), packet) < 0 && packet) return;
  int volume;
  bool mute;
  {
    std::lock_guard<std::mutex> hold(lock_);
    volume = volume_;
    mute = mute_;
  }
  while (av::avcodec_receive_frame(audioCodec_.get(), decoded_.get()) >= 0) {
    const int64_t time = FrameTime(*decoded_, st);
    if (audioFloor_ == INT64_MIN || (time != AV_NOPTS_VALUE && time >= audioFloor_)) {
      audioFloor_ = INT64_MIN;
      audio_.Queue(*decoded_, time == AV_NOPTS_VALUE ? PlayerAudio::kNoTime : time, volume, mute);
    }
    av::av_frame_unref(decoded_.get());
  }
}

bool PlayerSession::ReadOne() {
  if (endOfFile_) return false;
  if (av::av_read_frame(format_.get(), packet_.get()) < 0) {
    endOfFile_ = true;
    if (video_) DecodeVideo(nullptr);
    if (audioCodec_) DecodeAudio(nullptr);
    return false;
  }
  if (packet_->stream_index == VideoIndex && video_) DecodeVideo(packet_.get());
  else if (packet_->stream_index == AudioIndex && audioCodec_) DecodeAudio(packet_.get());
  av::av_packet_unref(packet_.get());
  return true;
}

void PlayerSession::DoSeek(int64_t target, bool drainAtTarget) {
  walkTarget_ = target;
  drainAtTarget_ = drainAtTarget && video_;
  playOnPending_ = false;
  handedOn_ = INT64_MIN;
  playOnAfter_ = INT64_MIN;
  retreatStep_ = kRetreat;
  StartWalk(target);
}

void PlayerSession::PlayOn() {
  playOnAfter_ = handedOn_;
  handedOn_ = INT64_MIN;
  playOnPending_ = false;
  StartWalk(walkFrom_);
}

void PlayerSession::Retreat() {
  const int64_t from = std::max<int64_t>(walkFrom_ - retreatStep_, 0);
  retreatStep_ *= 2;
  StartWalk(from);
}

void PlayerSession::StartWalk(int64_t from) {
  const int64_t ts = origin_ + from;
  av::avformat_seek_file(format_.get(), -1, INT64_MIN, ts, ts, 0);
  if (video_) av::avcodec_flush_buffers(video_.get());
  if (audioCodec_) av::avcodec_flush_buffers(audioCodec_.get());
  audio_.Clear();
  endOfFile_ = false;
  walkFrom_ = from;
  firstOfWalk_ = true;
  retreat_ = false;
  audioFloor_ = walkTarget_;
  // Pictures nothing refers to are not decoded when they end before the
  // target (playing on: when they were queued before). Near the end the
  // target may lie past the last picture, which is then shown: those before
  // it are kept.
  const bool nearEnd = Duration <= 0 || walkTarget_ + kSkipMargin >= Duration;
  if (playOnAfter_ != INT64_MIN) videoFloor_ = playOnAfter_ + 1;
  else videoFloor_ = walkTarget_ - (nearEnd ? kSkipMargin : frameInterval_ - 1);
}

// ---- the presenter ----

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

bool PlayerSession::WaitUntil(int64_t time) {
  const uint64_t generation = shownGeneration_;
  for (;;) {
    std::unique_lock<std::mutex> hold(lock_);
    if (stop_ || seekGeneration_ != generation) return false;
    if (paused_) {
      ApplyPause(true);
      wake_.wait(hold, [&] { return stop_ || seekGeneration_ != generation || !paused_; });
      continue;
    }
    ApplyPause(false);
    const int64_t left = time - Clock();
    if (left <= 0) return true;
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

void PlayerSession::Show(FramePtr frame, int64_t time, bool onTime) {
  std::string error;
  frame = turner_.Turn(std::move(frame), error);
  if (!frame) return;
  QImage image = picture_->Convert(*frame);
  if (image.isNull()) return;
  holdForClock_ = onTime;
  HookAndShow(image, time);
  holdForClock_ = false;
  picture_->Recycle(std::move(image));
}

bool PlayerSession::NextPicture(Picture& picture, bool& ended) {
  ended = false;
  std::unique_lock<std::mutex> hold(lock_);
  auto idle = [this] {
    if (presenterIdle_) return;
    presenterIdle_ = true;
    wake_.notify_all();  // the reader may wait for it
  };
  for (;;) {
    if (stop_) return false;
    if (seekGeneration_ != shownGeneration_) {
      // A seek: pictures from before it are thrown away; the target comes next.
      shownGeneration_ = seekGeneration_;
      seekFloor_ = seekTarget_;
    }
    while (!pictures_.empty() && pictures_.front().Generation != shownGeneration_) pictures_.pop_front();
    const bool seeking = seekFloor_ != INT64_MIN;
    if (paused_ && !seeking) {
      ApplyPause(true);
      idle();
      wake_.wait(hold);
      continue;
    }
    if (!pictures_.empty()) {
      picture = std::move(pictures_.front());
      pictures_.pop_front();
      presenterIdle_ = false;
      wake_.notify_all();  // room for the reader
      return true;
    }
    if (readerAtEnd_ && readGeneration_ == shownGeneration_) {
      ended = true;
      presenterIdle_ = false;
      return false;
    }
    // The reader walks to the target again to play on: the clock waits for it.
    if (restarting_ && !seeking) ApplyPause(true);
    idle();
    wake_.wait_for(hold, std::chrono::microseconds(kPollStep));
  }
}

void PlayerSession::PlayOutSound() {
  for (;;) {
    std::unique_lock<std::mutex> hold(lock_);
    if (stop_ || seekGeneration_ != shownGeneration_ || !audio_.IsOpen() || audio_.Queued() == 0) return;
    if (paused_) {
      ApplyPause(true);
      wake_.wait(hold);
      continue;
    }
    ApplyPause(false);
    wake_.wait_for(hold, std::chrono::microseconds(kPollStep));
  }
}

void PlayerSession::StartClock(int64_t time) {
  wallBase_ = Now() - time;
  pausedClock_ = time;
  clockStarted_ = true;
  if (!clockPaused_) audio_.Pause(false);  // the sound starts with the first picture
}

void PlayerSession::Present() {
  if (!video_) StartClock(0);
  FramePtr lastSkipped;  // the latest picture before a seek target, shown when the file ends first
  for (;;) {
    Picture picture;
    bool atEnd = false;
    const uint64_t generationBefore = shownGeneration_;
    const bool got = NextPicture(picture, atEnd);
    if (shownGeneration_ != generationBefore) lastSkipped.reset();
    if (!got && !atEnd) return;  // stopped
    if (!got) {
      if (seekFloor_ != INT64_MIN && lastSkipped) {  // the target lies past the last picture: show that one
        seekFloor_ = INT64_MIN;
        const int64_t time = FrameTime(*lastSkipped, format_->streams[VideoIndex]);
        Show(std::move(lastSkipped), time == AV_NOPTS_VALUE ? 0 : time, false);
        lastSkipped.reset();
        continue;
      }
      seekFloor_ = INT64_MIN;
      PlayOutSound();
      std::unique_lock<std::mutex> hold(lock_);
      if (stop_) return;
      if (seekGeneration_ != shownGeneration_) continue;
      if (paused_) {  // paused at the very end: wait for a seek or a resume
        wake_.wait(hold, [&] { return stop_ || seekGeneration_ != shownGeneration_ || !paused_; });
        if (seekGeneration_ != shownGeneration_ && !stop_) continue;
        if (stop_) return;
      }
      hold.unlock();
      if (callbacks_.Ended) callbacks_.Ended();
      return;
    }

    FramePtr frame = std::move(picture.Frame);
    int64_t time = FrameTime(*frame, format_->streams[VideoIndex]);
    if (time == AV_NOPTS_VALUE) time = Clock();
    if (seekFloor_ != INT64_MIN) {
      if (time + frameInterval_ <= seekFloor_) {
        lastSkipped = std::move(frame);
        continue;
      }
      // The target picture: shown at once, and the clock starts from it.
      seekFloor_ = INT64_MIN;
      lastSkipped.reset();
      Show(std::move(frame), time, false);
      StartClock(time);
      continue;
    }
    if (!clockStarted_) {  // the first picture: up at once, and the clock starts from it
      Show(std::move(frame), time, false);
      StartClock(time);
      continue;
    }
    if (Clock() - time > frameInterval_) {
      std::lock_guard<std::mutex> hold(lock_);
      ++stats_.DroppedFrames;
      continue;
    }
    Show(std::move(frame), time, true);
  }
}

}  // namespace media
