// The player on generated clips, with SDL's dummy sound device: playing to
// the end, pausing, seeking while paused, stopping, and where its events and
// hook run.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/media/AVLib.h"
#include "platform/media/FFPlayer.h"
#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/support/EventWait.h"
#include "tests/support/TestPaths.h"

namespace {

using media::TPlayState;

// The wait runs the event loop because the player's events are expected on the main thread; a
// plain sleep would keep them from arriving. On a timeout the predicate is still unmet, so callers
// assert the result.
template <typename Predicate>
bool WaitFor(Predicate done, int ms = 10000) {
  return testing_wait::RunEventsUntil(done, ms, 10);
}

// The grey the clip's left columns carry in frame `index`, as RGB.
int LevelAsRgb(int index) { return (clips::FrameLevel(index) - 16) * 255 / 219; }

// States, positions and duration are touched by events on the main thread only, and need no lock.
// The hook runs on another thread, so its times are guarded by hookLock and its thread flag is
// atomic.
struct Recorder {
  std::vector<TPlayState> states;
  std::vector<int64_t> positions;
  // Stays -1 until the file-open event has come.
  int64_t duration = -1;
  bool eventsOnMainThread = true;
  std::mutex hookLock;
  std::vector<int64_t> hookTimes;
  std::atomic<bool> hookOnMainThread{false};

  void Attach(media::TFFPlayer& p) {
    // Each handler takes its own copy, since this local is gone by the time events arrive.
    auto onMain = [this] {
      if (QThread::currentThread() != QCoreApplication::instance()->thread()) eventsOnMainThread = false;
    };
    p.OnState = [this, onMain](TPlayState s) {
      onMain();
      states.push_back(s);
    };
    p.OnPosition = [this, onMain](int64_t t) {
      onMain();
      positions.push_back(t);
    };
    p.OnFileOpen = [this, onMain](int64_t d, int, int, int, int) {
      onMain();
      duration = d;
    };
    p.OnVideoHook = [this](QImage& bitmap, int64_t pts, bool&) {
      // Set but never cleared, so a single call on the main thread is remembered.
      if (QThread::currentThread() == QCoreApplication::instance()->thread()) hookOnMainThread = true;
      // The corner lies away from the points where the tests read the clip's grey, so the mark
      // doesn't disturb those checks.
      bitmap.setPixel(bitmap.width() - 1, 0, 0xffff0000);  // the hook's mark must reach the screen
      std::lock_guard<std::mutex> hold(hookLock);
      hookTimes.push_back(pts);
    };
  }
  // Says that a picture was hooked at some time, not that it was the latest, because the list is
  // never cleared.
  bool Hooked(int64_t pts) {
    std::lock_guard<std::mutex> hold(hookLock);
    return std::find(hookTimes.begin(), hookTimes.end(), pts) != hookTimes.end();
  }
  size_t HookCount() {
    std::lock_guard<std::mutex> hold(hookLock);
    return hookTimes.size();
  }
};

class FFPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before SDL is loaded and sound is opened, so the tests need no real device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir(), true)) << media::LastLoadError().toStdString();
    // SDL stays loaded for the whole process, so a load done earlier is accepted.
    ASSERT_TRUE(media::SDLLoaded() ||
                media::LoadSDL(testing_paths::DataDir(), QLatin1String(media::kSDLLibraryName)));
  }
  QString Clip(bool withAudio, int frames = 50) {
    clips::ClipRecipe r;
    r.FrameCount = frames;  // 25 fps
    r.WithAudio = withAudio;
    // A key frame every 10 pictures, or 0.4 s, makes most seek targets lie between key frames,
    // where the player must decode forward to reach them.
    r.Gop = 10;
    // The name depends on withAudio alone (clip1.mp4 or clip0.mp4), so a second clip of the same
    // kind in one test replaces the first.
    const QString path = dir_.filePath(QStringLiteral("clip%1.mp4").arg(withAudio));
    EXPECT_EQ(clips::WriteClip(path.toStdString(), r), "");
    return path;
  }
  QTemporaryDir dir_;
  QWidget display_;
};

TEST_F(FFPlayerTest, PlaysAClipWithSoundToItsEnd) {
  media::TFFPlayer player;
  Recorder rec;
  rec.Attach(player);
  const QString clip = Clip(true);
  ASSERT_TRUE(player.OpenPlayback(clip, &display_));
  EXPECT_EQ(player.FileName(), clip);
  EXPECT_GE(player.VideoStreamIndex(), 0);
  EXPECT_GE(player.AudioStreamIndex(), 0);
  EXPECT_FALSE(player.Paused());
  // Playing to the end gives three states by itself: play, end, then stop.
  ASSERT_TRUE(WaitFor([&] { return rec.states.size() >= 3; }));
  EXPECT_EQ(rec.states, (std::vector<TPlayState>{TPlayState::psPlay, TPlayState::psEnd, TPlayState::psStop}));
  // 50 pictures at 25 fps last 2 s, counted in microseconds, with 0.1 s allowed either way.
  EXPECT_NEAR(double(rec.duration), 2e6, 1e5);
  EXPECT_FALSE(rec.hookOnMainThread);
  EXPECT_TRUE(rec.eventsOnMainThread);
  ASSERT_FALSE(rec.positions.empty());
  EXPECT_TRUE(std::is_sorted(rec.positions.begin(), rec.positions.end()));
  // The last picture is at 49 * 40000 = 1960000. The limit still holds if that one is dropped, as
  // the one before it is at 1920000.
  EXPECT_GE(rec.positions.back(), 1900000);
  const media::TPlaybackStats stats = player.Stats();
  // A slow machine may drop pictures, so only the sum is fixed: each one is either shown or
  // dropped.
  EXPECT_EQ(stats.ShownFrames + stats.DroppedFrames, 50);
  EXPECT_TRUE(stats.AudioClock);
  // Stopped at the end: nothing open any more.
  EXPECT_TRUE(player.FileName().isEmpty());
  EXPECT_EQ(player.VideoStreamIndex(), -1);
  EXPECT_TRUE(player.Paused());
  EXPECT_TRUE(player.CurrentFrame().isNull());
}

// Clips whose decoders hold pictures back in different ways: none, B-frames,
// and H.264 with B-frames others refer to, decoded by frame threads.
struct SeekClip {
  // Labels the trace and also names the clip file, so it must be unique among the entries.
  const char* Name;
  const char* Codec;
  int BFrames;
};
const SeekClip kSeekClips[] = {{"mpeg4", "mpeg4", 0}, {"mpeg4-b", "mpeg4", 2}, {"h264-b", "libx264", 3}};

TEST_F(FFPlayerTest, ASeekWhilePausedShowsTheTargetPicture) {
  for (const SeekClip& kind : kSeekClips) {
    SCOPED_TRACE(kind.Name);
    clips::ClipRecipe r;
    r.FrameCount = 50;  // 25 fps
    r.Gop = 10;
    r.VideoCodec = kind.Codec;
    r.BFrames = kind.BFrames;
    const QString clip = dir_.filePath(QStringLiteral("seek-%1.mp4").arg(QLatin1String(kind.Name)));
    ASSERT_EQ(clips::WriteClip(clip.toStdString(), r), "");
    media::TFFPlayer player;
    Recorder rec;
    rec.Attach(player);
    ASSERT_TRUE(player.OpenPlayback(clip, &display_));
    // Pausing only after three pictures makes sure that playback is really under way.
    ASSERT_TRUE(WaitFor([&] { return rec.HookCount() >= 3; }));
    player.PausePlayback();
    EXPECT_TRUE(player.Paused());
    // ShownTime is the start of the picture whose span holds Target, and Frame is ShownTime /
    // 40000. A target of 1230000 falls into picture 30, which runs from 1200000 to 1240000.
    // Targets outside the clip go to its first or last picture.
    struct Case {
      int64_t Target;
      int64_t ShownTime;
      int Frame;
    };
    // Within a picture's span, before the start, beyond the end, just before
    // and on a key frame.
    const Case cases[] = {{1200000, 1200000, 30}, {1230000, 1200000, 30}, {-500000, 0, 0},
                          {90000000, 1960000, 49}, {790000, 760000, 19},   {440000, 440000, 11},
                          {800000, 800000, 20}};
    for (const Case& c : cases) {
      player.SeekPlayback(0, 0, c.Target);
      // The hook list keeps every earlier time, so the last reported position has to match as
      // well.
      ASSERT_TRUE(WaitFor([&] { return rec.Hooked(c.ShownTime) && !rec.positions.empty() &&
                                       rec.positions.back() == c.ShownTime; }))
          << c.Target;
      const QImage shown = player.CurrentFrame();
      ASSERT_FALSE(shown.isNull());
      // Column 4 lies in the columns that carry the level. The expected value stretches video
      // range to full range, 16 to 0 and 235 to 255; the tolerance of 4 covers coding loss.
      EXPECT_NEAR(qGreen(shown.pixel(4, shown.height() / 2)), LevelAsRgb(c.Frame), 4) << c.Target;
      EXPECT_EQ(shown.pixel(shown.width() - 1, 0), 0xffff0000u);
    }
    // Seeks one after the other, as a dragged knob sends them: the last one's picture is shown.
    for (int64_t target : {300000, 1500000, 100000, 1000000}) player.SeekPlayback(0, 0, target);
    // The last target, 1000000, is picture 25. Positions of the earlier seeks may or may not come
    // first, so the wait looks only at the latest one.
    ASSERT_TRUE(WaitFor([&] { return !rec.positions.empty() && rec.positions.back() == 1000000; }));
    EXPECT_NEAR(qGreen(player.CurrentFrame().pixel(4, 120)), LevelAsRgb(25), 4);
    EXPECT_TRUE(player.Paused());

    // Playing on goes from the picture after the target, none shown twice or left out.
    const size_t before = rec.HookCount();
    player.ResumePlayback();
    ASSERT_TRUE(WaitFor([&] { return !rec.states.empty() && rec.states.back() == TPlayState::psStop; }));
    // The many seeks add no states of their own.
    EXPECT_EQ(rec.states, (std::vector<TPlayState>{TPlayState::psPlay, TPlayState::psPause, TPlayState::psResume,
                                                   TPlayState::psEnd, TPlayState::psStop}));
    EXPECT_TRUE(player.Stats().AudioClock);  // the sound from the target on led
    // The list is read directly from here on, so the lock is needed. HookCount and Hooked take the
    // same non-recursive mutex and must not be called while it is held.
    std::lock_guard<std::mutex> hold(rec.hookLock);
    const std::vector<int64_t> after(rec.hookTimes.begin() + before, rec.hookTimes.end());
    ASSERT_FALSE(after.empty());
    // One picture after the target: 1000000 + 40000.
    EXPECT_EQ(after.front(), 1040000);
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
    // Sorted and without equal neighbours means that each time is later than the one before.
    EXPECT_EQ(std::adjacent_find(after.begin(), after.end()), after.end());
  }
}

TEST_F(FFPlayerTest, ASeekWhilePausedIntoAGapShowsThePictureAfterItAndPlaysOn) {
  clips::ClipRecipe r;
  r.FrameCount = 40;  // 25 fps; pictures 20.. come 5 spans late: 19 at 0.76 s, 20 at 1 s
  r.Gop = 10;
  r.WithAudio = false;
  r.GapAt = 20;
  r.GapLength = 5;
  const QString clip = dir_.filePath(QStringLiteral("gap.mp4"));
  ASSERT_EQ(clips::WriteClip(clip.toStdString(), r), "");
  media::TFFPlayer player;
  Recorder rec;
  rec.Attach(player);
  ASSERT_TRUE(player.OpenPlayback(clip, &display_));
  ASSERT_TRUE(WaitFor([&] { return rec.HookCount() >= 1; }));
  player.PausePlayback();
  // Picture 19 ends at 800000 and picture 20 starts at 1000000, so no picture covers this target
  // and the next one is expected.
  player.SeekPlayback(0, 0, 900000);
  ASSERT_TRUE(WaitFor([&] { return !rec.positions.empty() && rec.positions.back() == 1000000; }));
  EXPECT_NEAR(qGreen(player.CurrentFrame().pixel(4, 120)), LevelAsRgb(20), 4);
  player.ResumePlayback();
  ASSERT_TRUE(WaitFor([&] { return !rec.states.empty() && rec.states.back() == TPlayState::psStop; }));
  // The last picture, 39, is late by the gap of 5 spans: (39 + 5) * 40000 = 1760000.
  EXPECT_EQ(rec.positions.back(), 1760000);  // played on to the last picture
}

TEST_F(FFPlayerTest, StopWithWaitEndsTheThreadAndForgetsTheFile) {
  media::TFFPlayer player;
  Recorder rec;
  rec.Attach(player);
  std::atomic<bool> inHook{false};
  // Wraps the recorder's hook rather than replacing it, so the times are still collected; this is
  // why Attach has to run first.
  auto hook = player.OnVideoHook;
  player.OnVideoHook = [&](QImage& b, int64_t t, bool& u) {
    inHook = true;
    hook(b, t, u);
    inHook = false;
  };
  // 100 pictures last 4 s, so the clip is still playing when the stop comes after two of them.
  ASSERT_TRUE(player.OpenPlayback(Clip(true, 100), &display_));
  ASSERT_TRUE(WaitFor([&] { return rec.HookCount() >= 2; }));
  player.StopPlayback(true);
  // A waiting stop must not return while the hook runs; afterwards the flag can't be caught set.
  EXPECT_FALSE(inHook);
  EXPECT_TRUE(player.FileName().isEmpty());
  EXPECT_EQ(player.AudioStreamIndex(), -1);
  EXPECT_TRUE(player.Paused());
  EXPECT_TRUE(player.CurrentFrame().isNull());
  // The stop event may arrive only after the call has returned, so the loop runs until it does.
  // There is no psEnd, because the clip didn't reach its end.
  ASSERT_TRUE(WaitFor([&] { return rec.states.size() >= 2; }));
  EXPECT_EQ(rec.states, (std::vector<TPlayState>{TPlayState::psPlay, TPlayState::psStop}));
  // Playing again after a stop starts from the first picture.
  const size_t before = rec.HookCount();
  ASSERT_TRUE(player.OpenPlayback(Clip(false, 10), &display_));
  // Two states from the first playback plus play, end and stop from the second make five.
  ASSERT_TRUE(WaitFor([&] { return rec.states.size() >= 5; }));
  {
    std::lock_guard<std::mutex> hold(rec.hookLock);
    ASSERT_GT(rec.hookTimes.size(), before);
    // Entries from both playbacks share the list, and index `before` is the second one's first
    // picture.
    EXPECT_EQ(rec.hookTimes[before], 0);
  }
}

TEST_F(FFPlayerTest, AClipWithoutSoundFollowsTheWallClock) {
  media::TFFPlayer player;
  Recorder rec;
  rec.Attach(player);
  ASSERT_TRUE(player.OpenPlayback(Clip(false, 25), &display_));
  EXPECT_EQ(player.AudioStreamIndex(), -1);
  // The last state is watched rather than a count of states, since psStop closes playback
  // whichever states came before.
  ASSERT_TRUE(WaitFor([&] { return !rec.states.empty() && rec.states.back() == TPlayState::psStop; }));
  const media::TPlaybackStats stats = player.Stats();
  EXPECT_FALSE(stats.AudioClock);
  EXPECT_EQ(stats.ShownFrames + stats.DroppedFrames, 25);
}

TEST_F(FFPlayerTest, WithoutASoundDeviceTheClipPlaysSilentlyOnTheWallClock) {
  // The destructor puts the dummy driver back on every way out, also when a failed assertion
  // returns early. Otherwise the following tests would run without a sound device.
  struct DriverScope {
    DriverScope() { setenv("SDL_AUDIODRIVER", "no-such-driver", 1); }
    ~DriverScope() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  } noDevice;
  media::TFFPlayer player;
  Recorder rec;
  rec.Attach(player);
  ASSERT_TRUE(player.OpenPlayback(Clip(true, 25), &display_));
  EXPECT_GE(player.AudioStreamIndex(), 0);  // the file's sound is there, only nothing plays it
  ASSERT_TRUE(WaitFor([&] { return !rec.states.empty() && rec.states.back() == TPlayState::psStop; }));
  // The same states as with sound: a missing device is no error to the caller.
  EXPECT_EQ(rec.states, (std::vector<TPlayState>{TPlayState::psPlay, TPlayState::psEnd, TPlayState::psStop}));
  const media::TPlaybackStats stats = player.Stats();
  EXPECT_FALSE(stats.AudioClock);
  EXPECT_EQ(stats.ShownFrames + stats.DroppedFrames, 25);
}

TEST_F(FFPlayerTest, ATurnedClipIsShownUpright) {
  clips::ClipRecipe r;
  r.FrameCount = 25;
  r.WithAudio = false;
  r.Rotation = 90;  // shown turned a quarter clockwise
  const QString path = dir_.filePath(QStringLiteral("turned.mp4"));
  ASSERT_EQ(clips::WriteClip(path.toStdString(), r), "");
  media::TFFPlayer player;
  Recorder rec;
  QSize hooked;
  rec.Attach(player);
  // The recorder's hook is kept and called, so Hooked still works while the first picture's size
  // is noted.
  auto hook = player.OnVideoHook;
  player.OnVideoHook = [&](QImage& b, int64_t t, bool& u) {
    if (t == 0) hooked = b.size();
    hook(b, t, u);
  };
  int fileWidth = 0, fileHeight = 0;
  // Replaces the recorder's handler, so rec.duration stays -1 in this test.
  player.OnFileOpen = [&](int64_t, int w, int h, int, int) {
    fileWidth = w;
    fileHeight = h;
  };
  ASSERT_TRUE(player.OpenPlayback(path, &display_));
  player.PausePlayback();
  // However far playback got before the pause, this brings back picture 0, whose level is checked
  // below.
  player.SeekPlayback(0, 0, 0);
  // A width above zero shows that the file-open event has arrived too.
  ASSERT_TRUE(WaitFor([&] { return rec.Hooked(0) && !player.CurrentFrame().isNull() && fileWidth > 0; }));
  // Fetched before the stop, because a stopped player has no current frame.
  const QImage shown = player.CurrentFrame();
  player.StopPlayback(true);
  EXPECT_EQ(hooked, QSize(240, 320));
  EXPECT_EQ(shown.size(), QSize(240, 320));
  EXPECT_EQ(fileWidth, 240);
  EXPECT_EQ(fileHeight, 320);
  // The clip's left band, which carries the picture's level, is now its top band.
  double bottom = 0;
  for (int x = 0; x < shown.width(); ++x) {
    EXPECT_NEAR(qGreen(shown.pixel(x, 4)), LevelAsRgb(0), 4) << x;
    bottom += qGreen(shown.pixel(x, shown.height() - 4));
  }
  // The far edge must differ clearly from the band's level. A picture of one even grey, or one
  // turned the other way with the band at the bottom, would fail here or above.
  EXPECT_GT(std::abs(bottom / shown.width() - LevelAsRgb(0)), 10);
}

// Covers a file that exists but holds no media and one that doesn't exist. After both, the player
// must look as if nothing had been opened.
TEST_F(FFPlayerTest, AFileThatCannotBeOpenedLeavesThePlayerClosed) {
  media::TFFPlayer player;
  const QString bad = dir_.filePath(QStringLiteral("bad.mp4"));
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a video");
  // Closing flushes the text to disk, so the player finds it and not an empty file.
  f.close();
  EXPECT_FALSE(player.OpenPlayback(bad, &display_));
  EXPECT_FALSE(player.OpenPlayback(dir_.filePath(QStringLiteral("missing.mp4")), &display_));
  EXPECT_TRUE(player.FileName().isEmpty());
  EXPECT_EQ(player.VideoStreamIndex(), -1);
  EXPECT_TRUE(player.Paused());
}

}  // namespace
