#pragma once
// What the threads of this process are doing, read from /proc: a test waits
// for a thread to block before it checks that nothing moved.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace testing_threads {

inline pid_t CurrentThread() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// True while thread `tid` of this process sleeps (state S), and, with
// `onFutex`, sleeps on a futex (a mutex or a condition variable).
inline bool Sleeps(pid_t tid, bool onFutex = true) {
  const QString task = QStringLiteral("/proc/self/task/%1/").arg(tid);
  QFile stat(task + QLatin1String("stat"));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const qsizetype name = line.lastIndexOf(')');
  if (name < 0 || line.mid(name + 2, 1) != "S") return false;
  if (!onFutex) return true;
  QFile wchan(task + QLatin1String("wchan"));
  return wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("futex");
}

// True when every thread of this process but the calling one sleeps.
inline bool OthersSleep() {
  const pid_t self = CurrentThread();
  const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& task : tasks) {
    const pid_t tid = static_cast<pid_t>(task.toLongLong());
    if (tid != self && !Sleeps(tid, false)) return false;
  }
  return true;
}

}  // namespace testing_threads
