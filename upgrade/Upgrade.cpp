/*
 * Carries out an update in stages: read the list, wait for the program, prepare all copies, swap
 * them in, sync the folders, clean up. RunUpgrade drives the stages, and waiting, preparing and
 * swapping go through retry, with a fresh time limit for each file. The stages find each other's
 * work on disk through two names derived from the target, PreparedPath and KeptPath. A kept file
 * beside a swapped target therefore means that there was an old one to go back to.
 */
#include "upgrade/Upgrade.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/DurableWrite.h"
#include "platform/os/InstallPaths.h"
#include "platform/os/UniqueFd.h"

namespace upgrade {
namespace {

constexpr int kPauseMs = 50;
const QString kFailed = QStringLiteral("Updating failed!");

// Retries `attempt` until it succeeds or the limit has passed since the first try.
bool retry(const UpgradeHooks& hooks, const std::function<bool()>& attempt) {
  const qint64 start = hooks.nowMs();
  while (!attempt()) {
    // The limit is looked at only after a failed attempt, so there is at least one attempt and a
    // slow one is not cut short. A failure at 19990 ms still gets a pause and another try; a
    // failure at 20040 ms ends it.
    if (hooks.nowMs() - start > kRetryLimitMs) return false;
    hooks.pause();
  }
  return true;
}

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool exists(const QString& path) {
  struct stat st {};
  return ::lstat(native(path).constData(), &st) == 0;
}

bool isFolder(const QString& path) {
  struct stat st {};
  return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Undoes SwapIn: the kept old file back, or the new file gone when there
// was no old one.
bool putBack(const Replacement& r) {
  const QByteArray kept = native(KeptPath(r.target));
  // SwapIn clears an earlier kept file before it moves the target, so one found here is the file
  // this swap replaced. The rename puts it over the new file in one step, with no unlink before
  // it.
  if (exists(KeptPath(r.target))) return ::rename(kept.constData(), native(r.target).constData()) == 0;
  // A new file that is already gone counts as undone.
  return ::unlink(native(r.target).constData()) == 0 || errno == ENOENT;
}

// Results are ignored because some entries may have no prepared copy: not reached yet, or already
// renamed to the target.
void discardPrepared(const std::vector<Replacement>& list) {
  for (const Replacement& r : list) ::unlink(native(PreparedPath(r.target)).constData());
}

UpgradeOutcome failed(const QString& what) { return {UpgradeResult::Failed, {}, kFailed + QLatin1Char(' ') + what}; }

// Swaps every prepared file in; on a failure puts back the ones swapped.
UpgradeOutcome swapAll(const std::vector<Replacement>& list, const UpgradeHooks& hooks) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (retry(hooks, [&] { return hooks.swapIn(list[i]); })) continue;
    QStringList notBack;
    // Entry i is left out, since its own swap failed. The decrement sits in the condition because
    // k is unsigned: i = 2 visits 1 and then 0, and i = 0 visits nothing.
    for (size_t k = i; k-- > 0;)
      if (!putBack(list[k])) notBack.push_back(KeptPath(list[k].target));
    discardPrepared(list);
    if (!notBack.isEmpty())
      return failed(QStringLiteral("%1 could not be replaced, and these old files could not be put back: %2")
                        .arg(list[i].target, notBack.join(QStringLiteral(", "))));
    return failed(QStringLiteral("%1 could not be replaced; every file was put back as it was.").arg(list[i].target));
  }
  return {UpgradeResult::Updated, {}, {}};
}

bool syncTargetFolders(const std::vector<Replacement>& list) {
  QSet<QString> done;
  bool synced = true;
  for (const Replacement& r : list) {
    const QString folder = QFileInfo(r.target).path();
    if (done.contains(folder)) continue;
    done.insert(folder);
    // The sync call stands left of &&, so the remaining folders are still synced after one has
    // failed.
    synced = os::SyncFolderOf(native(r.target).constData()) && synced;
  }
  return synced;
}

}  // namespace

// The suffix keeps the copy in the target's own folder, so the later rename stays within one
// directory.
QString PreparedPath(const QString& target) { return target + QStringLiteral(".upgrade-new"); }
QString KeptPath(const QString& target) { return target + QStringLiteral(".upgrade-old"); }

bool PrepareReplacement(const Replacement& r) {
  const QByteArray from = native(r.download);
  const QByteArray to = native(r.target);
  const QByteArray temporary = native(PreparedPath(r.target));
  const os::UniqueFd in(::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat source {};
  // The check is made on the open descriptor, so the file tested is the very one that is copied,
  // whatever happens to its name meanwhile.
  if (!in || ::fstat(in.get(), &source) != 0 || !S_ISREG(source.st_mode)) return false;
  struct stat existing {};
  // The mask drops the file type bits and keeps the permission, set-id and sticky bits: 0100755
  // becomes 0755.
  const mode_t mode = (::stat(to.constData(), &existing) == 0 ? existing.st_mode : source.st_mode) & 07777;

  ::unlink(temporary.constData());
  return os::WriteNewFile(temporary.constData(), mode, [&](int out) { return os::CopyAll(in.get(), out); });
}

bool SwapIn(const Replacement& r) {
  const QByteArray target = native(r.target);
  const QByteArray kept = native(KeptPath(r.target));
  // A folder in the way is never moved aside: only a file is replaced.
  if (isFolder(r.target)) return false;
  // A try that could neither place the new file nor put the old one back
  // left the old one kept: it comes back first, so it is never deleted.
  if (!exists(r.target) && exists(KeptPath(r.target)) && ::rename(kept.constData(), target.constData()) != 0)
    return false;
  ::unlink(kept.constData());
  // Asked only now, because the step above may just have brought the old file back under the
  // target's name.
  const bool hadOld = exists(r.target);
  if (hadOld && ::rename(target.constData(), kept.constData()) != 0) return false;
  if (::rename(native(PreparedPath(r.target)).constData(), target.constData()) == 0) return true;
  // If this move fails too, the old file stays under its kept name, and the next try starts by
  // bringing it back.
  if (hadOld) ::rename(kept.constData(), target.constData());
  return false;
}

UpgradeHooks SystemHooks() {
  // The hook holds a share of the clock, so it outlives this function and copies of the hooks
  // measure from the same start.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  UpgradeHooks hooks;
  hooks.nowMs = [clock] { return clock->elapsed(); };
  hooks.pause = [] { QThread::msleep(kPauseMs); };
  hooks.prepare = PrepareReplacement;
  hooks.swapIn = SwapIn;
  return hooks;
}

UpgradeOutcome RunUpgrade(const QString& folder, const UpgradeHooks& hooks) {
  const UpdateList list = ReadUpdateList(folder);
  switch (list.status) {
    case UpdateList::Status::Missing:
    case UpdateList::Status::Empty:
      return {};
    case UpdateList::Status::Refused:
      return failed(QStringLiteral("The update list names a file that may not be replaced; nothing was changed."));
    case UpdateList::Status::Ready:
      break;
  }
  // This wait comes before the first write, so giving up here leaves no prepared copy to discard.
  if (!retry(hooks, hooks.programEnded))
    return failed(QStringLiteral("The program did not end; nothing was changed."));
  // All copies are written before the first swap, so a full disk, for example, shows up while the
  // targets are still untouched.
  for (const Replacement& r : list.replacements) {
    if (retry(hooks, [&] { return hooks.prepare(r); })) continue;
    discardPrepared(list.replacements);
    return failed(QStringLiteral("%1 could not be written; nothing was changed.").arg(PreparedPath(r.target)));
  }
  const UpgradeOutcome swapped = swapAll(list.replacements, hooks);
  if (swapped.result != UpgradeResult::Updated) return swapped;
  // The old files go only once the new names are known to be on disk.
  const bool onDisk = syncTargetFolders(list.replacements);
  for (const Replacement& r : list.replacements) {
    // When a folder could not be synced, the old files stay beside their targets, while the
    // downloads are removed and the result is still Updated.
    if (onDisk) ::unlink(native(KeptPath(r.target)).constData());
    QFile::remove(r.download);
  }
  QFile::remove(QDir(folder).filePath(QLatin1String(os::kUpdateList)));
  return {UpgradeResult::Updated, QDir(folder).filePath(list.program), {}};
}

}  // namespace upgrade
