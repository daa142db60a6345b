#pragma once
// What a picture layer keeps between draws: the opened file (decoded GIF
// frames stay decoded), the picture at its drawn size, the tile pattern and
// the scratch bitmaps of the compositing. Each part is rebuilt only when
// what it was made from changes.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>

#include "layers/Layers.h"
#include "platform/gfx/PictureLoader.h"

namespace layers {

// Gives `bmp` the size w x h, keeping its memory when it already has it.
void EnsureSize(gfx::TFastBMP& bmp, int w, int h);

class PictureCache {
 public:
  // The opened file `path`, reopened when its name, size or time changed;
  // null when it cannot be read.
  gfx::PictureFile* File(const QString& path);

  // Picture and Mask changed: everything made from them is stale.
  void PictureChanged() { ++generation_; }

  struct Sized {
    const gfx::TFastBMP* Picture;
    const gfx::TFastBMP* Mask;
  };
  // The layer's picture and mask at w x h (themselves when that is their size).
  Sized SizedPicture(const gfx::TFastBMP& picture, const gfx::TFastBMP& mask, int w, int h);

  // The picture and mask at drawnW x drawnH repeated over a w x h area with
  // the gap, pattern coordinate (phaseX, phaseY) at the area's corner.
  Sized Tiled(const gfx::TFastBMP& picture, const gfx::TFastBMP& mask, int drawnW, int drawnH, int gap, int w, int h,
              int phaseX, int phaseY);

  gfx::TFastBMP Region;        // the part of the frame being drawn on
  gfx::TFastBMP ScratchPicture;  // blend modes write into their source
  gfx::TFastBMP ScratchMask;

 private:
  struct SourceKey {
    uint64_t generation = 0;
    const void* picture = nullptr;
    const void* mask = nullptr;
    int pw = 0, ph = 0, mw = 0, mh = 0;
    bool operator==(const SourceKey&) const = default;
  };
  SourceKey keyOf(const gfx::TFastBMP& picture, const gfx::TFastBMP& mask) const;

  std::unique_ptr<gfx::PictureFile> file_;
  QString filePath_;
  qint64 fileSize_ = -1;
  QDateTime fileTime_;

  uint64_t generation_ = 0;
  SourceKey sizedKey_;
  int sizedW_ = -1, sizedH_ = -1;
  gfx::TFastBMP sizedPicture_, sizedMask_;

  struct TileKey {
    SourceKey source;
    int drawnW = 0, drawnH = 0, gap = 0, w = 0, h = 0, phaseX = 0, phaseY = 0;
    bool operator==(const TileKey&) const = default;
  };
  TileKey tileKey_;
  bool tileValid_ = false;
  gfx::TFastBMP tiledPicture_, tiledMask_;
};

}  // namespace layers
