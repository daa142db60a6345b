// Probing files for the list, by whole processes, on the same files:
//   ours   : probe_run, the file list's adder (probes side by side, one
//            decoder thread each, the facts and a 78 x 58 thumbnail of the
//            second picture per file);
//   CLI    : per file, ffprobe -show_format -show_streams, then ffmpeg
//            writing the second picture scaled into 78 x 58 on black;
//   ffprobe: the ffprobe loop alone.
// The files are hard links to one generated 1080p30 H.264 + AAC clip (10 s,
// 8000 kb/s) in a temporary folder. The sides alternate, `rounds` times;
// each side's wall, CPU (user + system of its processes) and peak memory
// (the largest process) are given as median and spread (min..max), the
// ratios as medians of each round's ours / theirs with their spread. Ours
// also gives the memory the probing added to its idle process.
//
//   probe_bench [files] [rounds] [probes]   (default 100 files, 5 rounds,
//                                            the adder's own probe count)

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/ProcessRuns.h"

namespace {

using bench::Sample;
using bench::Series;


QString MakeClip(const QDir& work) {
  const QString clip = work.filePath("source_1080p30_10s.mp4");
  std::fprintf(stderr, "generating %s\n", qPrintable(clip));
  const bool ok = bench::Run("ffmpeg",
                             bench::Quiet() << "-f" << "lavfi" << "-i" << "testsrc2=size=1920x1080:rate=30:duration=10"
                                     << "-f" << "lavfi" << "-i" << "sine=frequency=440:sample_rate=48000:duration=10"
                                     << "-ac" << "2" << "-c:v" << "libx264" << "-preset" << "veryfast" << "-b:v"
                                     << "8000k" << "-pix_fmt" << "yuv420p" << "-c:a" << "aac" << "-b:a" << "160k"
                                     << clip,
                             nullptr);
  return ok ? clip : QString();
}

QStringList LinkFiles(const QString& clip, const QDir& folder, int count) {
  QStringList files;
  for (int i = 0; i < count; ++i) {
    const QString name = folder.filePath(QStringLiteral("clip %1.mp4").arg(i, 3, 10, QLatin1Char('0')));
    if (::link(QFile::encodeName(clip).constData(), QFile::encodeName(name).constData()) != 0) return {};
    files << name;
  }
  return files;
}

// Runs `one` for every file; the loop's wall, summed CPU and largest peak.
template <typename PerFile>
bool Loop(const QStringList& files, Sample* total, PerFile one) {
  const auto start = std::chrono::steady_clock::now();
  *total = {};
  for (const QString& file : files) {
    Sample s;
    if (!one(file, &s)) return false;
    total->cpu += s.cpu;
    total->memory = std::max(total->memory, s.memory);
  }
  total->wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

bool Probe(const QString& file, Sample* s) {
  return bench::Run("ffprobe", {"-v", "error", "-show_format", "-show_streams", file}, s, nullptr, false, true);
}

bool Thumbnail(const QString& file, const QString& out, Sample* s) {
  const QString fit =
      "select=eq(n\\,1),scale=78:58:force_original_aspect_ratio=decrease,pad=78:58:(ow-iw)/2:(oh-ih)/2:black";
  return bench::Run("ffmpeg", bench::Quiet() << "-i" << file << "-an" << "-vf" << fit << "-frames:v" << "1" << "-update"
                                      << "1" << out,
                    s, nullptr, false);
}

// The adder's own figures from probe_run's line.
struct Inside {
  std::vector<double> wall, cpu, idle, added;
  int probes = 0;
  bool Read(const std::string& line) {
    int files = 0, probeCount = 0;
    size_t accepted = 0;
    double w, c, i, peak, a;
    if (std::sscanf(line.c_str(), "files %d accepted %zu wall %lf cpu %lf idle %lf peak %lf added %lf probes %d",
                    &files, &accepted, &w, &c, &i, &peak, &a, &probeCount) != 8 ||
        accepted != size_t(files)) {
      std::fprintf(stderr, "probe_run: %s\n", line.c_str());
      return false;
    }
    wall.push_back(w), cpu.push_back(c), idle.push_back(i), added.push_back(a);
    probes = probeCount;
    return true;
  }
};

void PrintSeries(const Series& s) {
  const bench::Spread w = s.Of(&Sample::wall), c = s.Of(&Sample::cpu), m = s.Of(&Sample::memory);
  std::printf("%-26s %6.2f s (%5.2f..%5.2f)  %6.2f s (%5.2f..%5.2f)  %5.0f (%4.0f..%4.0f)\n", s.name, w.median,
              w.min, w.max, c.median, c.min, c.max, m.median, m.min, m.max);
}

void PrintRatio(const char* what, const Series& a, const Series& b, double Sample::*field, const char* target) {
  const bench::Spread r = bench::PairedRatio(a, b, field);
  std::printf("  %-34s %.3f (%.3f..%.3f)%s%s\n", what, r.median, r.min, r.max, *target ? "   target " : "", target);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const QString probes = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
  QTemporaryDir work(QDir::temp().filePath("vestrel-probe-bench-XXXXXX"));
  const QDir workDir(work.path());
  if (!work.isValid() || !workDir.mkdir("clips")) return 1;
  const QString clip = MakeClip(workDir);
  const QStringList files = clip.isEmpty() ? QStringList() : LinkFiles(clip, QDir(workDir.filePath("clips")), count);
  if (files.isEmpty()) return 1;
  const QString thumb = workDir.filePath("thumb.bmp");
  const QString runner = QStringLiteral(VESTREL_BENCH_RUNNER);
  QStringList runnerArgs{workDir.filePath("clips")};
  if (!probes.isEmpty()) runnerArgs << probes;

  const std::string loadBefore = bench::LoadNow();
  const std::string warning = bench::LoadWarning();
  Series ours{"ours (whole process)", {}}, cli{"CLI ffprobe + ffmpeg loop", {}}, plain{"ffprobe loop", {}};
  Inside inside;
  for (int r = 0; r < rounds; ++r) {
    Sample s;
    std::string line;
    if (!bench::Run(runner, runnerArgs, &s, &line, false) || !inside.Read(line)) return 1;
    ours.samples.push_back(s);
    if (!Loop(files, &s, [&](const QString& f, Sample* one) {
          Sample probe, picture;
          if (!Probe(f, &probe) || !Thumbnail(f, thumb, &picture)) return false;
          one->cpu = probe.cpu + picture.cpu;
          one->memory = std::max(probe.memory, picture.memory);
          return true;
        }))
      return 1;
    cli.samples.push_back(s);
    if (!Loop(files, &s, Probe)) return 1;
    plain.samples.push_back(s);
    std::fprintf(stderr, "round %d of %d done\n", r + 1, rounds);
  }

  std::printf("%d hard links to one 1080p30 10 s H.264 8000 kb/s + AAC clip; %d alternating rounds; %u cores\n",
              count, rounds, std::max(1u, std::thread::hardware_concurrency()));
  std::printf("ours: %d probes side by side, one decoder thread each\n", inside.probes);
  std::printf("load average before %s, after %s\n", loadBefore.c_str(), bench::LoadNow().c_str());
  if (!warning.empty()) std::printf("%s\n", warning.c_str());
  std::printf("%-26s %-24s %-24s %s\n", "", "wall median (min..max)", "cpu median (min..max)", "peak MB");
  for (const Series* s : {&ours, &cli, &plain}) PrintSeries(*s);
  const bench::Spread w = bench::SpreadOf(inside.wall), c = bench::SpreadOf(inside.cpu),
                      idle = bench::SpreadOf(inside.idle), added = bench::SpreadOf(inside.added);
  std::printf("ours, the adding alone: wall %.3f s (%.3f..%.3f), cpu %.3f s (%.3f..%.3f); idle %.0f MB, probing "
              "adds %.1f MB (%.1f..%.1f; target <= 64 MiB = 67.1 MB)\n",
              w.median, w.min, w.max, c.median, c.min, c.max, idle.median, added.median, added.min, added.max);
  std::printf("paired ratios, median (min..max) of each round's ours / theirs:\n");
  PrintRatio("wall, ours / CLI", ours, cli, &Sample::wall, "<= 0.10");
  PrintRatio("cpu,  ours / CLI", ours, cli, &Sample::cpu, "<= 0.35");
  PrintRatio("cpu,  ours / ffprobe loop", ours, plain, &Sample::cpu, "<= 1.00");
  PrintRatio("wall, ours / ffprobe loop", ours, plain, &Sample::wall, "");
  return 0;
}
