#pragma once
// The player's sound: decoded audio resampled to 16-bit stereo and queued on
// an SDL audio device, and the clock that device gives (the time of the
// sample being heard). One thread queues while another reads the clock.

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/media/AVOwners.h"

namespace media {

class PlayerAudio {
 public:
  PlayerAudio() = default;
  ~PlayerAudio() { Close(); }
  PlayerAudio(const PlayerAudio&) = delete;
  PlayerAudio& operator=(const PlayerAudio&) = delete;

  // Opens the default device for the decoder's sound, paused. False when
  // there is no device (or SDL is not loaded): the player then runs silent.
  bool Open(const AVCodecContext& codec);
  void Close();
  bool IsOpen() const { return device_ != 0; }

  // Queues one decoded frame starting at `time` (microseconds), scaled by
  // volume / 255. A frame without a time follows the one before.
  void Queue(const AVFrame& frame, int64_t time, int volume, bool mute);
  void Clear();
  void Pause(bool paused);
  // Microseconds of sound queued and not yet heard.
  int64_t Queued() const;
  // True while queued sound gives the time.
  bool HasClock() const;
  int64_t Clock() const;

  static constexpr int64_t kNoTime = INT64_MIN;

 private:
  int64_t QueuedLocked() const;

  mutable std::mutex lock_;
  uint32_t device_ = 0;
  bool subsystem_ = false;
  int rate_ = 0;
  int deviceSamples_ = 0;
  SwrPtr swr_;
  std::vector<int16_t> buffer_;
  int64_t endTime_ = kNoTime;  // time just after the last queued sample
};

}  // namespace media
