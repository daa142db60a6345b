// Where each layer kind draws at a time: the state at that time (keyframes
// applied to a copy, so the layer itself is left as it is), measured the way
// Draw measures it, widened by what the rasterisers add around the shape.

#include <algorithm>
#include <cmath>

#include "layers/ImageLayerGeometry.h"
#include "layers/KeyframeRule.h"
#include "layers/Layers.h"
#include "layers/SignLayerOutline.h"
#include "layers/TextLayerCache.h"
#include "layers/TextLayerModes.h"
#include "platform/gfx/PointBuilders.h"

namespace {

constexpr TRect kNothing{0, 0, 0, 0};

int32_t clampedInt(double v) { return static_cast<int32_t>(std::clamp(v, -1e9, 1e9)); }

bool isEmpty(const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

// The pixels the box [x0, x1) x [y0, y1), widened by `margin`, touches on a
// W x H frame.
TRect clippedBox(double x0, double y0, double x1, double y1, double margin, int W, int H) {
  if (!(x0 <= x1) || !(y0 <= y1)) return kNothing;  // also NaN
  const TRect r{std::max(0, clampedInt(std::floor(x0 - margin))), std::max(0, clampedInt(std::floor(y0 - margin))),
                std::min(W, clampedInt(std::ceil(x1 + margin))), std::min(H, clampedInt(std::ceil(y1 + margin)))};
  return isEmpty(r) ? kNothing : r;
}

TRect unite(const TRect& a, const TRect& b) {
  if (isEmpty(a)) return b;
  if (isEmpty(b)) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

// Straight text in general mode: the block of lines from the first line's
// baseline (X, Y), turned about its centre, as DrawGeneralOrScrolling lays it.
TRect textBlockBounds(const TMyTEXT_LAYER& s, const QStringList& lines, gfx::TextRenderer& r, int lineSpacing,
                      int fontSize, int W, int H) {
  const QString first = lines[0].isEmpty() ? QStringLiteral(" ") : lines[0];
  const double TH = r.TextHeight(first);
  double BW = r.TextWidth(first);
  for (const QString& line : lines) BW = std::max(BW, r.TextWidth(line));
  const int N = static_cast<int>(lines.size());
  const double BH = std::max(N * TH + (N - 1) * double(lineSpacing), TH);
  const double O0 = s.X / 100 * W;
  const double P0 = s.Y / 100 * H;
  // Descenders, accents, italic overhang and the glyph scale reach past the
  // measured ascent and advance; the outline pen and antialiasing add theirs.
  const double scale = std::max(s.ScaleX, s.ScaleY) / 100.0;
  const double margin = 0.75 * std::max(TH, fontSize * std::clamp(scale, 0.01, 5.0)) + layers::OutlinePen(s) + 3;
  double x0 = O0, y0 = P0 - TH, x1 = O0 + std::max(BW, 0.0), y1 = P0 - TH + BH;
  if (s.RotationTotal > 0) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double reach = std::hypot(x1 - x0, y1 - y0) / 2;
    x0 = cx - reach, x1 = cx + reach, y0 = cy - reach, y1 = cy + reach;
  }
  const TRect text = clippedBox(x0, y0, x1, y1, margin, W, H);
  if (!s.Shadow) return text;
  const int64_t by = layers::DrawnShadowOffset(s.ShadowOffset);
  const TRect shadow = clippedBox(x0 + by, y0 + by, x1 + by, y1 + by, margin, W, H);
  return unite(text, shadow);
}

// Segment, curve and outline points, as TSignLayer::Draw turns and builds them.
gfx::TArrayOfFixedPoint signOutline(TMySign_LAYER& s, TShapeKind kind, bool hasKeys) {
  switch (kind) {
    case TShapeKind::Segment:
    case TShapeKind::Curve: {
      if (!s.Points.empty()) {
        const int64_t degrees = hasKeys ? s.RotationTotal : s.RotationTotal - s.RotationApplied;
        s.Points = layers::TurnedAbout(s.Points, gfx::FixedToDouble(s.Points[0].X),
                                       gfx::FixedToDouble(s.Points[0].Y), degrees);
      }
      if (kind == TShapeKind::Segment) return s.Points;
      // A curve lies inside the hull of its controls; the controls are kept
      // so a curve too short to build still has its box.
      gfx::TArrayOfFixedPoint all = s.Points;
      const gfx::TArrayOfFixedPoint curve = gfx::BuildCurve(s.Points);
      all.insert(all.end(), curve.begin(), curve.end());
      return all;
    }
    case TShapeKind::Rectangle:
      return layers::RectangleOutline(s.Points, s.RotationTotal, false);
    case TShapeKind::Circle: {
      gfx::TArrayOfFixedPoint all = layers::EllipseOutline(s.Points, s.RotationTotal);
      const gfx::TArrayOfFixedPoint box = layers::RectangleOutline(s.Points, s.RotationTotal, false);
      all.insert(all.end(), box.begin(), box.end());
      return all;
    }
    default:
      return {};
  }
}

}  // namespace

TRect TTextLayer::DrawnBounds(int64_t T, int W, int H) {
  using namespace layers;
  if (State.Tile || State.Scrolling || State.ArcText) return {0, 0, W, H};
  if (Lines.isEmpty() || W <= 0 || H <= 0) return kNothing;
  TMyTEXT_LAYER s = State;
  if (!ApplyKeyframes(s, Keys, T) || s.Opacity == 0) return kNothing;
  // Tile, scroll and arc are keyframed states too.
  if (s.Tile || s.Scrolling || s.ArcText) return {0, 0, W, H};
  TextLayoutInputs inputs;
  int lineSpacing = 0;
  if (!TextLayoutAt(s, Lines, W, H, inputs, lineSpacing)) return kNothing;
  if (!FontCache) FontCache.reset(new TextRenderCache(gfx::MakeQtTextEngine()));
  gfx::TextRenderer& renderer = FontCache->Prepare(inputs);
  return textBlockBounds(s, Lines, renderer, lineSpacing, inputs.Font.PixelSize, W, H);
}

TRect TImageLayer::DrawnBounds(int64_t T, int W, int H) {
  TMyIMAGE_LAYER s = State;
  if (W <= 0 || H <= 0 || !layers::ApplyKeyframes(s, Keys, T) || s.Opacity <= 0) return kNothing;
  if (s.Tile) return {0, 0, W, H};
  // Animation frames are composed on the picture's whole canvas, so the
  // frame shown now has the size of the one Draw will show.
  if (Picture.Empty() || Mask.Empty()) return kNothing;
  const layers::TDrawnSize size = layers::DrawnPictureSize(s, Picture.Width, Picture.Height, W);
  const int ox = layers::FrameOffset(W, s.X);
  const int oy = layers::FrameOffset(H, s.Y);
  if (s.RotationTotal == 0)
    return clippedBox(ox, oy, double(ox) + size.Width, double(oy) + size.Height, 0, W, H);
  const layers::TTurnedPicture turned = layers::TurnPicture(ox, oy, size.Width, size.Height, s.RotationTotal);
  const TRect b = layers::TurnedBounds(turned.CornerX, turned.CornerY, size.Width, size.Height, s.RotationTotal);
  // Draw composes inside the inclusive box b.
  return clippedBox(b.Left, b.Top, double(b.Right) + 1, double(b.Bottom) + 1, 0, W, H);
}

TRect TSignLayer::DrawnBounds(int64_t T, int W, int H) {
  if (W <= 0 || H <= 0) return kNothing;
  if (Drawing) return {0, 0, W, H};  // the border around the frame
  TMySign_LAYER s = State;
  if (!layers::ApplyKeyframes(s, Keys, T) || s.Opacity <= 0) return kNothing;
  const gfx::TArrayOfFixedPoint points = signOutline(s, ShapeKind, !Keys.empty());
  if (points.empty()) return kNothing;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const gfx::TFixedPoint& p : points) {
    const double x = gfx::FixedToDouble(p.X), y = gfx::FixedToDouble(p.Y);
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  // Mitered joins reach a few pen widths out; the arrow head its size past
  // the end; the handles of a selected shape their half-size.
  const double pen = std::clamp<double>(s.LineWidth, 0, 1e6);
  const double arrow = s.Arrow ? std::clamp<double>(s.ArrowSize, 0, 1e6) * 2 + 2 : 0;
  const double handles = Selected ? std::round(W / 320.0) + 8 : 0;
  return clippedBox(x0, y0, x1, y1, std::max({pen * 3 + arrow, handles}) + 3, W, H);
}

// Keyframes move a layer, a scrolling text moves with the time itself and an
// animated picture changes its frame; anything else draws the same throughout.
bool TTextLayer::DrawsAlike(int64_t, int64_t) { return Keys.empty() && !State.Scrolling; }

bool TImageLayer::DrawsAlike(int64_t, int64_t) { return Keys.empty() && !Animated; }

bool TSignLayer::DrawsAlike(int64_t, int64_t) { return Keys.empty(); }
