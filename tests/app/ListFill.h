#pragma once
// Fills file-list entries for window tests by probing a file with the
// decoder, as adding a file to the list does.

#include <QFileInfo>

#include "app/ListItem.h"
#include "platform/media/FFDecoder.h"

namespace app_test {

inline bool ProbeListItem(const QString& path, TList_item& item) {
  media::TFFDecoder decoder;
  if (!decoder.LoadFile(path) || !decoder.DecodeFrame()) return false;
  const media::TVideoStreamInfo video = decoder.GetVideoStreamInfo();
  const media::TAudioStreamInfo audio = decoder.GetAudioStreamInfo();
  item = TList_item();
  item.FullPath = path;
  item.DisplayPath = QFileInfo(path).fileName();
  item.VideoWidth = video.Width;
  item.VideoHeight = video.Height;
  item.Duration = decoder.GetFileInfo().Duration;
  // The overall rate of the information text is the fall-back.
  const QString info = decoder.FileInfoText();
  const int label = info.indexOf(QLatin1String("bitrate: "));
  if (label >= 0) {
    const int start = label + 9;
    const int end = info.indexOf(QLatin1Char('\r'), start);
    item.VideoBitrateText = info.mid(start, end - start).chopped(4).trimmed();
  }
  if (video.BitRate > 1000 && video.BitRate < 5000000) item.VideoBitrateText = QString::number(video.BitRate / 1000);
  const QString audioRate = QString::number(audio.BitRate / 1000.0, 'g', 17);
  item.AudioBitrateText = audioRate.contains(QLatin1Char('-')) ? QStringLiteral("128") : audioRate;
  decoder.CloseFile();
  return true;
}

}  // namespace app_test
