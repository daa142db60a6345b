#include <algorithm>
#include <cmath>

#include "layers/TextLayerModes.h"
#include "platform/gfx/Rounding.h"

namespace layers {

int RoundInt(double v) {
  // A place that is not a number lies off every bitmap.
  if (std::isnan(v)) return INT32_MIN;
  return gfx::RoundHalfEvenInt32(v);
}

int32_t DrawnArcRadius(int32_t r) { return std::clamp(r, -16384, 16384); }

int32_t DrawnShadowOffset(int32_t offset) {
  constexpr int32_t kFar = 1 << 20;
  return std::clamp(offset, -kFar, kFar);
}

QPoint ShadowPixel(QPoint pixel, int32_t offset) {
  const int64_t by = DrawnShadowOffset(offset);
  // The sum is formed in 64 bits, so a pixel already saturated at the end of the int range cannot
  // wrap to the other side.
  const auto shift = [by](int v) { return static_cast<int>(std::clamp<int64_t>(v + by, INT32_MIN, INT32_MAX)); };
  return {shift(pixel.x()), shift(pixel.y())};
}

const LineSprite& ArcLineSprite(TextDrawContext& ctx, int line, double O, double P, double inset, int64_t turn,
                                const QRect& target, QPoint& pixel) {
  const TMyTEXT_LAYER& s = ctx.State();
  const Placed px = PlaceCoordinate(O);
  const Placed py = PlaceCoordinate(P);
  SpriteKey key;
  key.Line = line;
  key.PhaseX = px.Phase;
  key.PhaseY = py.Phase;
  key.Arc = true;
  // Kept in eighths like the phases, so insets that differ by less share one sprite: 12.5 pixels
  // become 100.
  key.ArcInset = RoundInt(inset * 8);
  key.ArcRadiusX = DrawnArcRadius(s.ArcRadiusX);
  key.ArcRadiusY = DrawnArcRadius(s.ArcRadiusY);
  key.ArcStart = s.ArcStartAngle;
  key.ArcEnd = s.ArcEndAngle;
  // Whole turns are dropped so that equal pictures get equal keys: 450 becomes 90. Zero and
  // negative turns count as no turn.
  key.ArcTurn = turn > 0 ? turn % 360 : 0;
  pixel = QPoint(px.Pixel, py.Pixel);
  return ctx.Cache.Sprite(key, pixel, target);
}

// A width of 0 gives pen 0 even with Stroke on, and Rasterise then makes no outline.
int OutlinePen(const TMyTEXT_LAYER& s) { return s.Stroke ? std::clamp(s.StrokeWidth, 0, 1000) : 0; }

SpriteKey StraightLineKey(int line, double x, double y, int angle, int penWidth, QPoint& pixel) {
  const Placed px = PlaceCoordinate(x);
  const Placed py = PlaceCoordinate(y);
  SpriteKey key;
  key.Line = line;
  key.PhaseX = px.Phase;
  key.PhaseY = py.Phase;
  key.Angle = ((angle % 360) + 360) % 360;
  key.PenWidth = penWidth;
  pixel = QPoint(px.Pixel, py.Pixel);
  return key;
}

const LineSprite& StraightLineSprite(TextDrawContext& ctx, int line, double x, double y, int angle, int penWidth,
                                     const QRect& target, QPoint& pixel) {
  return ctx.Cache.Sprite(StraightLineKey(line, x, y, angle, penWidth, pixel), pixel, target);
}

void PaintOntoFrame(QImage& frame, const LineSprite& sprite, QPoint pixel, const CopyPaint& paint) {
  // The order matters: the outline goes over the fill and covers its edge. A part with alpha 0 or
  // an empty coverage changes nothing.
  BlendOntoFrame(frame, sprite.Fill, pixel.x(), pixel.y(), paint.FillColour, paint.FillAlpha);
  BlendOntoFrame(frame, sprite.Outline, pixel.x(), pixel.y(), paint.OutlineColour, paint.OutlineAlpha);
}

void PaintOntoBuffers(QImage& colour, QImage& mask, const LineSprite& sprite, QPoint pixel, const CopyPaint& paint,
                      const QRect& clip) {
  // Each buffer takes the fill, then the outline; the two buffers are apart.
  BlendOntoBuffers(colour, mask, sprite.Fill, pixel.x(), pixel.y(), paint.FillColour, paint.FillAlpha,
                   paint.MaskFillAlpha, clip);
  BlendOntoBuffers(colour, mask, sprite.Outline, pixel.x(), pixel.y(), paint.OutlineColour, paint.OutlineAlpha,
                   paint.MaskOutlineAlpha, clip);
}

}  // namespace layers
