#pragma once
// Turns the player's decoded pictures into the bitmaps its hook paints on and
// its screen shows: 32 bits (RGB32) or 24 (BGR888), with the source's colour
// matrix and range, split over several cores. Bitmaps the screen has let go
// of are painted again instead of allocating one for each picture.

#include <QImage>

#include <vector>

#include "platform/media/AVOwners.h"

namespace media {

class PlayerPicture {
 public:
  explicit PlayerPicture(int bitsPerPixel) : bits_(bitsPerPixel == 24 ? 24 : 32) {}
  // A bitmap of the picture, held by the caller alone; null when it cannot
  // be converted.
  QImage Convert(const AVFrame& picture);
  // Takes back a bitmap Convert gave, to paint again once no copy of it is
  // left elsewhere (the screen's, a snapshot's).
  void Recycle(QImage bitmap);

 private:
  SwsContext* ConverterFor(const AVFrame& picture);
  QImage FreeBitmap(int width, int height);

  static constexpr size_t kKept = 3;  // shown, being shown, being drawn
  std::vector<QImage> kept_;

  int bits_;
  SwsPtr sws_;
  int width_ = 0, height_ = 0, format_ = -1, space_ = -1;
  bool fullRange_ = false;
};

}  // namespace media
