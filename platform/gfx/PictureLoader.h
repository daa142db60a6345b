#pragma once
// Reads picture files (PNG, JPEG, BMP, GIF with all its frames, JPEG 2000 and
// whatever Qt's image plugins read) as straight-alpha frames on the full
// canvas. Nothing here throws: every failure is a null result.

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

#include "platform/gfx/FastBMP.h"

namespace gfx {

// Larger pictures are refused rather than decoded.
constexpr int64_t kMaxPicturePixels = 100'000'000;

// An opened picture file. Still pictures have one frame.
class PictureFile {
 public:
  // Null when the file is missing, unreadable, no picture we know, damaged,
  // or larger than kMaxPicturePixels.
  static std::unique_ptr<PictureFile> Open(const QString& path);

  virtual ~PictureFile() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int FrameCount() const = 0;
  // Delay of frame `index` in hundredths of a second, as stored (0 when none).
  virtual int FrameDelay(int index) const = 0;
  // Frame `index` composed on the full canvas with the disposal of the frames
  // before it, QImage::Format_ARGB32 (straight alpha). Null when the frame
  // does not exist or cannot be decoded.
  virtual QImage Frame(int index) = 0;
  // Frame `index` split as SplitAlpha does, straight from the decoder's own
  // picture where it can: no copy of the canvas is made on the way.
  virtual bool SplitFrame(int index, TFastBMP& picture, TFastBMP& mask);
};

// Colour flattened onto white, and alpha as grey levels (255 opaque).
void SplitAlpha(const QImage& image, TFastBMP& picture, TFastBMP& mask);

struct LoadedFrame {
  TFastBMP Picture;
  TFastBMP Mask;
  int FrameCount = 0;
  int FrameDelay = 0;  // hundredths of a second, as stored
};

// Frame `index` of an opened file, split into colour and mask.
bool ReadFrame(PictureFile& file, int index, LoadedFrame& out);
// Opens `path` and reads frame `index`.
bool LoadPictureFrame(const QString& path, int index, LoadedFrame& out);

// True when width x height pixels are within the cap.
bool PictureSizeAllowed(int64_t width, int64_t height);

}  // namespace gfx
