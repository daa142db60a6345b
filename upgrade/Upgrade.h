#pragma once
// Puts a downloaded update in place, all or nothing: waits until the main
// program has ended, writes every new file beside its target first (with
// the target's mode), then swaps them in one after another, keeping each
// old file aside. When a file cannot be prepared nothing is changed; when
// one cannot be swapped in, every file already swapped is put back. Each
// step is retried for 20 s. After success the old files, the downloads and
// "Update.dat" are deleted and the program to start again is named.

#include <QString>

#include <functional>

#include "upgrade/UpdateList.h"

namespace upgrade {

inline constexpr qint64 kRetryLimitMs = 20000;

struct UpgradeHooks {
  // True once the main program has ended (its lock is free and now ours).
  std::function<bool()> programEnded;
  // A monotonic clock in milliseconds.
  std::function<qint64()> nowMs;
  // Between attempts.
  std::function<void()> pause;
  // Writes the download's copy beside the target; false when it cannot.
  std::function<bool(const Replacement&)> prepare;
  // Puts the prepared copy in place, the old target kept aside; on false
  // the target is as it was.
  std::function<bool(const Replacement&)> swapIn;
};

// The real clock, a short pause, PrepareReplacement and SwapIn;
// `programEnded` must be set by the caller.
UpgradeHooks SystemHooks();

enum class UpgradeResult {
  NothingToDo,  // no "Update.dat", or it has no line
  Updated,      // every target replaced, downloads deleted
  Failed,       // a refused list, the program still running, or a file that could not be placed
};

struct UpgradeOutcome {
  UpgradeResult result = UpgradeResult::NothingToDo;
  QString programToStart;  // folder + first line, when Updated
  QString message;         // when Failed: "Updating failed!" and what became of the files
};

// `folder` is the program folder, holding "Update.dat".
UpgradeOutcome RunUpgrade(const QString& folder, const UpgradeHooks& hooks);

// Where a target's new copy is prepared, and where its old file is kept.
QString PreparedPath(const QString& target);
QString KeptPath(const QString& target);

// Copies the download to PreparedPath(target); the copy takes the target's
// permission bits (the download's when there is no target).
bool PrepareReplacement(const Replacement& r);
// Moves the target (when there is one, and not a folder) to KeptPath and
// the prepared copy over it; when the second move fails the target is moved
// back.
bool SwapIn(const Replacement& r);

}  // namespace upgrade
