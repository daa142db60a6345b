#include <QRect>

#include <algorithm>
#include <new>

#include "layers/FastFX_Oxbrel.h"
#include "platform/gfx/ParallelFor.h"
#include "layers/ImageLayerCache.h"
#include "layers/ImageLayerGeometry.h"
#include "layers/ImageLayerTiles.h"
#include "layers/KeyframeRule.h"
#include "layers/Layers.h"
#include "platform/gfx/FastBMPOps.h"
#include "platform/gfx/PictureLoader.h"

namespace layers {
void PictureCacheDeleter::operator()(PictureCache* c) const { delete c; }
}  // namespace layers

namespace {

using gfx::TFastBMP;
using layers::PictureCache;

constexpr int32_t kMinFrameDelay = 3;  // hundredths of a second
constexpr int kCopyGrainBytes = 256 * 1024;  // frame bytes per parallel copy task

PictureCache& cacheOf(TImageLayer& layer) {
  if (!layer.Cache) layer.Cache.reset(new PictureCache);
  return *layer.Cache;
}

void advanceAnimation(TImageLayer& layer, int64_t T) {
  if (!layer.Animated) return;
  const int64_t start = layer.Keys.empty() ? 0 : layer.Keys.front()->KeyTime;
  const auto frame = layers::AnimationFrame(T - start, layer.FrameDelay, layer.FrameCount, layer.KeepLooping);
  if (!frame || *frame == layer.CurrentFrame) return;
  layer.LoadFrame(*frame);  // a frame that cannot be read leaves the last one shown
  layer.CurrentFrame = *frame;
}

bool isBlendMode(int32_t mode) { return mode >= layers::bmLinearDodge && mode <= layers::bmDifference; }

// Src placed at (x, y) onto dst. The blend modes store their result into the
// source, so they get copies of the overlapping part.
void composePlaced(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int x, int y, int opacity, int mode,
                   PictureCache& cache) {
  if (!isBlendMode(mode)) {
    layers::DrawMasked(src, mask, dst, x, y, opacity);
    return;
  }
  const int x0 = std::max(0, -x), y0 = std::max(0, -y);
  const int x1 = std::min({src.Width, mask.Width, dst.Width - x});
  const int y1 = std::min({src.Height, mask.Height, dst.Height - y});
  if (x0 >= x1 || y0 >= y1) return;
  layers::EnsureSize(cache.ScratchPicture, x1 - x0, y1 - y0);
  layers::EnsureSize(cache.ScratchMask, x1 - x0, y1 - y0);
  gfx::CopyRect(src, x0, y0, cache.ScratchPicture, 0, 0, x1 - x0, y1 - y0);
  gfx::CopyRect(mask, x0, y0, cache.ScratchMask, 0, 0, x1 - x0, y1 - y0);
  layers::DrawMaskedBlend(cache.ScratchPicture, cache.ScratchMask, dst, x + x0, y + y0, opacity, mode);
}

// Runs draw(region, left, top) on a 24-bit copy of the part `area` of the
// frame and puts the result back; only that part is copied.
template <typename Fn>
void onFramePart(TFrameBitmap& frame, QRect area, PictureCache& cache, Fn draw) {
  area &= frame.rect();
  if (area.isEmpty()) return;
  layers::EnsureSize(cache.Region, area.width(), area.height());
  const int grain = std::max(1, kCopyGrainBytes / (area.width() * 4));
  const gfx::TFrameView view = gfx::ViewOf(frame);
  gfx::ParallelFor(area.height(), grain, [&](int32_t begin, int32_t end) {
    gfx::CopyFromFrame(view, area.x(), area.y(), cache.Region, begin, end);
  });
  draw(cache.Region, area.x(), area.y());
  gfx::ParallelFor(area.height(), grain, [&](int32_t begin, int32_t end) {
    gfx::CopyToFrame(cache.Region, view, area.x(), area.y(), begin, end);
  });
}

QRect toQRect(const TRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)); }

void drawTiled(TImageLayer& layer, TFrameBitmap& frame, const layers::TDrawnSize& size) {
  TMyIMAGE_LAYER& s = layer.State;
  PictureCache& cache = cacheOf(layer);
  const int W = frame.width(), H = frame.height();
  const int L = layers::TileSquareSide(W, H);
  if (s.RotationTotal != 0) {
    // The turned square of tiles, the frame's diagonal on a side, is read
    // from the one tile rather than made, and sampled again only when the
    // picture, its size, the gap, the frame size or the angle changed.
    const gfx::TFrameView view = gfx::ViewOf(frame);
    const double angle = -static_cast<double>(s.RotationTotal);
    const auto* kept = cache.KeptTurnedTiled(layer.Picture, size.Width, size.Height, s.TileGap, L, angle, view);
    if (!kept) {
      cache.DrawTurnedTiled(layer.Picture, layer.Mask, size.Width, size.Height, s.TileGap, L, angle, view, s.Opacity,
                            s.BlendMode);
    } else if (isBlendMode(s.BlendMode)) {
      layers::DrawMaskedBlendOntoFrame(*kept->Picture, *kept->Mask, view, s.Opacity, s.BlendMode);
    } else {
      layers::DrawMaskedOntoFrame(*kept->Picture, *kept->Mask, view, s.Opacity);
    }
  } else {
    // The square is centred on the frame and covers it; only the part under
    // the frame is made, its pattern starting where the square's does.
    const int left = W / 2 - L / 2, top = H / 2 - L / 2;
    const auto field = cache.Tiled(layer.Picture, layer.Mask, size.Width, size.Height, s.TileGap, W, H, -left, -top);
    onFramePart(frame, frame.rect(), cache, [&](TFastBMP& f, int, int) {
      composePlaced(*field.Picture, *field.Mask, f, 0, 0, s.Opacity, s.BlendMode, cache);
    });
  }
  s.HitRect = layers::kTiledHitRect;
}

void drawPlaced(TImageLayer& layer, TFrameBitmap& frame, const layers::TDrawnSize& size, int ox, int oy) {
  TMyIMAGE_LAYER& s = layer.State;
  PictureCache& cache = cacheOf(layer);
  const auto pic = cache.SizedPicture(layer.Picture, layer.Mask, size.Width, size.Height);
  const int pw = pic.Picture->Width, ph = pic.Picture->Height;
  if (s.RotationTotal != 0) {
    const layers::TTurnedPicture turned = layers::TurnPicture(ox, oy, pw, ph, s.RotationTotal);
    const TRect bounds = layers::TurnedBounds(turned.CornerX, turned.CornerY, pw, ph, s.RotationTotal);
    onFramePart(frame, toQRect(bounds), cache, [&](TFastBMP& f, int left, int top) {
      layers::DrawMaskedRotatedBlend(*pic.Picture, *pic.Mask, f, turned.CornerX - left, turned.CornerY - top,
                                     s.Opacity, -static_cast<double>(s.RotationTotal), false, s.BlendMode);
    });
    s.HitRect = turned.HitRect;
  } else {
    onFramePart(frame, QRect(ox, oy, pw, ph), cache, [&](TFastBMP& f, int left, int top) {
      composePlaced(*pic.Picture, *pic.Mask, f, ox - left, oy - top, s.Opacity, s.BlendMode, cache);
    });
    s.HitRect = {ox, oy, ox + pw, oy + ph};
  }
}

}  // namespace

bool TImageLayer::LoadFrame(int Index) {
  try {
    PictureCache& cache = cacheOf(*this);
    gfx::LoadedFrame frame;
    // Until a load has found the file animated, only its first image is read.
    const int index = Animated ? Index : 0;
    if (!cache.ReadFrame(FileName, index, frame)) return false;
    FrameCount = frame.FrameCount;
    FrameDelay = std::max(frame.FrameDelay, kMinFrameDelay);
    Animated = FrameCount >= 2;
    Picture = std::move(frame.Picture);
    Mask = std::move(frame.Mask);
    cache.PictureLoaded(Picture, index);
    return true;
  } catch (...) {
    return false;  // a damaged file on a worker thread costs a frame, not the run
  }
}

void TImageLayer::Draw(TFrameBitmap& Bitmap, bool IsOutput, int64_t T) {
  if (!layers::ApplyKeyframes(State, Keys, T) || State.Opacity <= 0) return;
  if (Bitmap.isNull() || Bitmap.depth() != 32) return;
  try {
    const int ox = layers::FrameOffset(Bitmap.width(), State.X);
    const int oy = layers::FrameOffset(Bitmap.height(), State.Y);
    advanceAnimation(*this, T);
    State.PictureWidth = Picture.Width;
    State.PictureHeight = Picture.Height;
    if (Picture.Empty() || Mask.Empty()) {
      State.HitRect = {ox, oy, ox, oy};
      return;
    }
    const layers::TDrawnSize size = layers::DrawnPictureSize(State, Picture.Width, Picture.Height, Bitmap.width());
    State.PictureWidth = size.Width;
    State.PictureHeight = size.Height;
    if (!gfx::PictureSizeAllowed(size.Width, size.Height)) return;
    if (State.Tile)
      drawTiled(*this, Bitmap, size);
    else
      drawPlaced(*this, Bitmap, size, ox, oy);
  } catch (const std::bad_alloc&) {
    // Out of memory for this picture: the frame goes out without it.
  }
}
