#pragma once
// Puts a downloaded update in place: waits until the main program has ended,
// replaces each target with its download (a temporary file renamed over the
// target, with the target's mode), retrying each for 20 s, then deletes the
// downloads and "Update.dat" and names the program to start again.

#include <QString>

#include <functional>

namespace upgrade {

inline constexpr qint64 kRetryLimitMs = 20000;

struct UpgradeHooks {
  // True once the main program has ended (its lock is free and now ours).
  std::function<bool()> programEnded;
  // A monotonic clock in milliseconds.
  std::function<qint64()> nowMs;
  // Between attempts.
  std::function<void()> pause;
  // Replaces `target` with a copy of `download`; false when it cannot.
  std::function<bool(const QString& download, const QString& target)> replace;
};

// The real clock, a short pause and ReplaceKeepingMode; `programEnded`
// must be set by the caller.
UpgradeHooks SystemHooks();

enum class UpgradeResult {
  NothingToDo,  // no "Update.dat", or it has no line
  Updated,      // every target replaced, downloads deleted
  Failed,       // a refused list, the program still running, or a copy that never succeeded
};

struct UpgradeOutcome {
  UpgradeResult result = UpgradeResult::NothingToDo;
  QString programToStart;  // folder + first line, when Updated
};

// `folder` is the program folder, holding "Update.dat".
UpgradeOutcome RunUpgrade(const QString& folder, const UpgradeHooks& hooks);

// Copies `download` to a temporary file beside `target` and renames it over
// `target`; the new file takes the target's permission bits (the
// download's when there is no target).
bool ReplaceKeepingMode(const QString& download, const QString& target);

}  // namespace upgrade
