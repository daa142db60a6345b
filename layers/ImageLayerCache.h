#pragma once
// What a picture layer keeps between draws: the opened file (decoded GIF
// frames stay decoded), the frames already split into colour and mask, the
// picture at its drawn size per (frame, width, height), the tile pattern, the
// turned tile pattern as sampled for the frame and the scratch bitmaps of the
// compositing. Each part is rebuilt only when what it was made from changes.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <list>
#include <map>
#include <memory>

#include "layers/Layers.h"
#include "platform/gfx/FastBMPOps.h"
#include "platform/gfx/PictureLoader.h"

namespace layers {

// Gives `bmp` the size w x h, keeping its memory when it already has it.
void EnsureSize(gfx::TFastBMP& bmp, int w, int h);

class PictureCache {
 public:
  // Frame `index` of the file `path`, split; false when it cannot be read.
  // The file is reopened when its name, size or time changed.
  bool ReadFrame(const QString& path, int index, gfx::LoadedFrame& out);

  // Picture now holds frame `index` of the file read last.
  void PictureLoaded(const gfx::TFastBMP& picture, int index);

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

  // The picture and mask at drawnW x drawnH tiled over a side x side square
  // centred on the frame and turned by `angle` about the frame point
  // (width div 2, height div 2), sampled for every frame pixel
  // (RenderTurnedTiles): kept from an earlier DrawTurnedTiled with the same
  // inputs and frame size, else null. The mask goes with its picture.
  const Sized* KeptTurnedTiled(const gfx::TFastBMP& picture, int drawnW, int drawnH, int gap, int side, double angle,
                               const gfx::TFrameView& frame);
  // Samples that tiling, composites it onto the frame as it goes
  // (RenderTurnedTilesOnto) and keeps it.
  void DrawTurnedTiled(const gfx::TFastBMP& picture, const gfx::TFastBMP& mask, int drawnW, int drawnH, int gap,
                       int side, double angle, const gfx::TFrameView& frame, int opacity, int mode);

  gfx::TFastBMP Region;          // the part of the frame being drawn on
  gfx::TFastBMP ScratchPicture;  // blend modes write into their source
  gfx::TFastBMP ScratchMask;

 private:
  // What a picture shows: frame `frame` of the file opened `file`-th, or a
  // picture set from outside (frame -1, a number of its own).
  struct Content {
    uint64_t file = 0;
    int frame = -1;
    auto operator<=>(const Content&) const = default;
  };
  Content contentOf(const gfx::TFastBMP& picture);
  gfx::PictureFile* open(const QString& path);

  std::unique_ptr<gfx::PictureFile> file_;
  QString filePath_;
  qint64 fileSize_ = -1;
  QDateTime fileTime_;
  uint64_t serial_ = 0;  // numbers opened files and outside pictures alike

  // Split frames of the open file, while they fit the budget.
  std::map<int, gfx::LoadedFrame> frames_;
  size_t frameBytes_ = 0;

  // What Picture holds, as PictureLoaded recorded it.
  Content loaded_;
  const void* loadedBits_ = nullptr;
  int loadedW_ = 0, loadedH_ = 0;
  const void* outsideBits_ = nullptr;
  Content outside_;

  // Sized pictures, most recently used first, while they fit the budget.
  struct SizedEntry {
    Content content;
    int w, h;
    gfx::TFastBMP picture, mask;
  };
  std::list<SizedEntry> sized_;

  struct TileKey {
    Content content;
    int drawnW = 0, drawnH = 0, gap = 0, w = 0, h = 0, phaseX = 0, phaseY = 0;
    bool operator==(const TileKey&) const = default;
  };
  TileKey tileKey_;
  bool tileValid_ = false;
  gfx::TFastBMP tiledPicture_, tiledMask_;

  struct TurnedKey {
    Content content;
    int drawnW = 0, drawnH = 0, gap = 0, w = 0, h = 0, side = 0;
    double angle = 0;
    bool operator==(const TurnedKey&) const = default;
  };
  TurnedKey turnedKey_;
  bool turnedValid_ = false;
  gfx::TFastBMP turnedPicture_, turnedMask_;
  Sized turned_{&turnedPicture_, &turnedMask_};
};

}  // namespace layers
