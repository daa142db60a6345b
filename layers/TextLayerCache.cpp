#include "layers/TextLayerCache.h"

#include <cmath>
#include <numbers>

#include "platform/gfx/RecentFirst.h"
#include "platform/gfx/Rounding.h"
#include "platform/gfx/TextPath.h"

namespace layers {

namespace {
// Lines larger than this are rasterised only where they meet the target.
constexpr int64_t kMaxSpriteArea = 8 << 20;
// Moving text visits many phases; past this the sprites are made afresh.
constexpr size_t kMaxSprites = 512;
// Settings kept besides the current one, and the bytes their sprites may
// hold together; the current one's sprites are bounded by kMaxSprites only.
constexpr size_t kMaxVariants = 8;
constexpr int64_t kKeptSpriteBytes = 16 << 20;

int64_t BytesOf(const LineSprite& sprite) {
  return static_cast<int64_t>(sprite.Fill.Alpha.size() + sprite.Outline.Alpha.size());
}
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
  if (variants_.empty() || !(inputs == variants_.front().Inputs)) Select(inputs);
  renderer_.SetAngle(0);
  return renderer_;
}

void TextRenderCache::Select(const TextLayoutInputs& inputs) {
  const bool sameLines = !variants_.empty() && variants_.front().Inputs.Lines == inputs.Lines;
  if (!sameLines) {
    // Sprites and shapes are kept by line number and string.
    variants_.clear();
    renderer_.ForgetShapes();
  }
  if (variants_.empty() || !(inputs.Font == variants_.front().Inputs.Font)) renderer_.SetFont(inputs.Font);
  renderer_.SetSpacing(inputs.CharSpacing);
  renderer_.SetScale(inputs.ScaleX / 100.0, inputs.ScaleY / 100.0);
  Tile.Signature.clear();
  ++generation_;
  if (!gfx::BringToFront(variants_, [&](const Variant& v) { return v.Inputs == inputs; }))
    variants_.insert(variants_.begin(), Variant{inputs, {}, 0});
  Trim();
}

// Drops the least recently used settings beyond the count or the bytes.
void TextRenderCache::Trim() {
  int64_t kept = 0;
  size_t keep = 1;
  while (keep < variants_.size() && keep <= kMaxVariants && kept + variants_[keep].Bytes <= kKeptSpriteBytes) {
    kept += variants_[keep].Bytes;
    ++keep;
  }
  variants_.resize(keep);
}

const LineSprite& TextRenderCache::Sprite(const SpriteKey& key, QPoint origin, const QRect& target) {
  Variant& current = variants_.front();
  std::map<SpriteKey, LineSprite>& sprites = current.Sprites;
  auto it = sprites.find(key);
  if (it != sprites.end() &&
      (!it->second.Clipped || (it->second.ClipOrigin == origin && it->second.ClipTarget == target))) {
    return it->second;
  }
  if (it == sprites.end() && sprites.size() >= kMaxSprites) {
    sprites.clear();
    current.Bytes = 0;
  }
  if (it != sprites.end()) current.Bytes -= BytesOf(it->second);
  LineSprite sprite = Rasterise(key, origin, target);
  current.Bytes += BytesOf(sprite);
  return sprites.insert_or_assign(key, std::move(sprite)).first->second;
}

LineSprite TextRenderCache::Rasterise(const SpriteKey& key, QPoint origin, const QRect& target) {
  const QStringList& lines = variants_.front().Inputs.Lines;
  const QString& text = key.Line < lines.size() ? lines[key.Line] : QString();
  const double ox = key.PhaseX / 8.0;
  const double oy = key.PhaseY / 8.0;
  const int keptAngle = renderer_.Angle();
  QPainterPath path;
  if (key.Arc) {
    const double h = key.ArcInset / 8.0;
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
