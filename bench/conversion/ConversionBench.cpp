// Converts a generated 1920x1080, 30 fps, 20 s H.264 + AAC clip to MP4 with
// libx264 (its default, medium preset) twice: through TFFEncoder with a frame
// hook that draws nothing, and with the same settings by the ffmpeg command
// line. Prints both wall and CPU times and their ratios.
//
//   conversion_bench [runs]   (default 1; the best run of each is compared)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <thread>

#include "platform/media/AVLib.h"
#include "platform/media/FFEncoder.h"
#include "platform/media/FFLogger.h"

namespace {

const QString kWorkDir = QStringLiteral(VESTREL_BENCH_WORK_DIR);

// Best figures so far. Both start at the largest double, so the first run replaces them. Wall and
// CPU minima are kept apart and may come from different runs: 10 s wall with 60 s CPU, then 11 s
// with 55 s, leaves 10 and 55.
struct Timing {
  double wall = std::numeric_limits<double>::max();
  double cpu = std::numeric_limits<double>::max();
};

double seconds(const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; }
// User plus system time, summed over threads, so it can exceed the wall time.
double cpuOf(const rusage& u) { return seconds(u.ru_utime) + seconds(u.ru_stime); }

// hardware_concurrency may return 0 when the count is unknown; the encoder is then given one
// thread.
QString threadsOption() { return QString::number(std::max(1u, std::thread::hardware_concurrency())); }

// The MP4 with H264 option text the output dialog writes, at a 1080p rate.
QStringList outputOptions() {
  // One list serves both sides, so a changed option changes both. The command line gets the
  // entries as separate arguments and TFFEncoder gets them joined by spaces, which works because
  // no entry contains a space.
  return {"-b:v", "8000k", "-b:a", "128k", "-ac", "2", "-c:a", "aac", "-astrict", "experimental",
          "-c:v", "libx264", "-threads", threadsOption()};
}

// Runs ffmpeg to its end, without a time limit. RUSAGE_CHILDREN adds up children that have ended
// and been waited for, so the second reading must come after waitForFinished, and the difference
// is this child's share. Null pointers skip the result, as makeSource does.
bool runCommand(const QStringList& arguments, double* wall, double* cpu) {
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(QStringLiteral("ffmpeg"), arguments);
  if (!process.waitForFinished(-1) || process.exitCode() != 0) return false;
  if (wall) *wall = timer.elapsed() / 1000.0;
  getrusage(RUSAGE_CHILDREN, &after);
  if (cpu) *cpu = cpuOf(after) - cpuOf(before);
  return true;
}

QString makeSource() {
  const QString source = QDir(kWorkDir).filePath("source_1080p30_20s.mp4");
  // A clip from an earlier run is reused by name alone, so a changed recipe takes effect only
  // after the old file is deleted.
  if (QFile::exists(source)) return source;
  std::fprintf(stderr, "generating %s\n", qPrintable(source));
  const bool ok = runCommand({"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                              "testsrc2=size=1920x1080:rate=30:duration=20", "-f", "lavfi", "-i",
                              "sine=frequency=440:sample_rate=48000:duration=20", "-ac", "2", "-c:v", "libx264",
                              "-preset", "veryfast", "-b:v", "10000k", "-pix_fmt", "yuv420p", "-c:a", "aac",
                              "-b:a", "160k", source},
                             nullptr, nullptr);
  return ok ? source : QString();
}

bool runCli(const QString& source, Timing& best) {
  const QString output = QDir(kWorkDir).filePath("cli.mp4");
  QFile::remove(output);
  double wall = 0, cpu = 0;
  QStringList arguments{"-nostdin", "-v", "error", "-y", "-i", source};
  arguments << outputOptions() << output;
  if (!runCommand(arguments, &wall, &cpu)) return false;
  // Reached only after a successful run, so a failed one cannot lower the best figures.
  best.wall = std::min(best.wall, wall);
  best.cpu = std::min(best.cpu, cpu);
  return true;
}

bool runOurs(const QString& source, Timing& best) {
  const QString output = QDir(kWorkDir).filePath("vestrel.mp4");
  QFile::remove(output);
  media::TFFEncoder encoder;
  encoder.OnVideoInputHook = [](const media::THookInfo&) {};
  bool ended = false;
  QString failure;
  // Index -1 is what ends the wait loop below. A call with another index may leave a failure text
  // but keeps the loop waiting.
  encoder.OnTerminate = [&](const media::TTerminateInfo& info) {
    if (info.Exception) failure = info.ExceptionMsg;
    ended |= info.TaskIndex == -1;
  };
  rusage before{}, after{};
  // RUSAGE_SELF covers every thread of this process, so the encoder's threads are counted. The
  // clock starts before AddTask, so that opening the source counts here as it does for the command
  // line.
  getrusage(RUSAGE_SELF, &before);
  QElapsedTimer timer;
  timer.start();
  if (encoder.AddTask({source, QString()}) != 0) {
    std::fprintf(stderr, "%s\n", qPrintable(encoder.LastError()));
    return false;
  }
  media::TOutputOptions options;
  options.FileName = output;
  // Gives " -b:v 8000k -b:a 128k ...", with a space in front of the first option too.
  options.Options = QLatin1Char(' ') + outputOptions().join(QLatin1Char(' '));
  options.VideoInputHook = true;
  options.VideoHookBitsPixel = 32;
  if (encoder.SetOutput(0, options) != 0 || !encoder.StartTask()) {
    std::fprintf(stderr, "%s\n", qPrintable(encoder.LastError()));
    return false;
  }
  // Keeps events moving while the encoder works. The sleep matters because a busy loop would be
  // charged to this process's CPU time; in exchange the end may be noticed a few milliseconds
  // late.
  while (!ended) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  const double wall = timer.elapsed() / 1000.0;
  getrusage(RUSAGE_SELF, &after);
  if (!failure.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(failure));
    return false;
  }
  best.wall = std::min(best.wall, wall);
  best.cpu = std::min(best.cpu, cpuOf(after) - cpuOf(before));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // atoi gives 0 for text that is no number, so "abc", "0" and "-3" all mean one run.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  QDir().mkpath(kWorkDir);
  if (!media::LoadAVLib(QStringLiteral(VESTREL_BENCH_DATA_DIR))) {
    std::fprintf(stderr, "cannot load the libraries: %s\n", qPrintable(media::LastLoadError()));
    return 1;
  }
  media::SetConsoleLogLevel(media::TLogLevel::llError);  // as the command line's -v error
  const QString source = makeSource();
  if (source.isEmpty()) return 1;
  Timing cli, ours;
  for (int i = 0; i < runs; ++i) {
    // The two sides take turns within each round, so a slow change in the machine's load falls on
    // both. The first failure ends the benchmark without figures.
    if (!runCli(source, cli) || !runOurs(source, ours)) return 1;
  }
  std::printf("clip: 1920x1080 30 fps 20 s H.264 + AAC -> MP4 libx264 (medium), %s threads, best of %d\n",
              qPrintable(threadsOption()), runs);
  std::printf("ffmpeg CLI : wall %7.2f s   cpu %7.2f s\n", cli.wall, cli.cpu);
  std::printf("TFFEncoder : wall %7.2f s   cpu %7.2f s\n", ours.wall, ours.cpu);
  // Below 1 means TFFEncoder was quicker: 9 s against 10 s prints 0.900.
  std::printf("ratio (ours / CLI): wall %.3f   cpu %.3f\n", ours.wall / cli.wall, ours.cpu / cli.cpu);
  return 0;
}
