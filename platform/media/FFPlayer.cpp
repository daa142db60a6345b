/*
 * Plays one file at a time through a PlayerSession and reports to handlers on the player's thread.
 * Session callbacks do not call those handlers directly: they post closures to PlayerEvents,
 * tagged with the session's id, and closures whose id is no longer liveId are dropped. Opening
 * first ends the previous session, then takes a new id, fills the state and starts the new one.
 * The latest picture is shared between threads under shownLock, and the surface fetches it through
 * CurrentFrame.
 */
#include "platform/media/FFPlayer.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/media/PlayerSession.h"
#include "platform/media/PlayerSurface.h"

namespace media {

// Events from the playing threads wait in a queue of their own, which the
// player's thread empties as soon as it gets to it (a queued call wakes it)
// and on a short timer while a file is open.
class PlayerEvents {
 public:
  // `idle` tells when nothing more can come: the timer then stops.
  explicit PlayerEvents(std::function<bool()> idle) : idle_(std::move(idle)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      Deliver();
      // The timer's last tick delivers first and stops afterwards, so an event posted after the
      // file closed still gets through.
      if (idle_()) timer_.stop();
    });
  }
  void Start() {
    if (!timer_.isActive()) timer_.start();
  }
  void Post(std::function<void()> event) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      events_.push_back(std::move(event));
    }
    // One wake-up at a time; the timer owns it, so none is left once it is gone.
    if (!wakePending_.exchange(true))
      QMetaObject::invokeMethod(&timer_, [this] {
        // Cleared before delivering: an event added once the queue was found empty then posts a
        // new wake-up instead of waiting for the timer.
        wakePending_ = false;
        Deliver();
      }, Qt::QueuedConnection);
  }
  void Deliver() {
    for (;;) {
      std::function<void()> event;
      {
        std::lock_guard<std::mutex> hold(lock_);
        if (events_.empty()) break;
        event = std::move(events_.front());
        events_.pop_front();
      }
      // Called with the lock released, because events may post further ones or end the session.
      event();
    }
  }

 private:
  std::function<bool()> idle_;
  QTimer timer_;
  std::mutex lock_;
  std::deque<std::function<void()>> events_;
  std::atomic<bool> wakePending_{false};
};

struct TFFPlayer::Impl {
  // Declared before session so that it is destroyed after it; the session's callbacks post into
  // this queue.
  PlayerEvents context{[this] { return fileName.isEmpty(); }};
  std::unique_ptr<PlayerSession> session;
  QPointer<PlayerSurface> surface;
  QWidget* display = nullptr;
  QString fileName;
  int audioIndex = -1;
  int videoIndex = -1;
  int64_t duration = 0;
  bool paused = true;
  int volume = 255;
  bool mute = false;
  TPlaybackStats lastStats;
  std::atomic<uint64_t> liveId{0};  // the session whose pictures and events count
  mutable std::mutex shownLock;
  QImage shown;

  // Runs f only if no other session or stop came in between: an event tagged 3 is dropped once
  // Forget has moved liveId to 4.
  template <typename F>
  void Post(uint64_t id, F f) {
    context.Post([this, id, f] {
      if (id == liveId.load()) f();
    });
  }
  // For the stop report, which follows Forget and would fail the id test in Post.
  template <typename F>
  void PostAlways(F f) {
    context.Post(f);
    context.Start();
  }
  // Without wait the session stays in place, asked to stop, until a waiting call destroys it.
  // Hence a session can exist while fileName is empty, and callers test both.
  void EndSession(bool wait) {
    if (!session) return;
    session->RequestStop();
    lastStats = session->Stats();
    if (wait) session.reset();
  }
  void Forget() {
    // Moved on before the picture is cleared: a Shown callback that gets shownLock afterwards sees
    // the new id and leaves, and one that came earlier has its picture wiped below.
    liveId.fetch_add(1);
    fileName.clear();
    audioIndex = videoIndex = -1;
    duration = 0;
    paused = true;
    std::lock_guard<std::mutex> hold(shownLock);
    shown = QImage();
  }
};

TFFPlayer::TFFPlayer() : d(std::make_unique<Impl>()) {}

TFFPlayer::~TFFPlayer() {
  d->EndSession(true);
  d->liveId.fetch_add(1);
  // The surface's functions use this player, so it must not outlive it. If the display has already
  // deleted it, the QPointer is null and the delete does nothing.
  delete d->surface.data();
}

// The previous file is closed before the new one is tried, so a false result leaves the player
// with nothing open.
bool TFFPlayer::OpenPlayback(const QString& FileName, QWidget* Display, const QString& ForcedFormat) {
  const bool wasOpen = !d->fileName.isEmpty();
  d->EndSession(true);
  if (wasOpen) {
    d->Forget();
    if (OnState) d->PostAlways([this] { if (OnState) OnState(TPlayState::psStop); });
  }
  std::unique_ptr<PlayerSession> session =
      PlayerSession::Open(FileName, ForcedFormat, VideoHookBitsPixel == 24 ? 24 : 32);
  if (!session) return false;
  // fetch_add returns the old value, so with liveId at 4 both it and id become 5.
  const uint64_t id = d->liveId.fetch_add(1) + 1;
  d->context.Start();

  // The surface is reused for the same display and rebuilt when the display changed or has deleted
  // it; a null Display leaves none.
  if (Display != d->display || !d->surface) {
    delete d->surface.data();
    d->display = Display;
    if (Display) {
      d->surface = new PlayerSurface(
          Display, [this] { return CurrentFrame(); }, [this] { return AspectRatio; });
      d->surface->show();
    }
  }
  d->fileName = FileName;
  d->audioIndex = session->AudioIndex;
  d->videoIndex = session->VideoIndex;
  d->duration = session->Duration;
  d->paused = false;

  PlayerCallbacks callbacks;
  callbacks.Hook = OnVideoHook;
  callbacks.Shown = [this, id](const QImage& image, int64_t time) {
    {
      std::lock_guard<std::mutex> hold(d->shownLock);
      if (id != d->liveId.load()) return;
      d->shown = image;  // the presenter lets go of it: shared, not copied
    }
    d->Post(id, [this, time] {
      if (d->surface) d->surface->update();
      if (OnPosition) OnPosition(time);
    });
  };
  callbacks.Ended = [this, id] {
    d->Post(id, [this] {
      if (OnState) OnState(TPlayState::psEnd);
      // Posted rather than run in the callback, so the session is destroyed on the player's
      // thread. The file name is still set during psEnd and gone by psStop.
      d->EndSession(true);
      d->Forget();
      if (d->surface) d->surface->update();
      if (OnState) OnState(TPlayState::psStop);
    });
  };
  session->Start(std::move(callbacks), d->volume, d->mute);
  d->session = std::move(session);

  const int64_t duration = d->duration;
  const int w = d->session->Width, h = d->session->Height, sw = ScreenWidth, sh = ScreenHeight;
  // Queued, not called here, so that the handler runs after the state above is complete.
  d->Post(id, [this, duration, w, h, sw, sh] {
    if (OnFileOpen) OnFileOpen(duration, w, h, sw, sh);
  });
  d->Post(id, [this] {
    if (OnState) OnState(TPlayState::psPlay);
  });
  return true;
}

void TFFPlayer::PausePlayback() {
  if (!d->session || d->paused) return;
  d->session->SetPaused(true);
  d->paused = true;
  d->Post(d->liveId.load(), [this] {
    if (OnState) OnState(TPlayState::psPause);
  });
}

void TFFPlayer::ResumePlayback() {
  if (!d->session || !d->paused || d->fileName.isEmpty()) return;
  d->session->SetPaused(false);
  d->paused = false;
  d->Post(d->liveId.load(), [this] {
    if (OnState) OnState(TPlayState::psResume);
  });
}

void TFFPlayer::StopPlayback(bool Wait) {
  const bool wasOpen = !d->fileName.isEmpty();
  d->EndSession(Wait);
  // With no file open there is no second psStop, though a waiting call still destroys a session
  // left over from an earlier stop.
  if (!wasOpen) return;
  d->Forget();
  if (d->surface) d->surface->update();
  d->PostAlways([this] {
    if (OnState) OnState(TPlayState::psStop);
  });
}

void TFFPlayer::SeekPlayback(int, int, int64_t Position) {
  if (d->session && !d->fileName.isEmpty()) d->session->Seek(Position);
}

bool TFFPlayer::Paused() const { return d->fileName.isEmpty() || d->paused; }
const QString& TFFPlayer::FileName() const { return d->fileName; }
int TFFPlayer::AudioStreamIndex() const { return d->audioIndex; }
int TFFPlayer::VideoStreamIndex() const { return d->videoIndex; }
int64_t TFFPlayer::Duration() const { return d->duration; }

void TFFPlayer::SetAudioVolume(int Volume) {
  // Limited to 0..255, so 300 becomes 255. The value is kept without a session and handed to the
  // next one at its start.
  d->volume = std::clamp(Volume, 0, 255);
  if (d->session) d->session->SetVolume(d->volume, d->mute);
}
int TFFPlayer::AudioVolume() const { return d->volume; }

void TFFPlayer::SetMute(bool Mute) {
  d->mute = Mute;
  if (d->session) d->session->SetVolume(d->volume, d->mute);
}
bool TFFPlayer::Mute() const { return d->mute; }

QImage TFFPlayer::CurrentFrame() const {
  std::lock_guard<std::mutex> hold(d->shownLock);
  // QImage shares its pixels, so the lock covers only a cheap handle copy.
  return d->shown;
}

TPlaybackStats TFFPlayer::Stats() const { return d->session ? d->session->Stats() : d->lastStats; }

}  // namespace media
