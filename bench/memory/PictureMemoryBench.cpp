// Peak memory of loading a frame of a tiny file that declares a canvas near
// the pixel cap, against the size of the result (picture + mask) and of one
// full-size ARGB copy. Each case runs in a child process of its own, so the
// kernel's high-water mark (VmHWM) is that case's alone.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/gfx/PictureLoader.h"
#include "tests/platform/gfx/PictureFixtures.h"

namespace {

long KilobytesOf(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(int(std::strlen(field))).trimmed().split(' ').first().toLong();
  return -1;
}

// In the child: loads frame 0 and writes the rise of the high-water mark in KB.
void Measure(const QString& path, int pipeOut) {
  const long before = KilobytesOf("VmHWM:");
  gfx::LoadedFrame frame;
  const bool ok = gfx::LoadPictureFrame(path, 0, frame);
  const long rise = ok ? KilobytesOf("VmHWM:") - before : -1;
  (void)!write(pipeOut, &rise, sizeof rise);
}

void Report(const char* name, const QString& path, int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const pid_t child = fork();
  if (child == 0) {
    Measure(path, fds[1]);
    _exit(0);
  }
  long rise = -1;
  (void)!read(fds[0], &rise, sizeof rise);
  waitpid(child, nullptr, 0);
  close(fds[0]);
  close(fds[1]);
  const double pixels = double(width) * height;
  const double mb = 1024.0 * 1024.0;
  std::printf("%-34s %6.0f MB peak rise   result %4.0f MB   one ARGB copy %4.0f MB   file %lld bytes\n", name,
              rise / 1024.0, pixels * 6 / mb, pixels * 4 / mb, static_cast<long long>(QFile(path).size()));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString gif = dir.filePath(QStringLiteral("big.gif"));
  const QString j2k = dir.filePath(QStringLiteral("big.j2k"));
  fixtures::WriteGif(gif, 65535, 1525, {0xFF0000, 0x00FF00}, {fixtures::SolidGifFrame(0, 0, 1, 1, 1)});
  QFile out(j2k);
  if (!out.open(QIODevice::WriteOnly)) return 1;
  out.write(fixtures::EmptyJ2kCodestream(10000, 9999));
  out.close();
  Report("GIF 65535 x 1525, one 1x1 frame", gif, 65535, 1525);
  Report("JPEG 2000 10000 x 9999, no data", j2k, 10000, 9999);
  return 0;
}
