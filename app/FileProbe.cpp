/*
 * Turns one video file into a list entry or refuses it. ProbeVideoFile loads the file and decodes
 * a first picture as proof that it can be read, then gathers the texts and numbers and decodes
 * once more for the thumbnail. All steps share the caller's decoder, whose position moves on with
 * each DecodeFrame, so their order decides which picture is shown.
 */
#include "app/FileProbe.h"

#include <QPainter>

#include "app/DisplayPath.h"
#include "app/FileInfoFields.h"
#include "platform/media/FFDecoder.h"

namespace {

// Closes the decoder's file however the probe ends.
struct CloseOnExit {
  media::TFFDecoder& decoder;
  // Runs on each return of ProbeVideoFile, a failed LoadFile included.
  ~CloseOnExit() { decoder.CloseFile(); }
};

void ReadFacts(const media::TFFDecoder& decoder, TList_item& item) {
  const QString info = decoder.FileInfoText();
  item.DurationText = DurationText(info);
  item.FileSizeText = FileSizeText(info);
  const media::TVideoStreamInfo video = decoder.GetVideoStreamInfo();
  const media::TAudioStreamInfo audio = decoder.GetAudioStreamInfo();
  item.VideoWidth = video.Width;
  item.VideoHeight = video.Height;
  item.Duration = decoder.GetFileInfo().Duration;
  item.VideoBitrateText = VideoBitrateText(OverallBitrateText(info), video.BitRate);
  item.AudioBitrateText = AudioBitrateText(audio.BitRate);
  item.FrameRateText = FrameRateText(video.FrameRateNum, video.FrameRateDen);
}

QImage SecondPictureThumbnail(media::TFFDecoder& decoder) {
  // ProbeVideoFile has already decoded one picture, so this call asks for the second. A failure
  // here gives a null thumbnail but does not refuse the file.
  if (!decoder.DecodeFrame()) return {};
  decoder.SetOutputBitsPixel(32);
  QImage picture;
  // Scaled by the decoder: a full-size copy of a 1080p picture would be
  // most of a probe's memory, and several probes run side by side.
  if (!decoder.CopyFrameToBitmap(picture, QSize(kThumbnailWidth, kThumbnailHeight))) return {};
  return MakeThumbnail(picture);
}

}  // namespace

QImage MakeThumbnail(const QImage& picture) {
  QImage thumb(kThumbnailWidth, kThumbnailHeight, QImage::Format_RGB888);
  thumb.fill(Qt::black);
  if (picture.isNull()) return thumb;
  QSize fitted = picture.size();
  // 1920 x 1080 becomes 78 x 43 and is drawn at 0, 7. A 4000 x 10 strip would scale to height 0,
  // which expandedTo lifts to 1.
  if (fitted.width() > kThumbnailWidth || fitted.height() > kThumbnailHeight)
    fitted = fitted.scaled(kThumbnailWidth, kThumbnailHeight, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  const QImage scaled = fitted == picture.size()
                            ? picture
                            : picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter p(&thumb);
  p.drawImage((kThumbnailWidth - fitted.width()) / 2, (kThumbnailHeight - fitted.height()) / 2, scaled);
  return thumb;
}

std::optional<TList_item> ProbeVideoFile(media::TFFDecoder& decoder, const QString& name) {
  CloseOnExit closer{decoder};
  if (!decoder.LoadFile(name)) return std::nullopt;
  if (!decoder.DecodeFrame()) return std::nullopt;
  if (LastsOneFrame(decoder.FileInfoText())) return std::nullopt;

  TList_item item;
  item.Marked = 0;
  item.FullPath = name;
  item.InputFormat = decoder.ForcedFormat();
  item.DisplayPath = ShortenDisplayPath(name);
  ReadFacts(decoder, item);
  item.Thumbnail = SecondPictureThumbnail(decoder);
  return item;
}
