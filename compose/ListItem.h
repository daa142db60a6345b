#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

// One entry of FileList: a video file of the batch.
struct TList_item {
  uint8_t Marked = 0;  // 1 on the selected entry
  QImage Thumbnail;    // 78 x 58, 24 bits per pixel
  QString DisplayPath;
  QString FullPath;  // the entry's identity
  QString DurationText;
  QString FileSizeText;
  QString InputFormat;  // forced input format; always empty
  QString FrameRateText;
  QString VideoBitrateText;
  QString AudioBitrateText;
  int32_t VideoWidth = -1;
  int32_t VideoHeight = -1;
  int64_t Duration = -1;  // microseconds
};
