// Adds every file of a folder the way the file list does (the adder's
// probes side by side, a thumbnail each) and prints what the adding cost
// this process:
//   files N accepted M wall S cpu S idle MB peak MB added MB
// `idle` is the resident memory once the libraries are loaded and nothing is
// probed; `peak` the most resident memory while probing (the peak is reset
// before the batch starts); `added` their difference.
//
//   probe_run FOLDER [probes]

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/FileAdder.h"
#include "platform/media/AVLib.h"
#include "platform/media/FFLogger.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// VmRSS or VmHWM of this process in MB.
double StatusMB(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return -1;
}

// From here on VmHWM counts up from the present resident memory.
void ResetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [probes]\n", argv[0]);
    return 2;
  }
  if (!media::LoadAVLib(QStringLiteral(VESTREL_BENCH_PROGRAM_DIR) + "Data")) {
    std::fprintf(stderr, "cannot load the libraries: %s\n", qPrintable(media::LastLoadError()));
    return 1;
  }
  media::SetConsoleLogLevel(media::TLogLevel::llError);
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  std::vector<TAddCandidate> batch;
  for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) batch.push_back({folder.filePath(name), false});
  TFileAdder adder(argc > 2 ? std::atoi(argv[2]) : TFileAdder::DefaultProbeCount());

  const double idle = StatusMB("VmRSS:");
  ResetPeak();
  const double cpuBefore = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  std::vector<TList_item> list;
  bool finished = false;
  adder.Start(
      std::move(batch), {},
      [&](int, const TAddCandidate&, TProbeOutcome& o) {
        if (o.Item) list.push_back(std::move(*o.Item));
      },
      [&](bool) { finished = true; });
  while (!finished) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuBefore;
  const double peak = StatusMB("VmHWM:");
  std::printf("files %d accepted %zu wall %.3f cpu %.3f idle %.1f peak %.1f added %.1f probes %d\n",
              int(folder.entryList(QDir::Files).size()), list.size(), wall, cpu, idle, peak, peak - idle,
              adder.ProbeCount());
  return 0;
}
