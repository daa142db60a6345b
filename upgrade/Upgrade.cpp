/*
 * Carries out the update list: RunUpgrade reads it, waits for the program to end, replaces the
 * targets one by one, and only then cleans up. Clock, pause and copying come in through
 * UpgradeHooks, which SystemHooks fills except for programEnded. A step that runs out of time ends
 * the run, leaving earlier targets replaced and the list and downloads in place.
 */
#include "upgrade/Upgrade.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/InstallPaths.h"
#include "upgrade/UpdateList.h"

namespace upgrade {
namespace {

constexpr int kPauseMs = 50;

// Retries `attempt` until it succeeds or the limit has passed since the first try.
bool retry(const UpgradeHooks& hooks, const std::function<bool()>& attempt) {
  const qint64 start = hooks.nowMs();
  while (!attempt()) {
    // Tested only after a failed attempt, so there is at least one try, and a failure at exactly
    // 20000 ms still gets another.
    if (hooks.nowMs() - start > kRetryLimitMs) return false;
    hooks.pause();
  }
  return true;
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool copyAll(int from, int to) {
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) return false;
    // write may take fewer bytes than asked: after 40000 of 65536, the next call sends the
    // remaining 25536.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buffer + done, size_t(n - done));
      if (w <= 0) return false;
      done += w;
    }
  }
}

}  // namespace

bool ReplaceKeepingMode(const QString& download, const QString& target) {
  const QByteArray from = QFile::encodeName(download);
  const QByteArray to = QFile::encodeName(target);
  const QByteArray temporary = QFile::encodeName(target + QStringLiteral(".upgrade-new"));
  Fd in{::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
  struct stat source {};
  if (in.fd < 0 || ::fstat(in.fd, &source) != 0 || !S_ISREG(source.st_mode)) return false;
  struct stat existing {};
  const mode_t mode = (::stat(to.constData(), &existing) == 0 ? existing.st_mode : source.st_mode) & 07777;

  ::unlink(temporary.constData());
  Fd out{::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
  // The data is flushed before the rename, so that a crash does not leave the target's name on a
  // partly written file.
  const bool written = out.fd >= 0 && copyAll(in.fd, out.fd) && ::fchmod(out.fd, mode) == 0 && ::fsync(out.fd) == 0;
  // close can report a late write error; fd becomes -1 so that ~Fd does not close the same number
  // again.
  if (out.fd >= 0 && ::close(out.fd) != 0) {
    out.fd = -1;
    ::unlink(temporary.constData());
    return false;
  }
  out.fd = -1;
  if (!written || ::rename(temporary.constData(), to.constData()) != 0) {
    ::unlink(temporary.constData());
    return false;
  }
  return true;
}

UpgradeHooks SystemHooks() {
  // Shared with the nowMs lambda, which needs the clock after this function has returned.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  UpgradeHooks hooks;
  hooks.nowMs = [clock] { return clock->elapsed(); };
  hooks.pause = [] { QThread::msleep(kPauseMs); };
  hooks.replace = ReplaceKeepingMode;
  return hooks;
}

UpgradeOutcome RunUpgrade(const QString& folder, const UpgradeHooks& hooks) {
  const UpdateList list = ReadUpdateList(folder);
  switch (list.status) {
    case UpdateList::Status::Missing:
    case UpdateList::Status::Empty:
      return {};
    case UpdateList::Status::Refused:
      return {UpgradeResult::Failed, {}};
    case UpdateList::Status::Ready:
      break;
  }
  if (!retry(hooks, hooks.programEnded)) return {UpgradeResult::Failed, {}};
  for (const Replacement& r : list.replacements)
    if (!retry(hooks, [&] { return hooks.replace(r.download, r.target); })) return {UpgradeResult::Failed, {}};
  // Downloads stay until every target is replaced, so a run that failed midway can be repeated
  // from the full list.
  for (const Replacement& r : list.replacements) QFile::remove(r.download);
  QFile::remove(QDir(folder).filePath(QLatin1String(os::kUpdateList)));
  return {UpgradeResult::Updated, QDir(folder).filePath(list.program)};
}

}  // namespace upgrade
