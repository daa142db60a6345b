/*
 * Resamples decoded frames to interleaved stereo, queues them on the device and derives the
 * playing time by counting: endTime_ moves on with each queued block, and Clock subtracts what is
 * still unheard. lock_ keeps endTime_ and the queue size in step for a reader on another thread.
 * Open and Close take no lock, so they belong before and after the threads that queue and read.
 */
#include "platform/media/PlayerAudio.h"

#include <algorithm>

#include "platform/media/AVLib.h"

namespace media {

bool PlayerAudio::Open(const AVCodecContext& codec) {
  Close();
  if (!SDLLoaded() || codec.sample_rate <= 0) return false;
  if (sdl::SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystem_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = codec.sample_rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  // With no changes allowed, SDL converts for differing hardware, so the 4 bytes per stereo sample
  // counted below hold.
  device_ = sdl::SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    Close();
    return false;
  }
  rate_ = have.freq;
  deviceSamples_ = have.samples;
  AVChannelLayout stereo{};
  av::av_channel_layout_default(&stereo, 2);
  SwrContext* swr = nullptr;
  if (av::swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, rate_, const_cast<AVChannelLayout*>(&codec.ch_layout), codec.sample_fmt,
                              codec.sample_rate, 0, nullptr) < 0 ||
      av::swr_init(swr) < 0) {
    // Still a local pointer, so Close would not free it.
    av::swr_free(&swr);
    Close();
    return false;
  }
  swr_.reset(swr);
  return true;  // paused until the first picture is up
}

void PlayerAudio::Close() {
  if (device_) sdl::SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystem_) sdl::SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
  swr_.reset();
  endTime_ = kNoTime;
}

void PlayerAudio::Queue(const AVFrame& frame, int64_t time, int volume, bool mute) {
  if (!device_) return;
  // An upper bound that includes samples the resampler still holds.
  const int room = av::swr_get_out_samples(swr_.get(), frame.nb_samples);
  if (room <= 0) return;
  buffer_.resize(size_t(room) * 2);
  uint8_t* out[1] = {reinterpret_cast<uint8_t*>(buffer_.data())};
  const int n = av::swr_convert(swr_.get(), out, room, const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples);
  if (n <= 0) return;
  const int gain = mute ? 0 : std::clamp(volume, 0, 255);
  // n counts samples per channel, hence 2 * n values. At gain 128, 10000 becomes 5019.
  if (gain != 255)
    for (int i = 0; i < 2 * n; ++i) buffer_[i] = int16_t(buffer_[i] * gain / 255);
  std::lock_guard<std::mutex> hold(lock_);
  // A frame's own time counts only at the start or after the queue ran dry; otherwise the sample
  // count carries on, keeping the clock even.
  if (time != kNoTime && (endTime_ == kNoTime || QueuedLocked() == 0)) endTime_ = time;
  if (endTime_ == kNoTime) endTime_ = 0;
  sdl::SDL_QueueAudio(device_, buffer_.data(), uint32_t(n) * 4);
  // 1024 samples at 48000 Hz add 21333 microseconds.
  endTime_ += int64_t(n) * 1000000 / rate_;
}

void PlayerAudio::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  if (device_) sdl::SDL_ClearQueuedAudio(device_);
  if (swr_) av::swr_init(swr_.get());  // drops samples held back inside
  endTime_ = kNoTime;
}

void PlayerAudio::Pause(bool paused) {
  if (device_) sdl::SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

int64_t PlayerAudio::QueuedLocked() const {
  if (!device_ || rate_ <= 0) return 0;
  // 19200 bytes are 4800 samples, or 100000 microseconds at 48000 Hz.
  return int64_t(sdl::SDL_GetQueuedAudioSize(device_)) / 4 * 1000000 / rate_;
}

int64_t PlayerAudio::Queued() const {
  std::lock_guard<std::mutex> hold(lock_);
  return QueuedLocked();
}

bool PlayerAudio::HasClock() const {
  std::lock_guard<std::mutex> hold(lock_);
  return device_ && endTime_ != kNoTime && QueuedLocked() > 0;
}

int64_t PlayerAudio::Clock() const {
  std::lock_guard<std::mutex> hold(lock_);
  // The device holds one buffer beyond the queue; half of it is heard on average.
  const int64_t held = rate_ > 0 ? int64_t(deviceSamples_) * 1000000 / rate_ / 2 : 0;
  // Meaningful only while HasClock is true. With 1024 device samples at 48000 Hz, held is 10666.
  return endTime_ - QueuedLocked() - held;
}

}  // namespace media
