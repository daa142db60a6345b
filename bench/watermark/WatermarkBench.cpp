// Watermarking a generated 1920x1080, 30 fps, 20 s H.264 + AAC clip to MP4
// (libx264 medium, 8000 kb/s, AAC 128 kb/s) by two whole processes:
//   ours : watermark_run, the program's run path (option text, encoder, the
//          main window's frame hook drawing a text and a picture layer);
//   CLI  : ffmpeg -filter_complex "overlay=...,drawtext=..." with the same
//          rate control.
// Each is also run without the marks. The four runs alternate, `pairs` times;
// wall and CPU (user + system of the child) are reported as median and
// spread (min..max), with the ratios and each tool's watermark overhead.
//
//   watermark_bench [pairs]   (default 3)

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "bench/watermark/WatermarkShared.h"

namespace {

const QString kWorkDir = QStringLiteral(VESTREL_BENCH_WORK_DIR);
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Sample {
  double wall = 0, cpu = 0;
};

double Seconds(const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; }
double ChildCpu() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return Seconds(u.ru_utime) + Seconds(u.ru_stime);
}

bool Run(const QString& program, const QStringList& arguments, Sample* sample) {
  const double cpuBefore = ChildCpu();
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    std::fprintf(stderr, "%s failed\n", qPrintable(program));
    return false;
  }
  if (sample) *sample = {timer.elapsed() / 1000.0, ChildCpu() - cpuBefore};
  return true;
}

QString Source() {
  const QString source = QDir(kWorkDir).filePath("source_1080p30_20s.mp4");
  if (QFile::exists(source)) return source;
  std::fprintf(stderr, "generating %s\n", qPrintable(source));
  const bool ok = Run("ffmpeg",
                      {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=20",
                       "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=20", "-ac", "2", "-c:v",
                       "libx264", "-preset", "veryfast", "-b:v", "10000k", "-pix_fmt", "yuv420p", "-c:a", "aac",
                       "-b:a", "160k", source},
                      nullptr);
  return ok ? source : QString();
}

// 400 x 150 with a soft alpha edge and a half-transparent band.
QString Logo() {
  const QString path = QDir(kWorkDir).filePath("logo_400x150.png");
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

QString Threads() { return QString::number(std::max(1u, std::thread::hardware_concurrency())); }

QStringList CliArguments(const QString& source, const QString& logo, const QString& output, bool marks) {
  QStringList a{"-nostdin", "-v", "error", "-y", "-i", source};
  if (marks) {
    const QString graph =
        QStringLiteral(
            "[0:v][1:v]overlay=%1:%2,drawtext=fontfile=%3:text='%4':fontsize=48:x=%5:y=%6:fontcolor=white@0.6:"
            "borderw=2:bordercolor=black@0.6:shadowx=2:shadowy=2:shadowcolor=black@0.6[v]")
            .arg(kLogoX)
            .arg(kLogoY)
            .arg(QLatin1String(kFont), QLatin1String(kMarkText))
            .arg(kTextX)
            .arg(kTextY);
    a << "-i" << logo << "-filter_complex" << graph << "-map" << "[v]" << "-map" << "0:a";
  }
  a << "-b:v" << QStringLiteral("%1k").arg(kVideoKbps) << "-b:a" << QStringLiteral("%1k").arg(kAudioKbps) << "-ac"
    << "2"
    << "-c:a"
    << "aac"
    << "-c:v"
    << "libx264"
    << "-threads" << Threads() << output;
  return a;
}

struct Series {
  const char* name;
  std::vector<Sample> samples;
  double Median(double Sample::*field) const {
    std::vector<double> v;
    for (const Sample& s : samples) v.push_back(s.*field);
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  double Min(double Sample::*field) const {
    double m = 1e300;
    for (const Sample& s : samples) m = std::min(m, s.*field);
    return m;
  }
  double Max(double Sample::*field) const {
    double m = 0;
    for (const Sample& s : samples) m = std::max(m, s.*field);
    return m;
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  QDir().mkpath(kWorkDir);
  const QString source = Source();
  const QString logo = Logo();
  if (source.isEmpty() || logo.isEmpty()) return 1;
  const QString runner = QStringLiteral(VESTREL_BENCH_RUNNER);
  const QString out = QDir(kWorkDir).filePath("out.mp4");

  Series ours{"ours, marks"}, cli{"CLI,  marks"}, oursPlain{"ours, plain"}, cliPlain{"CLI,  plain"};
  for (int i = 0; i < pairs; ++i) {
    Sample s;
    QFile::remove(out);
    if (!Run(runner, {source, out, logo}, &s)) return 1;
    ours.samples.push_back(s);
    QFile::remove(out);
    if (!Run("ffmpeg", CliArguments(source, logo, out, true), &s)) return 1;
    cli.samples.push_back(s);
    QFile::remove(out);
    if (!Run(runner, {source, out, logo, "--plain"}, &s)) return 1;
    oursPlain.samples.push_back(s);
    QFile::remove(out);
    if (!Run("ffmpeg", CliArguments(source, logo, out, false), &s)) return 1;
    cliPlain.samples.push_back(s);
    std::fprintf(stderr, "pair %d of %d done\n", i + 1, pairs);
  }
  QFile::remove(out);

  std::printf("clip: 1920x1080 30 fps 20 s H.264 + AAC -> MP4 libx264 medium %d kb/s, AAC %d kb/s, %s threads\n",
              kVideoKbps, kAudioKbps, qPrintable(Threads()));
  std::printf("marks: 48 px text, outline + shadow, 60 %% opacity; 400x150 alpha PNG; %d alternating rounds\n", pairs);
  std::printf("%-12s  wall median (min..max)        cpu median (min..max)\n", "");
  for (const Series* s : {&ours, &cli, &oursPlain, &cliPlain})
    std::printf("%-12s  %7.2f s (%6.2f..%6.2f)    %7.2f s (%6.2f..%6.2f)\n", s->name, s->Median(&Sample::wall),
                s->Min(&Sample::wall), s->Max(&Sample::wall), s->Median(&Sample::cpu), s->Min(&Sample::cpu),
                s->Max(&Sample::cpu));
  const auto ratio = [](const Series& a, const Series& b, double Sample::*f) { return a.Median(f) / b.Median(f); };
  std::printf("ratio ours / CLI with marks: wall %.3f   cpu %.3f   (targets <= 0.95, <= 0.97)\n",
              ratio(ours, cli, &Sample::wall), ratio(ours, cli, &Sample::cpu));
  std::printf("watermark overhead (marks / plain - 1): ours wall %+.1f %% cpu %+.1f %%   CLI wall %+.1f %% cpu %+.1f %%\n",
              (ratio(ours, oursPlain, &Sample::wall) - 1) * 100, (ratio(ours, oursPlain, &Sample::cpu) - 1) * 100,
              (ratio(cli, cliPlain, &Sample::wall) - 1) * 100, (ratio(cli, cliPlain, &Sample::cpu) - 1) * 100);
  return 0;
}
