/*
 * Keeps rasterised text lines so that a repeated draw need not build their paths again. Prepare
 * compares the layout inputs with the last ones and drops what depends on them; Sprite then looks
 * a line up by key and calls Rasterise on a miss. Prepare has to come first, because a key holds
 * only a line's index, not its text or font.
 */
#include "layers/TextLayerCache.h"

#include <cmath>
#include <numbers>

#include "platform/gfx/Rounding.h"
#include "platform/gfx/TextPath.h"

namespace layers {

namespace {
// Lines larger than this are rasterised only where they meet the target.
constexpr int64_t kMaxSpriteArea = 8 << 20;
// Moving text visits many phases; past this the sprites are made afresh.
constexpr size_t kMaxSprites = 512;
}  // namespace

Placed PlaceCoordinate(double v) {
  // Far outside any bitmap all places are alike; this keeps the conversion defined.
  constexpr double kFar = 1 << 28;
  // Both tests are negated so that a value that is not a number fails the first one and becomes
  // -kFar.
  if (!(v > -kFar)) v = -kFar;
  if (!(v < kFar)) v = kFar;
  const double eighths = gfx::RoundHalfEvenValue(v * 8.0);
  const int64_t q = static_cast<int64_t>(eighths);
  // The shift rounds down for negative values too, so the phase stays in 0 to 7. 10.3 becomes 82
  // eighths, pixel 10 and phase 2; -0.3 becomes -2 eighths, pixel -1 and phase 6.
  return {static_cast<int>(q >> 3), static_cast<int>(q & 7)};
}

TextRenderCache::TextRenderCache(std::unique_ptr<gfx::TextEngine> engine)
    : engine_(std::move(engine)), renderer_(*engine_) {}

gfx::TextRenderer& TextRenderCache::Prepare(const TextLayoutInputs& inputs) {
  if (!prepared_ || !(inputs == inputs_)) {
    if (!prepared_ || !(inputs.Font == inputs_.Font)) engine_->SetFont(inputs.Font);
    inputs_ = inputs;
    prepared_ = true;
    renderer_.ForgetShapes();
    renderer_.SetSpacing(inputs.CharSpacing);
    renderer_.SetScale(inputs.ScaleX / 100.0, inputs.ScaleY / 100.0);
    sprites_.clear();
    Tile.Signature.clear();
  }
  renderer_.SetAngle(0);
  return renderer_;
}

const LineSprite& TextRenderCache::Sprite(const SpriteKey& key, QPoint origin, const QRect& target) {
  auto it = sprites_.find(key);
  // A clipped sprite holds just the part that met its target, so it serves only the same origin
  // and target. Otherwise the line is rasterised again and replaces the entry under the same key.
  if (it != sprites_.end() &&
      (!it->second.Clipped || (it->second.ClipOrigin == origin && it->second.ClipTarget == target))) {
    return it->second;
  }
  // This invalidates references returned earlier, so a caller must finish with one sprite before
  // it asks for the next.
  if (it == sprites_.end() && sprites_.size() >= kMaxSprites) sprites_.clear();
  LineSprite sprite = Rasterise(key, origin, target);
  return sprites_.insert_or_assign(key, std::move(sprite)).first->second;
}

LineSprite TextRenderCache::Rasterise(const SpriteKey& key, QPoint origin, const QRect& target) {
  const QString& text = key.Line < inputs_.Lines.size() ? inputs_.Lines[key.Line] : QString();
  const double ox = key.PhaseX / 8.0;
  const double oy = key.PhaseY / 8.0;
  const int keptAngle = renderer_.Angle();
  QPainterPath path;
  if (key.Arc) {
    const double h = key.ArcInset / 8.0;
    // The inset shrinks the ellipse on all sides: radius 100 with ArcInset 96, which is 12 pixels,
    // leaves 88.
    gfx::TArrayOfFixedPoint arc = gfx::ReversePoints(gfx::ArcPoints(ox - key.ArcRadiusX + h, oy - key.ArcRadiusY + h,
                                                                     ox + key.ArcRadiusX - h, oy + key.ArcRadiusY - h,
                                                                     key.ArcEnd, key.ArcStart));
    if (key.ArcTurn > 0) {
      arc = gfx::TurnPoints(arc, ox, oy, static_cast<double>(key.ArcTurn) * std::numbers::pi / 180.0);
    }
    path = renderer_.PathAlong(text, arc);
  } else {
    renderer_.SetAngle(key.Angle);
    path = renderer_.LinePath(text, ox, oy);
  }
  renderer_.SetAngle(keptAngle);

  LineSprite sprite;
  const double pen = key.PenWidth;
  QRect limit = gfx::CoverageBounds(path, pen);
  if (static_cast<int64_t>(limit.width()) * limit.height() > kMaxSpriteArea) {
    // The target is moved into the sprite's own coordinates: with the origin at x = 500, a target
    // starting at 0 starts at -500 here.
    limit = limit.intersected(target.translated(-origin));
    sprite.Clipped = true;
    sprite.ClipOrigin = origin;
    sprite.ClipTarget = target;
  }
  sprite.Fill = gfx::RasterisePath(path, 0, limit);
  if (key.PenWidth > 0) sprite.Outline = gfx::RasterisePath(path, pen, limit);
  return sprite;
}

}  // namespace layers
