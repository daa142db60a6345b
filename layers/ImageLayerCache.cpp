/*
 * Keeps split frames, resized pictures and tilings between draws and hands them back while their
 * keys match. The keys rest on a content number taken from one running serial, so what was made
 * from an earlier file cannot match a later one. A caller reads a frame, puts it in its picture
 * and then reports it through PictureLoaded; without that step contentOf takes the picture for an
 * outside one. The tilings are built from SizedPicture's result. Returned pointers lead to the
 * cache's own storage or the caller's bitmaps, so they hold only until a later call rebuilds or
 * drops that entry.
 */
#include "layers/ImageLayerCache.h"

#include <QFileInfo>

#include "layers/ImageLayerTiles.h"
#include "platform/gfx/FastBMPOps.h"

namespace layers {
namespace {

// Memory the split frames and the sized pictures may each take; beyond it
// frames are made again when shown.
constexpr size_t kFrameBudget = size_t(256) << 20;
constexpr size_t kSizedBudget = size_t(256) << 20;

// The cast comes first so that the product is formed in size_t and not in int.
size_t bytesOf(const gfx::TFastBMP& b) { return size_t(b.RowBytes()) * b.Height; }

}  // namespace

// At an unchanged size the old pixels stay, so whoever fills the bitmap has to overwrite all of
// it.
void EnsureSize(gfx::TFastBMP& bmp, int w, int h) {
  if (bmp.Width != w || bmp.Height != h) bmp.SetSize(w, h);
}

gfx::PictureFile* PictureCache::open(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) return nullptr;
  const qint64 size = info.size();
  const QDateTime time = info.lastModified();
  // A null file_ also leads to a new opening. That is the state after a failed one, and after a
  // still picture, whose file_ ReadFrame drops.
  if (!file_ || path != filePath_ || size != fileSize_ || time != fileTime_) {
    file_ = gfx::PictureFile::Open(path);
    filePath_ = path;
    fileSize_ = size;
    fileTime_ = time;
    // Sized pictures and tilings carry this number in their keys and so miss by themselves. The
    // split frames are keyed by index alone and have to be cleared here.
    ++serial_;
    frames_.clear();
    frameBytes_ = 0;
  }
  return file_.get();
}

bool PictureCache::ReadFrame(const QString& path, int index, gfx::LoadedFrame& out) {
  gfx::PictureFile* file = open(path);
  if (!file) return false;
  if (const auto hit = frames_.find(index); hit != frames_.end()) {
    out = hit->second;
    return true;
  }
  if (!gfx::ReadFrame(*file, index, out)) return false;
  if (file->FrameCount() <= 1) {
    file_.reset();  // a still picture is read once; its decoded copy need not stay
    return true;
  }
  // Frames are not evicted: once the next one would pass the budget it is simply not kept. With
  // rows of 3000 bytes, a 1000 x 1000 frame and its mask take 6,000,000 bytes, so 44 of them fit
  // in 268,435,456.
  const size_t bytes = bytesOf(out.Picture) + bytesOf(out.Mask);
  if (frameBytes_ + bytes <= kFrameBudget) {
    frames_.emplace(index, out);
    frameBytes_ += bytes;
  }
  return true;
}

void PictureCache::PictureLoaded(const gfx::TFastBMP& picture, int index) {
  loaded_ = {serial_, index};
  loadedBits_ = picture.Bits;
  loadedW_ = picture.Width;
  loadedH_ = picture.Height;
}

PictureCache::Content PictureCache::contentOf(const gfx::TFastBMP& picture) {
  // Address and size stand for the content; the pixels are not compared.
  if (picture.Bits == loadedBits_ && picture.Width == loadedW_ && picture.Height == loadedH_) return loaded_;
  // Set from outside (the bitmaps the layer was made with): known by its memory.
  if (picture.Bits != outsideBits_) {
    // Only the latest outside address is remembered, so going back to an earlier bitmap gives it a
    // new number and its sized entries no longer match.
    outsideBits_ = picture.Bits;
    outside_ = {++serial_, -1};
  }
  return outside_;
}

PictureCache::Sized PictureCache::SizedPicture(const gfx::TFastBMP& picture, const gfx::TFastBMP& mask, int w,
                                               int h) {
  if (w == picture.Width && h == picture.Height && w == mask.Width && h == mask.Height) return {&picture, &mask};
  const Content content = contentOf(picture);
  for (auto it = sized_.begin(); it != sized_.end(); ++it) {
    if (it->content == content && it->w == w && it->h == h) {
      // Splicing relinks the list node without copying its bitmaps, so pointers into the entry
      // stay good.
      sized_.splice(sized_.begin(), sized_, it);
      return {&sized_.front().picture, &sized_.front().mask};
    }
  }
  SizedEntry entry{content, w, h, gfx::TFastBMP(w, h), gfx::TFastBMP(w, h)};
  gfx::SmoothResize(picture, entry.picture);
  gfx::SmoothResize(mask, entry.mask);
  sized_.push_front(std::move(entry));
  // Counts from the newest entry and drops the one that passes the budget with all older ones.
  // Entries of 120, 100 and 60 MiB add up to 280, so the third goes. The front entry stays even
  // when it is too large alone, because the result points into it.
  size_t total = 0;
  for (auto it = sized_.begin(); it != sized_.end(); ++it) {
    total += bytesOf(it->picture) + bytesOf(it->mask);
    if (total > kSizedBudget && it != sized_.begin()) {
      sized_.erase(it, sized_.end());
      break;
    }
  }
  return {&sized_.front().picture, &sized_.front().mask};
}

PictureCache::Sized PictureCache::Tiled(const gfx::TFastBMP& picture, const gfx::TFastBMP& mask, int drawnW,
                                        int drawnH, int gap, int w, int h, int phaseX, int phaseY) {
  const TileKey key{contentOf(picture), drawnW, drawnH, gap, w, h, phaseX, phaseY};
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

const PictureCache::Sized* PictureCache::KeptTurnedTiled(const gfx::TFastBMP& picture, int drawnW, int drawnH, int gap,
                                                          int side, double angle, const gfx::TFrameView& frame) {
  // Opacity and blend mode are left out of the key: the kept samples are composited anew with the
  // current values. The angle has to be exactly equal.
  const TurnedKey key{contentOf(picture), drawnW, drawnH, gap, frame.Width, frame.Height, side, angle};
  return turnedValid_ && key == turnedKey_ ? &turned_ : nullptr;
}

void PictureCache::DrawTurnedTiled(const gfx::TFastBMP& picture, const gfx::TFastBMP& mask, int drawnW, int drawnH,
                                   int gap, int side, double angle, const gfx::TFrameView& frame, int opacity,
                                   int mode) {
  const TurnedKey key{contentOf(picture), drawnW, drawnH, gap, frame.Width, frame.Height, side, angle};
  // Cleared before the bitmaps are touched, so that an exception during sampling cannot leave
  // half-made pixels under a key that still matches.
  turnedValid_ = false;
  const Sized tile = SizedPicture(picture, mask, drawnW, drawnH);
  RenderTurnedTilesOnto(*tile.Picture, *tile.Mask, gap, side, frame.Width / 2, frame.Height / 2, angle, true,
                        turnedPicture_, turnedMask_, frame, opacity, mode);
  turnedKey_ = key;
  turnedValid_ = true;
}

}  // namespace layers
