#pragma once
// One opened file of the player and the thread that plays it: it reads
// packets, queues the sound, and hands each picture to the hook and on to
// the screen when the clock reaches it, dropping pictures that come too late.

#include <QImage>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/media/AVOwners.h"
#include "platform/media/FFPlayer.h"
#include "platform/media/PipelineHook.h"
#include "platform/media/PlayerAudio.h"

namespace media {

struct PlayerCallbacks {
  TFFPlayer::TVideoHook Hook;                          // on the playing thread
  std::function<void(const QImage&, int64_t)> Shown;   // on the playing thread
  std::function<void()> Ended;                         // on the playing thread, once, at the end of the file
};

class PlayerSession {
 public:
  // Null when the file cannot be opened or has neither stream.
  static std::unique_ptr<PlayerSession> Open(const QString& fileName, const QString& forcedFormat, int bitsPerPixel);
  ~PlayerSession();  // stops and waits

  void Start(PlayerCallbacks callbacks, int volume, bool mute);
  void RequestStop();
  void Join();
  void SetPaused(bool paused);
  void Seek(int64_t target);
  void SetVolume(int volume, bool mute);
  TPlaybackStats Stats();

  int64_t Duration = 0;  // microseconds; 0 when unknown
  int Width = 0;
  int Height = 0;
  int VideoIndex = -1;
  int AudioIndex = -1;

 private:
  PlayerSession() = default;
  bool OpenStreams(int bitsPerPixel);
  void Run();
  bool ReadOne();  // false at the end of the file, once drained
  void DecodeVideo(const AVPacket* packet);
  void DecodeAudio(const AVPacket* packet);
  void DoSeek(int64_t target);
  int64_t Clock();
  int64_t Now() const;
  void ApplyPause(bool paused);
  // Converts the picture and runs the hook on it; with `onTime` the picture
  // is shown when the clock reaches it (or not at all after a stop or seek).
  void Show(const AVFrame& frame, int64_t time, bool onTime);
  void HookAndShow(QImage& image, int64_t time);
  // Waits until the clock reaches `time` (feeding sound meanwhile); false
  // when a stop or a seek came first.
  bool WaitUntil(int64_t time);
  int64_t FrameTime(const AVFrame& frame, const AVStream* stream) const;
  bool AudioLow();

  InputFormatPtr format_;
  CodecContextPtr video_;
  CodecContextPtr audioCodec_;
  PacketPtr packet_;
  FramePtr decoded_;
  std::unique_ptr<PipelineHook> hook_;
  PlayerAudio audio_;
  PlayerCallbacks callbacks_;
  std::deque<FramePtr> pictures_;
  int64_t origin_ = 0;        // microseconds of the video stream's start
  int64_t frameInterval_ = 40000;
  bool endOfFile_ = false;
  bool holdForClock_ = false;

  // Clock, playing thread only.
  int64_t wallBase_ = 0;      // Now() - clock while running
  int64_t pausedClock_ = 0;
  bool clockPaused_ = false;
  bool clockStarted_ = false;
  int64_t seekFloor_ = AV_NOPTS_VALUE;  // pictures and sound before it are skipped

  // Shared with the controlling thread.
  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool paused_ = false;
  bool seekPending_ = false;
  int64_t seekTarget_ = 0;
  int volume_ = 255;
  bool mute_ = false;
  TPlaybackStats stats_;
  std::thread thread_;
};

}  // namespace media
