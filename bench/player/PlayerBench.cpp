// Plays a generated 1920x1080, 30 fps, 20 s H.264 + AAC clip (2 s GOP) to
// its end with a text layer, a picture layer and one effect drawn by the
// frame hook, under the offscreen platform and SDL's dummy sound device.
// Prints the dropped pictures, the largest picture/clock offset and the time
// from a seek while paused to the shown target picture (largest, mean and
// median over rounds of seeks, and the processor time they took), with the
// machine's load average before and after, since the machine may be shared.
//
//   player_bench

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QThread>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "compose/Session.h"
#include "compose/SessionFrames.h"
#include "layers/Layers.h"
#include "platform/media/AVLib.h"
#include "platform/media/FFPlayer.h"

namespace {

const QString kWorkDir = QStringLiteral(VESTREL_BENCH_WORK_DIR);

QString MakeClip() {
  QDir().mkpath(kWorkDir);
  const QString path = kWorkDir + QStringLiteral("/clip-1080p30-20s.mp4");
  if (QFile::exists(path)) return path;
  QProcess p;
  p.start(QStringLiteral("ffmpeg"),
          {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=20", "-f",
           "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=20", "-ac", "2", "-c:v", "libx264", "-g",
           "60", "-pix_fmt", "yuv420p", "-b:v", "8000k", "-c:a", "aac", "-shortest", path});
  p.waitForFinished(-1);
  return p.exitCode() == 0 ? path : QString();
}

QString MakePicture() {
  const QString path = kWorkDir + QStringLiteral("/picture.png");
  QImage picture(400, 150, QImage::Format_ARGB32);
  picture.fill(qRgba(255, 0, 0, 204));
  QPainter p(&picture);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(50, 25, 300, 100));
  p.end();
  picture.save(path);
  return path;
}

void MakeLayers() {
  auto* text = new TTextLayer(QStringList{QStringLiteral("Vestrel watermark 2026 - sample text")});
  TMyTEXT_LAYER& s = text->State;
  s.X = 5;
  s.Y = 90;
  s.Opacity = 255;
  s.Color = 0xFFFFFF;
  s.FontName = "Arial";
  s.FontSize = 48;
  s.AlignLeft = true;
  s.ScaleX = s.ScaleY = 100;
  s.Shadow = true;
  s.ShadowOffset = 2;
  auto* picture = new TImageLayer({}, {}, MakePicture());
  TMyIMAGE_LAYER& p = picture->State;
  p.Opacity = 255;
  p.WidthPercent = p.HeightPercent = 100;
  p.X = 700.0 * 100 / 1920;
  p.Y = 400.0 * 100 / 1080;
  Session().LayerList.Clear();
  Session().LayerList.PushBack(text);
  Session().LayerList.PushBack(picture);
}

QString LoadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
  return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

double ProcessorSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(use.ru_utime) + seconds(use.ru_stime);
}

struct SeekFigures {
  std::vector<double> Times;  // ms
  double ProcessorMs = 0;
  int Missed = 0;  // seeks whose target picture never came
};

void PrintSeekFigures(const SeekFigures& f) {
  std::vector<double> sorted = f.Times;
  std::sort(sorted.begin(), sorted.end());
  const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / double(sorted.size());
  std::printf("seek while paused, %zu seeks: largest %.1f ms, mean %.1f ms, median %.1f ms, smallest %.1f ms\n",
              sorted.size(), sorted.back(), mean, sorted[sorted.size() / 2], sorted.front());
  std::printf("seek while paused: %.1f ms of processor time a seek; %d target pictures missed\n",
              f.ProcessorMs / double(sorted.size()), f.Missed);
}

template <typename Predicate>
bool WaitFor(Predicate done, int ms) {
  QDeadlineTimer deadline(ms);
  // Sleeps until an event comes (the player's wake-ups and its timer), so
  // the waiting takes no processor time from the player.
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return done();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  QApplication app(argc, argv);
  const QString data = QStringLiteral(VESTREL_BENCH_DATA_DIR);
  if (!media::LoadAVLib(data, true) || !media::LoadSDL(data, QLatin1String(media::kSDLLibraryName))) {
    std::fprintf(stderr, "cannot load the libraries: %s\n", qPrintable(media::LastLoadError()));
    return 1;
  }
  const QString clip = MakeClip();
  if (clip.isEmpty()) {
    std::fprintf(stderr, "cannot make the clip with the ffmpeg command line\n");
    return 1;
  }
  MakeLayers();
  Session().EffectParams.Lightness = 60;
  const compose::TFrameComposer frames = compose::HookFrames(Session(), compose::kPlayerFrames);

  QWidget display;
  display.resize(400, 300);
  display.show();
  media::TFFPlayer player;
  media::TPlayState last = media::TPlayState::psStop;
  int64_t lastPosition = -1;
  player.OnState = [&](media::TPlayState s) { last = s; };
  player.OnPosition = [&](int64_t t) { lastPosition = t; };
  std::atomic<int64_t> hookNanos{0}, hookCalls{0};
  player.OnVideoHook = [&](QImage& bitmap, int64_t pts, bool&) {
    QElapsedTimer t;
    t.start();
    frames.Draw(bitmap, pts);
    hookNanos += t.nsecsElapsed();
    ++hookCalls;
  };

  std::printf("load average before: %s (%d processors)\n", qPrintable(LoadAverage()), QThread::idealThreadCount());

  // Played to the end.
  QElapsedTimer wall;
  wall.start();
  if (!player.OpenPlayback(clip, &display)) return 1;
  WaitFor([&] { return last == media::TPlayState::psStop && player.FileName().isEmpty(); }, 60000);
  const media::TPlaybackStats stats = player.Stats();
  std::printf("clip: 1920x1080 30 fps 20 s H.264 (2 s GOP) + AAC; a text and a picture layer, lightness 60\n");
  std::printf("played in %.2f s: %lld pictures shown, %lld dropped, largest offset %.1f ms (%s clock)\n",
              wall.elapsed() / 1000.0, (long long)stats.ShownFrames, (long long)stats.DroppedFrames,
              stats.MaxOffset / 1000.0, stats.AudioClock ? "sound" : "wall");
  std::printf("frame hook: %.1f ms a picture on average\n", hookCalls ? hookNanos / 1e6 / double(hookCalls) : 0.0);

  // Seeks while paused, each as soon as the one before is on screen (as a
  // dragged knob sends them): from the request to the target picture shown.
  if (!player.OpenPlayback(clip, &display)) return 1;
  WaitFor([&] { return lastPosition >= 0; }, 10000);
  player.PausePlayback();
  // Just before a key frame (the longest walk), on one, and between.
  const int64_t targets[] = {1966667, 7500000, 13966667, 19900000, 4000000, 11033333, 5966667, 16500000};
  SeekFigures figures;
  const double processorBefore = ProcessorSeconds();
  for (int round = 0; round < 3; ++round) {
    for (int64_t target : targets) {
      const int64_t expected = target / 33333 * 33333;  // the picture shown at the target
      lastPosition = -1;
      QElapsedTimer seek;
      seek.start();
      player.SeekPlayback(0, 0, target);
      if (!WaitFor([&] { return lastPosition >= 0 && std::llabs(lastPosition - expected) < 33334; }, 10000))
        ++figures.Missed;
      figures.Times.push_back(seek.nsecsElapsed() / 1e6);
      std::printf("seek to %6.3f s while paused: picture at %6.3f s shown after %.1f ms\n", target / 1e6,
                  lastPosition / 1e6, figures.Times.back());
    }
  }
  figures.ProcessorMs = (ProcessorSeconds() - processorBefore) * 1000;
  player.StopPlayback(true);
  PrintSeekFigures(figures);
  std::printf("load average after: %s\n", qPrintable(LoadAverage()));
  Session().LayerList.Clear();
  return 0;
}
