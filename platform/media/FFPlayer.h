#pragma once
// Plays one video file on a widget: pictures decoded on a thread of its own,
// handed to a frame hook there and shown letterboxed; sound through the
// system's audio device, whose clock the pictures follow (without a device
// the pictures follow the wall clock). File-open, position and state events
// arrive on the thread that made the player.

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace media {

enum class TPlayState { psPlay, psPause, psResume, psStep, psStop, psEnd };

// What a run of playback has done so far, for benchmarks and logs.
struct TPlaybackStats {
  int64_t ShownFrames = 0;
  int64_t DroppedFrames = 0;
  int64_t MaxOffset = 0;  // largest |picture time - clock| when a picture was shown, microseconds
  bool AudioClock = false;  // the sound device's clock led
};

class TFFPlayer {
 public:
  // Bitmap: the decoded picture, 32 bits (RGB32) unless the hook depth says
  // 24; PTS: its time in microseconds from the stream start; Update: whether
  // the picture is shown (left as the player set it unless the hook clears it).
  using TVideoHook = std::function<void(QImage& Bitmap, int64_t PTS, bool& Update)>;
  using TFileOpenEvent =
      std::function<void(int64_t Duration, int FrameWidth, int FrameHeight, int ScreenWidth, int ScreenHeight)>;
  using TPositionEvent = std::function<void(int64_t PTS)>;
  using TStateEvent = std::function<void(TPlayState State)>;

  TFFPlayer();
  ~TFFPlayer();  // stops and waits
  TFFPlayer(const TFFPlayer&) = delete;
  TFFPlayer& operator=(const TFFPlayer&) = delete;

  // Stops what plays, opens `FileName` and starts playing it on `Display`
  // (the pictures fill a child of it). False, with no event, when the file
  // has no stream to play. The libraries (and SDL) must be loaded.
  bool OpenPlayback(const QString& FileName, QWidget* Display, const QString& ForcedFormat = {});
  void PausePlayback();
  void ResumePlayback();
  // With `Wait` the decoding thread has ended (no hook runs) on return.
  void StopPlayback(bool Wait);
  // Flags and the second argument are kept for callers; the target is
  // clamped to 0..duration. A paused player shows the picture at the target.
  void SeekPlayback(int Flags, int Unused, int64_t Position);

  bool Paused() const;  // also when nothing is open
  const QString& FileName() const;
  int AudioStreamIndex() const;  // -1 when none is open
  int VideoStreamIndex() const;
  int64_t Duration() const;

  // Display settings: 0 = the video's own aspect / the window's size.
  float AspectRatio = 0;
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  void SetAudioVolume(int Volume);  // 0..255; more counts as 255
  int AudioVolume() const;
  void SetMute(bool Mute);
  bool Mute() const;
  // 32 or 24: the depth of the pictures the hook gets; read at open.
  int VideoHookBitsPixel = 32;

  // A copy of the picture shown now, after the hook; null when none.
  QImage CurrentFrame() const;
  TPlaybackStats Stats() const;

  TVideoHook OnVideoHook;  // called on the decoding thread
  TFileOpenEvent OnFileOpen;
  TPositionEvent OnPosition;
  TStateEvent OnState;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace media
