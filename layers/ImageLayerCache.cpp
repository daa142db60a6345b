#include "layers/ImageLayerCache.h"

#include <QFileInfo>

#include "platform/gfx/FastBMPOps.h"

namespace layers {

void EnsureSize(gfx::TFastBMP& bmp, int w, int h) {
  if (bmp.Width != w || bmp.Height != h) bmp.SetSize(w, h);
}

gfx::PictureFile* PictureCache::File(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) return nullptr;
  const qint64 size = info.size();
  const QDateTime time = info.lastModified();
  if (!file_ || path != filePath_ || size != fileSize_ || time != fileTime_) {
    file_ = gfx::PictureFile::Open(path);
    filePath_ = path;
    fileSize_ = size;
    fileTime_ = time;
  }
  return file_.get();
}

PictureCache::SourceKey PictureCache::keyOf(const gfx::TFastBMP& picture, const gfx::TFastBMP& mask) const {
  return {generation_, picture.Bits, mask.Bits, picture.Width, picture.Height, mask.Width, mask.Height};
}

PictureCache::Sized PictureCache::SizedPicture(const gfx::TFastBMP& picture, const gfx::TFastBMP& mask, int w,
                                               int h) {
  if (w == picture.Width && h == picture.Height && w == mask.Width && h == mask.Height) return {&picture, &mask};
  const SourceKey key = keyOf(picture, mask);
  if (key != sizedKey_ || w != sizedW_ || h != sizedH_) {
    EnsureSize(sizedPicture_, w, h);
    EnsureSize(sizedMask_, w, h);
    gfx::SmoothResize(picture, sizedPicture_);
    gfx::SmoothResize(mask, sizedMask_);
    sizedKey_ = key;
    sizedW_ = w;
    sizedH_ = h;
  }
  return {&sizedPicture_, &sizedMask_};
}

PictureCache::Sized PictureCache::Tiled(const gfx::TFastBMP& picture, const gfx::TFastBMP& mask, int drawnW,
                                        int drawnH, int gap, int w, int h, int phaseX, int phaseY) {
  const TileKey key{keyOf(picture, mask), drawnW, drawnH, gap, w, h, phaseX, phaseY};
  if (!tileValid_ || key != tileKey_) {
    const Sized src = SizedPicture(picture, mask, drawnW, drawnH);
    EnsureSize(tiledPicture_, w, h);
    EnsureSize(tiledMask_, w, h);
    gfx::TileInto(*src.Picture, tiledPicture_, gap, phaseX, phaseY);
    gfx::TileInto(*src.Mask, tiledMask_, gap, phaseX, phaseY);
    tileKey_ = key;
    tileValid_ = true;
  }
  return {&tiledPicture_, &tiledMask_};
}

}  // namespace layers
