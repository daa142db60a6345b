#pragma once
// The arithmetic of the main window's preview area: the seek bar maps 370
// knob steps (lefts 445..814) onto the duration, the volume knob (lefts
// 772..812) gives six volume steps a pixel, and snapshots are named after
// the file with the time they were taken.

#include <QDateTime>
#include <QImage>
#include <QString>

#include <cstdint>

namespace preview {

inline constexpr int kSeekKnobLeft = 445;   // position 0
inline constexpr int kSeekKnobRight = 814;
inline constexpr int kSeekFillLeft = 446;
inline constexpr int kSeekSteps = 370;
inline constexpr int kVolumeKnobLeft = 772;  // volume 0
inline constexpr int kVolumeKnobStart = 812;
inline constexpr int kVolumeStep = 6;

// Knob left for a position; at its start when the duration is 0 or less.
int SeekKnobLeft(int64_t pts, int64_t duration);
// The position a knob left asks for: (left - 445) x round(duration / 370);
// 0 when the duration is 0 or less.
int64_t SeekKnobTarget(int knobLeft, int64_t duration);
// A knob moved by `dx` from `left`, or left where it is when that leaves
// the open range (low, high).
int MovedKnob(int left, int dx, int low, int high);
int VolumeForKnob(int knobLeft);

// folder (ending with '/') + the file-name part of `displayPath` without its
// extension + "(YYYY-MM-DD HH.MM.SS)" + ".JPG" or ".BMP".
QString SnapshotFileName(const QString& folder, const QString& displayPath, const QDateTime& when, bool jpeg);
// Writes `frame` as 24-bit JPEG (quality 100) or BMP, by the name's extension.
bool WriteSnapshot(const QImage& frame, const QString& fileName);

}  // namespace preview
