// Watermarking a generated 30 fps H.264 + AAC clip (1920x1080, 20 s; or
// 3840x2160, 10 s with --4k) to MP4 (libx264 medium, 8000 kb/s, AAC
// 128 kb/s) by whole processes:
//   ours : watermark_run, the program's run path (option text, encoder, the
//          main window's frame hook drawing a text and a picture layer);
//   CLI  : ffmpeg -filter_complex "overlay=...,drawtext=..." (the logo blended
//          onto white with its alpha kept, as our picture layer draws it) with the same
//          rate control and encoder threads;
//   limit: ffmpeg encoding the same frames and sound, decoded beforehand into
//          raw files in /dev/shm, with the same encoder settings: what the
//          encoders alone cost.
// Each side also runs without the marks. After one unmeasured round the runs
// alternate, `pairs` times;
// wall, CPU (user + system of the child), peak memory (the child's maxrss)
// and the most threads the child ran at once are reported as median and
// spread (min..max). The ratios and each side's watermark overhead are
// taken per round (ours / theirs of the same round, so a change of the
// machine's load between rounds touches both sides alike) and given as the
// median and spread of the rounds. A load average above half the cores is
// warned about. The clip and the outputs live in a temporary folder that is
// removed at the end.
//
//   watermark_bench [pairs] [--4k]   (default 3 pairs at 1080p)

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/ProcessRuns.h"
#include "bench/watermark/WatermarkShared.h"

namespace {

using bench::Run;
using bench::Sample;
using bench::Series;

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Clip {
  int width, height, seconds;
  // Gives source_1080p30_20s.mp4 for the default clip. Height and length are in the name, so the
  // clips of both sizes can lie side by side in the work directory.
  QString Name() const { return QStringLiteral("source_%1p30_%2s.mp4").arg(height).arg(seconds); }
  QString Size() const { return QStringLiteral("%1x%2").arg(width).arg(height); }
};


QString Source(const QString& workDir, const Clip& clip) {
  const QString source = QDir(workDir).filePath(clip.Name());
  std::fprintf(stderr, "generating %s\n", qPrintable(source));
  const QString video = QStringLiteral("testsrc2=size=%1:rate=30:duration=%2").arg(clip.Size()).arg(clip.seconds);
  const QString sound = QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(clip.seconds);
  const bool ok = Run("ffmpeg",
                      bench::Quiet() << "-f" << "lavfi" << "-i" << video << "-f" << "lavfi" << "-i" << sound << "-ac" << "2"
                              << "-c:v" << "libx264" << "-preset" << "veryfast" << "-b:v"
                              << (clip.height > 1080 ? "30000k" : "10000k") << "-pix_fmt" << "yuv420p" << "-c:a"
                              << "aac" << "-b:a" << "160k" << source,
                      nullptr);
  return ok ? source : QString();
}

// The source's pictures and sound decoded into memory-backed files.
struct RawSource {
  QString video, sound;
  // Removes the files when main returns, early returns included. They are large: 1920 x 1080 x 1.5
  // bytes x 600 frames is about 1.87 GB, and the 4K clip takes about 3.7 GB.
  ~RawSource() {
    QFile::remove(video);
    QFile::remove(sound);
  }
};

bool Decode(const QString& source, RawSource& raw) {
  const QString stem = QStringLiteral("/dev/shm/vestrel-watermark-bench-%1").arg(getpid());
  raw.video = stem + ".yuv";
  raw.sound = stem + ".pcm";
  return Run("ffmpeg",
             bench::Quiet() << "-i" << source << "-map" << "0:v" << "-f" << "rawvideo" << "-pix_fmt" << "yuv420p" << raw.video
                     << "-map" << "0:a" << "-f" << "s16le" << "-ar" << "48000" << "-ac" << "2" << raw.sound,
             nullptr);
}

// 400 x 150 with a soft alpha edge and a half-transparent band.
QString Logo(const QString& workDir) {
  const QString path = QDir(workDir).filePath("logo_400x150.png");
  QImage logo(400, 150, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  QPainter p(&logo);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 400, 150);
  g.setColorAt(0, QColor(47, 164, 255, 230));
  g.setColorAt(1, QColor(255, 120, 40, 120));
  p.setBrush(g);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(4, 4, 392, 142), 30, 30);
  p.setPen(QColor(255, 255, 255, 200));
  p.setFont(QFont("DejaVu Sans", 40, QFont::Bold));
  p.drawText(QRectF(0, 0, 400, 150), Qt::AlignCenter, "LOGO");
  p.end();
  return logo.save(path) ? path : QString();
}

// The logo with its colours blended onto white and its alpha kept: what the
// program's picture layer composites, so the command line's overlay puts
// the same pixels on the frame.
QString FlattenedLogo(const QString& workDir, const QString& logoPath) {
  const QString path = QDir(workDir).filePath("logo_400x150_on_white.png");
  QImage logo = QImage(logoPath).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < logo.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(logo.scanLine(y));
    for (int x = 0; x < logo.width(); ++x) {
      const int a = qAlpha(row[x]);
      const auto onWhite = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
      row[x] = qRgba(onWhite(qRed(row[x])), onWhite(qGreen(row[x])), onWhite(qBlue(row[x])), a);
    }
  }
  return logo.save(path) ? path : QString();
}

// hardware_concurrency may return 0 when the count is unknown; the maximum turns that into 1.
QString Threads() { return QString::number(std::max(1u, std::thread::hardware_concurrency())); }

// The encoders as our option text sets them: bit rates, channels, threads.
QStringList Encoders(const QString& output) {
  // The output must stay last: ffmpeg applies options to the file that follows them, and main
  // drops the last element to print the settings. No preset is named, so libx264 uses its default,
  // medium.
  return QStringList{"-b:v", QStringLiteral("%1k").arg(kVideoKbps), "-b:a", QStringLiteral("%1k").arg(kAudioKbps),
                     "-ac", "2", "-c:a", "aac", "-c:v", "libx264", "-threads", Threads(), output};
}

QStringList CliArguments(const Clip& clip, const QString& source, const QString& logo, const QString& output,
                         bool marks) {
  QStringList a = bench::Quiet() << "-i" << source;
  if (marks) {
    const QString graph =
        QStringLiteral(
            "[0:v][1:v]overlay=%1:%2,drawtext=fontfile=%3:text='%4':fontsize=48:x=%5:y=%6:fontcolor=white@0.6:"
            "borderw=2:bordercolor=black@0.6:shadowx=2:shadowy=2:shadowcolor=black@0.6[v]")
            .arg(PercentOf(clip.width, kLogoXPercent))
            .arg(PercentOf(clip.height, kLogoYPercent))
            .arg(QLatin1String(kFont), QLatin1String(kMarkText))
            .arg(PercentOf(clip.width, kTextXPercent))
            .arg(PercentOf(clip.height, kTextYPercent) - 48);  // drawtext places the top; ours the baseline
    a << "-i" << logo << "-filter_complex" << graph << "-map" << "[v]" << "-map" << "0:a";
  }
  return a << Encoders(output);
}

QStringList LimitArguments(const Clip& clip, const RawSource& raw, const QString& output) {
  return bench::Quiet() << "-f" << "rawvideo" << "-pix_fmt" << "yuv420p" << "-s" << clip.Size() << "-r" << "30" << "-i"
                 << raw.video << "-f" << "s16le" << "-ar" << "48000" << "-ac" << "2" << "-i" << raw.sound << "-map"
                 << "0:v" << "-map" << "1:a" << Encoders(output);
}

void PrintRatio(const char* what, const Series& a, const Series& b, const char* target = "") {
  const bench::Spread w = bench::PairedRatio(a, b, &Sample::wall), c = bench::PairedRatio(a, b, &Sample::cpu),
                      m = bench::PairedRatio(a, b, &Sample::memory);
  std::printf("%-28s wall %.3f (%.3f..%.3f)  cpu %.3f (%.3f..%.3f)  peak memory %.3f (%.3f..%.3f)%s%s\n", what,
              w.median, w.min, w.max, c.median, c.min, c.max, m.median, m.min, m.max, *target ? "  targets " : "",
              target);
}

// Per round: (a / b - 1) in per cent, median and spread.
std::string Overhead(const Series& a, const Series& b, double Sample::*field) {
  const bench::Spread r = bench::PairedRatio(a, b, field);
  char text[96];
  std::snprintf(text, sizeof text, "%+.1f %% (%+.1f..%+.1f)", (r.median - 1) * 100, (r.min - 1) * 100,
                (r.max - 1) * 100);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  int pairs = 3;
  Clip clip{1920, 1080, 20};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--4k") == 0)
      clip = {3840, 2160, 10};
    else
      pairs = std::max(1, std::atoi(argv[i]));
  }
  QTemporaryDir work(QDir::temp().filePath("vestrel-watermark-bench-XXXXXX"));
  if (!work.isValid()) return 1;
  const QString source = Source(work.path(), clip);
  const QString logo = Logo(work.path());
  const QString cliLogo = logo.isEmpty() ? QString() : FlattenedLogo(work.path(), logo);
  RawSource raw;
  if (source.isEmpty() || logo.isEmpty() || cliLogo.isEmpty() || !Decode(source, raw)) return 1;
  const QString runner = QStringLiteral(VESTREL_BENCH_RUNNER);
  const QString out = QDir(work.path()).filePath("out.mp4");
  std::string ourOptions;
  if (!Run(runner, {source, out, logo, clip.Size(), "--options"}, nullptr, &ourOptions)) return 1;
  const std::string loadBefore = bench::LoadNow();
  const std::string warningBefore = bench::LoadWarning();

  Series ours{"ours, marks", {}}, cli{"CLI,  marks", {}}, oursPlain{"ours, plain", {}},
      cliPlain{"CLI,  plain", {}}, limit{"encode only", {}};
  struct Step {
    Series* series;
    std::function<bool(Sample*)> run;
  };
  const std::vector<Step> steps{
      {&ours, [&](Sample* s) { return Run(runner, {source, out, logo, clip.Size()}, s); }},
      {&cli, [&](Sample* s) { return Run("ffmpeg", CliArguments(clip, source, cliLogo, out, true), s); }},
      {&limit, [&](Sample* s) { return Run("ffmpeg", LimitArguments(clip, raw, out), s); }},
      {&oursPlain, [&](Sample* s) { return Run(runner, {source, out, logo, clip.Size(), "--plain"}, s); }},
      {&cliPlain, [&](Sample* s) { return Run("ffmpeg", CliArguments(clip, source, cliLogo, out, false), s); }},
  };
  // One unmeasured round first: the first large process after the machine
  // has been idle pays for memory the host took back, whichever side it is.
  for (const Step& step : steps) {
    QFile::remove(out);
    if (!step.run(nullptr)) return 1;
  }
  // Every other round runs the steps in the reverse order, so neither side
  // always comes first (a process after a pause or after another's exit meets
  // the machine's memory in another state).
  for (int i = 0; i < pairs; ++i) {
    for (size_t k = 0; k < steps.size(); ++k) {
      const Step& step = steps[i % 2 == 0 ? k : steps.size() - 1 - k];
      Sample s;
      QFile::remove(out);
      if (!step.run(&s)) return 1;
      step.series->samples.push_back(s);
    }
    std::fprintf(stderr, "round %d of %d done\n", i + 1, pairs);
  }
  QFile::remove(out);
  const std::string warningAfter = bench::LoadWarning();

  std::printf("clip: %dx%d 30 fps %d s H.264 + AAC -> MP4 libx264 medium %d kb/s, AAC %d kb/s\n", clip.width,
              clip.height, clip.seconds, kVideoKbps, kAudioKbps);
  std::printf("ours: option text \"%s\"\n", QByteArray::fromStdString(ourOptions).trimmed().constData());
  std::printf("CLI and encode only: %s\n",
              qPrintable(Encoders("OUT").mid(0, Encoders("OUT").size() - 1).join(QLatin1Char(' '))));
  std::printf("marks: 48 px text, outline + shadow, 60 %% opacity; 400x150 alpha PNG (the command line given its colours on white, as our picture layer draws it); %d alternating rounds\n", pairs);
  std::printf("load average before %s, after %s; %u cores\n", loadBefore.c_str(), bench::LoadNow().c_str(),
              std::max(1u, std::thread::hardware_concurrency()));
  for (const std::string& w : {warningBefore, warningAfter})
    if (!w.empty()) std::printf("%s\n", w.c_str());
  std::printf("%-12s  wall median (min..max)      cpu median (min..max)        peak MB (min..max)    threads\n", "");
  for (const Series* s : {&ours, &cli, &oursPlain, &cliPlain, &limit}) {
    const bench::Spread w = s->Of(&Sample::wall), c = s->Of(&Sample::cpu), m = s->Of(&Sample::memory);
    std::printf("%-12s  %6.2f s (%6.2f..%6.2f)  %7.2f s (%6.2f..%6.2f)  %6.0f (%5.0f..%5.0f)  %4.0f\n", s->name,
                w.median, w.min, w.max, c.median, c.min, c.max, m.median, m.min, m.max, s->Of(&Sample::threads).max);
  }
  std::printf("paired ratios, median (min..max) of each round's ours / theirs:\n");
  PrintRatio("ours / CLI with marks", ours, cli, "cpu <= 1.00");
  PrintRatio("ours / CLI plain", oursPlain, cliPlain);
  std::printf("watermark overhead per round (marks / plain - 1; target: ours cpu <= CLI's + 1 point):\n");
  std::printf("  ours  wall %s  cpu %s\n", Overhead(ours, oursPlain, &Sample::wall).c_str(),
              Overhead(ours, oursPlain, &Sample::cpu).c_str());
  std::printf("  CLI   wall %s  cpu %s\n", Overhead(cli, cliPlain, &Sample::wall).c_str(),
              Overhead(cli, cliPlain, &Sample::cpu).c_str());
  std::printf("over the encode-only limit per round (cpu): ours marks %s, plain %s; CLI marks %s, plain %s\n",
              Overhead(ours, limit, &Sample::cpu).c_str(), Overhead(oursPlain, limit, &Sample::cpu).c_str(),
              Overhead(cli, limit, &Sample::cpu).c_str(), Overhead(cliPlain, limit, &Sample::cpu).c_str());
  std::printf("over the encode-only limit per round (wall): ours marks %s, plain %s; CLI marks %s, plain %s\n",
              Overhead(ours, limit, &Sample::wall).c_str(), Overhead(oursPlain, limit, &Sample::wall).c_str(),
              Overhead(cli, limit, &Sample::wall).c_str(), Overhead(cliPlain, limit, &Sample::wall).c_str());
  return 0;
}
