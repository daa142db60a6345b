#include "app/RunProgress.h"

#include <algorithm>

#include "app/DisplayPath.h"
#include "platform/ui/TimeText.h"
#include "layers/KeyframeRule.h"

using layers::RoundHalfEven;

namespace {
constexpr int kProgressTextLimit = 63;
}

QString ProgressText(int taskIndex, int taskCount, const QString& outputFile) {
  // Both numbers are filled in before the file name is appended, so a %1 in the name stays as it
  // is.
  const QString text = QStringLiteral("Current Clip [%1/%2]: ").arg(taskIndex + 1).arg(taskCount) + outputFile;
  return ShortenDisplayPath(text, kProgressTextLimit);
}

std::optional<int> CurrentPercent(int64_t position, int64_t total) {
  if (total <= 0) return std::nullopt;
  const int64_t p = RoundHalfEven(double(position) / double(total) * 100.0);
  if (p < 0) return std::nullopt;
  return static_cast<int>(std::min<int64_t>(p, 100));
}

int OverallPercent(int current, int taskIndex, int taskCount) {
  if (taskCount <= 0) return 0;
  const double n = taskCount;
  // At 40 percent of the second of four tasks this is 40 / 4 + 25 * 1 = 35.
  const int64_t t = RoundHalfEven(current / n + (100.0 / n) * taskIndex);
  return static_cast<int>(std::clamp<int64_t>(t, 0, 100));
}

// Integer division keeps the last picture for the end: 99 gives 9, 100 gives 10.
int TrayImageIndex(int overall) { return std::clamp(overall, 0, 100) / 10; }

QString TrayHint(const QString& progressText, const QString& elapsed, const QString& remaining, int overall) {
  return progressText + QLatin1Char('\n') + QStringLiteral("Elapsed time:") + elapsed + QLatin1Char('\n') +
         QStringLiteral("Remaining time:") + remaining + QLatin1Char('\n') +
         QStringLiteral("%1 % Processed").arg(overall);
}

QString FinishedTrayHint() { return QStringLiteral("100 % Processed"); }

int64_t RemainingEstimate(int64_t elapsed, int gaugeValue, int gaugeMax, int64_t previous) {
  const int d = gaugeMax - gaugeValue;
  if (d <= 0) return previous;
  if (gaugeValue <= 0) return -1;
  // A gauge at 25 of 100 after 60 seconds leaves 75 / 25 * 60 = 180 seconds.
  return RoundHalfEven(double(d) / gaugeValue * double(elapsed));
}

QString RemainingText(int64_t remaining) {
  return remaining < 0 ? QStringLiteral("??:??:??") : MicrosecondsToHMS(remaining);
}

QString FailureSummary(int failures) {
  if (failures == 1) return QStringLiteral("Please note: there is 1 file conversion failed.");
  return QStringLiteral("Please note: there are %1 files conversion failed.").arg(failures);
}
