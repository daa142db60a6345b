#pragma once
// What the progress and termination events of a conversion run show: the
// current-clip text, the two percentages, the tray picture and hint, the
// remaining-time estimate and the failure summary. Plain functions.

#include <QString>

#include <cstdint>
#include <optional>

// "Current Clip [i/n]: " + the output file, shortened to fit 63 characters.
QString ProgressText(int taskIndex, int taskCount, const QString& outputFile);

// The current file's percent, 0..100; none when the total is not known or the
// position lies before the start.
std::optional<int> CurrentPercent(int64_t position, int64_t total);
// The whole run's percent, 0..100, for the current file's percent of task
// `taskIndex` of `taskCount`.
int OverallPercent(int current, int taskIndex, int taskCount);
// The tray picture for a whole-run percent: 0..10.
int TrayImageIndex(int overall);
QString TrayHint(const QString& progressText, const QString& elapsed, const QString& remaining, int overall);
QString FinishedTrayHint();  // "100 % Processed"

// Remaining time from the elapsed time and the whole-run gauge; negative
// while the gauge is at 0 (undetermined); `previous` when nothing remains.
int64_t RemainingEstimate(int64_t elapsed, int gaugeValue, int gaugeMax, int64_t previous);
// "??:??:??" for a negative estimate, else hh:mm:ss.
QString RemainingText(int64_t remaining);

// The line put at the top of the log after a run with failures.
QString FailureSummary(int failures);
