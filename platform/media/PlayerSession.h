#pragma once
// One opened file of the player and the two threads that play it: the
// reader demuxes, decodes, queues the sound and keeps a few decoded pictures
// ahead; the presenter hands each picture to the hook and on to the screen
// when the clock reaches it, dropping pictures that come too late. A seek
// while paused drains the decoder at the target's packet, so the target does
// not wait behind the pictures frame threads hold back, and then walks from
// the key frame again to play on.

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
#include "platform/media/FrameOrientation.h"
#include "platform/media/PlayerAudio.h"
#include "platform/media/PlayerPicture.h"

namespace media {

struct PlayerCallbacks {
  TFFPlayer::TVideoHook Hook;                          // on the presenting thread
  std::function<void(const QImage&, int64_t)> Shown;   // on the presenting thread
  std::function<void()> Ended;                         // on the presenting thread, once, at the end of the file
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
  struct Picture {
    uint64_t Generation;  // the seek it follows
    FramePtr Frame;
  };

  PlayerSession() = default;
  bool OpenStreams(int bitsPerPixel);

  // The reader.
  void Read();
  bool ReadOne();  // false at the end of the file
  void DecodeVideo(const AVPacket* packet);
  void ReceivePictures();
  bool WantedPicture(int64_t time);  // and notes what a drained walk handed on
  bool SkippablePacket(int64_t time);
  bool IsTargetPacket(int64_t time) const;
  void DecodeAudio(const AVPacket* packet);
  void DoSeek(int64_t target, bool drainAtTarget);
  void PlayOn();  // after a drained walk: the walk again, handing on what follows the target
  // Seeks the file to `from` and readies the decoders for a walk to walkTarget_.
  void StartWalk(int64_t from);
  void Retreat();  // the walk began past its target: from further back
  bool WantMore();  // under lock_

  // The presenter.
  void Present();
  bool NextPicture(Picture& picture, bool& ended);
  int64_t Clock();
  int64_t Now() const;
  void ApplyPause(bool paused);
  void StartClock(int64_t time);
  // Converts the picture and runs the hook on it; with `onTime` the picture
  // is shown when the clock reaches it (or not at all after a stop or seek).
  void Show(FramePtr frame, int64_t time, bool onTime);
  void HookAndShow(QImage& image, int64_t time);
  // Waits until the clock reaches `time`; false when a stop or a seek came first.
  bool WaitUntil(int64_t time);
  void PlayOutSound();
  int64_t FrameTime(const AVFrame& frame, const AVStream* stream) const;

  InputFormatPtr format_;
  CodecContextPtr video_;
  CodecContextPtr audioCodec_;
  PacketPtr packet_;
  FramePtr decoded_;
  UprightTurner turner_;  // presenter only
  std::unique_ptr<PlayerPicture> picture_;
  PlayerAudio audio_;
  PlayerCallbacks callbacks_;
  int64_t origin_ = 0;        // microseconds of the video stream's start
  int64_t frameInterval_ = 40000;

  // Reader only.
  bool endOfFile_ = false;
  uint64_t readGeneration_ = 0;
  int64_t audioFloor_ = INT64_MIN;  // sound before a seek target is not queued
  int64_t videoFloor_ = INT64_MIN;  // pictures nothing refers to before it are not decoded
  int64_t walkTarget_ = 0;          // the target of the latest seek
  bool drainAtTarget_ = false;      // this walk ends with a drain at the target's packet
  bool draining_ = false;           // ... and that drain is under way
  bool playOnPending_ = false;      // drained: the walk is made again once the presenter is idle
  int64_t handedOn_ = INT64_MIN;    // the latest picture a drained walk queued
  int64_t playOnAfter_ = INT64_MIN; // playing on: pictures up to this time were queued already
  int64_t walkFrom_ = 0;            // where the file was sought to for this walk
  int64_t retreatStep_ = 0;
  bool firstOfWalk_ = false;        // no picture of this walk has come out yet
  bool retreat_ = false;            // the first came out past the target

  // Presenter only.
  bool holdForClock_ = false;
  int64_t wallBase_ = 0;      // Now() - clock while running
  int64_t pausedClock_ = 0;
  bool clockPaused_ = false;
  bool clockStarted_ = false;
  uint64_t shownGeneration_ = 0;
  int64_t seekFloor_ = INT64_MIN;  // pictures before it are skipped; INT64_MIN: none

  // Shared, under lock_.
  std::mutex lock_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool paused_ = false;
  uint64_t seekGeneration_ = 0;
  int64_t seekTarget_ = 0;
  std::deque<Picture> pictures_;
  bool readerAtEnd_ = false;  // everything of readGeneration_ has been queued
  bool restarting_ = false;   // from a drain until the walk to play on queues a picture
  bool presenterIdle_ = false;  // the presenter waits for a picture
  int volume_ = 255;
  bool mute_ = false;
  TPlaybackStats stats_;
  std::thread reader_;
  std::thread presenter_;
};

}  // namespace media
