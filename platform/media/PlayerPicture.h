#pragma once
// Turns the player's decoded pictures into the bitmaps its hook paints on and
// its screen shows: 32 bits (RGB32) or 24 (BGR888), with the source's colour
// matrix and range, split over several cores.

#include <QImage>

#include "platform/media/AVOwners.h"

namespace media {

class PlayerPicture {
 public:
  explicit PlayerPicture(int bitsPerPixel) : bits_(bitsPerPixel == 24 ? 24 : 32) {}
  // A new bitmap of the picture; null when it cannot be converted.
  QImage Convert(const AVFrame& picture);

 private:
  SwsContext* ConverterFor(const AVFrame& picture);

  int bits_;
  SwsPtr sws_;
  int width_ = 0, height_ = 0, format_ = -1, space_ = -1;
  bool fullRange_ = false;
};

}  // namespace media
