/*
 * Converts between positions, volumes and knob pixels for the preview, and names and saves
 * snapshots.
 */
#include "app/PreviewPlayer.h"

#include <algorithm>

#include "layers/KeyframeRule.h"

namespace preview {

int SeekKnobLeft(int64_t pts, int64_t duration) {
  if (duration <= 0) return kSeekKnobLeft;
  // Halfway gives 185 steps and left 630; the very end would give 815 and is held at 814.
  const int64_t left = int64_t(kSeekSteps) * std::clamp<int64_t>(pts, 0, duration) / duration + kSeekKnobLeft;
  return int(std::min<int64_t>(left, kSeekKnobRight));
}

int64_t SeekKnobTarget(int knobLeft, int64_t duration) {
  if (duration <= 0) return 0;
  // The step is rounded first: a duration of 3700000 makes it 10000, so left 630 asks for 1850000.
  return int64_t(knobLeft - kSeekKnobLeft) * layers::RoundHalfEven(double(duration) / kSeekSteps);
}

int MovedKnob(int left, int dx, int low, int high) {
  const int64_t moved = int64_t(left) + dx;
  return moved > low && moved < high ? int(moved) : left;
}

int VolumeForKnob(int knobLeft) { return (knobLeft - kVolumeKnobLeft) * kVolumeStep; }

QString SnapshotFileName(const QString& folder, const QString& displayPath, const QDateTime& when, bool jpeg) {
  // Without a '/' the index is -1 and the whole text is the name.
  QString base = displayPath.mid(displayPath.lastIndexOf(QLatin1Char('/')) + 1);
  const int dot = base.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) base.truncate(dot);
  const QString stamp = QLatin1Char('(') + when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) + QLatin1Char(')');
  return folder + base + stamp + QLatin1String(jpeg ? ".JPG" : ".BMP");
}

bool WriteSnapshot(const QImage& frame, const QString& fileName) {
  const QImage picture = frame.convertToFormat(QImage::Format_RGB888);
  // Matches the capital extension SnapshotFileName writes; the comparison is case-sensitive.
  if (fileName.endsWith(QLatin1String(".JPG"))) return picture.save(fileName, "JPG", 100);
  return picture.save(fileName, "BMP");
}

}  // namespace preview
