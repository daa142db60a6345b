/*
 * Lays out the lines of a text layer as a block and draws them straight, outlined, along arcs or
 * through a scroll window. The block is measured first, since alignment, the turning centre and
 * the window size all depend on it. Each line then gets its own origin, a sprite from the cache
 * and up to two copies, shadow first. Block sizes and the hit rectangle are written back to the
 * layer's state along the way. In scroll mode the window takes over both painting and hit
 * rectangle.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "layers/TextLayerModes.h"
#include "layers/TextLayerScroll.h"

namespace layers {

namespace {

constexpr double kDegree = 3.1415926 / 180;

struct Corner {
  double X = 0;
  double Y = 0;
};

// Without keys the scroll counts from time 0.
int64_t FirstKeyTime(const TTextLayer& layer) { return layer.Keys.empty() ? 0 : layer.Keys.front()->KeyTime; }

TRect BoundsOf(const std::array<Corner, 4>& corners) {
  double minX = corners[0].X, maxX = corners[0].X, minY = corners[0].Y, maxY = corners[0].Y;
  for (const Corner& c : corners) {
    minX = std::min(minX, c.X);
    maxX = std::max(maxX, c.X);
    minY = std::min(minY, c.Y);
    maxY = std::max(maxY, c.Y);
  }
  return {RoundInt(minX), RoundInt(minY), RoundInt(maxX), RoundInt(maxY)};
}

// The block's corners turned about its centre the way the hit rectangle has
// always been computed: whole-pixel distances and whole-degree angles.
Corner TurnCorner(Corner c, double cx, double cy, int32_t angle) {
  const double d = RoundInt(PointDistance(cx, cy, c.X, c.Y));
  const double alpha = RoundInt(VectorAngle(cx, cy, c.X, c.Y));
  // Sine gives x and cosine gives y, so angle 0 points straight down the screen. A corner there,
  // turned by 90, lands to the right of the centre, which is counterclockwise.
  return {RoundInt(std::sin((angle + alpha) * kDegree) * d) + cx, RoundInt(std::cos((angle + alpha) * kDegree) * d) + cy};
}

// A line origin turned counterclockwise by R degrees about the block centre.
void TurnOrigin(double& O, double& P, double cx, double cy, double R) {
  const double d = PointDistance(cx, cy, O, P);
  // The angle runs from the origin to the centre, not the other way. The centre is swung about the
  // origin to (nx, ny), and the origin is then shifted by the difference, so that the block's
  // centre stays where it was. For origin (0, 0), centre (10, 0) and R = 90, the swung centre is
  // (0, -10) and the origin moves to (10, 10).
  const double alpha = VectorAngle(O, P, cx, cy);
  const double nx = std::sin((R + alpha) * kDegree) * d + O;
  const double ny = std::cos((R + alpha) * kDegree) * d + P;
  O = cx - nx + O;
  P = P + (cy - ny);
}

CopyPaint FillPaint(TColor colour, int alpha) {
  CopyPaint p;
  p.FillColour = ColourOf(colour);
  p.FillAlpha = alpha;
  return p;
}

CopyPaint OutlinePaint(TColor outline, int outlineAlpha, TColor fill, int fillAlpha) {
  CopyPaint p;
  p.OutlineColour = ColourOf(outline);
  p.OutlineAlpha = outlineAlpha;
  p.FillColour = ColourOf(fill);
  p.FillAlpha = fillAlpha;
  return p;
}

int32_t ClampedSum(int64_t a, int64_t b) {
  // Added in 64 bits, because a saturated position plus or minus a radius would overflow an int.
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

}  // namespace

void DrawGeneralOrScrolling(TextDrawContext& ctx) {
  TMyTEXT_LAYER& s = ctx.State();
  const QStringList& lines = ctx.Layer.Lines;
  const int N = ctx.LineCount();
  const double W = ctx.Frame.width();
  const double H = ctx.Frame.height();
  gfx::TextRenderer& r = ctx.Renderer;
  const int opacity = s.Opacity;
  const int halfOpacity = RoundInt(opacity * 0.5);
  // X and Y are percentages of the frame: X = 50 on a width of 1920 gives 960.
  const double O0 = s.X / 100 * W;
  const double P0 = s.Y / 100 * H;

  // An empty first line is measured as one space.
  const QString first = lines[0].isEmpty() ? QStringLiteral(" ") : lines[0];
  const double TH = r.TextHeight(first);
  double BW = r.TextWidth(first);
  for (int j = 1; j < N; ++j) BW = std::max(BW, r.TextWidth(lines[j]));
  const double LS = ctx.LineSpacing;
  const double LH = TH + LS;
  // There is one gap fewer than there are lines: three lines of 40 with a spacing of 10 make 140,
  // while LH is 50.
  const double BH = N * TH + (N - 1) * LS;
  s.BlockWidth = RoundInt(BW);
  s.BlockHeight = RoundInt(BH);
  s.LineHeight = RoundInt(TH);
  const std::array<Corner, 4> corners{
      {{O0, P0 - TH}, {O0 + BW, P0 - TH}, {O0 + BW, P0 - TH + BH}, {O0, P0 - TH + BH}}};

  const int32_t angle = static_cast<int32_t>(s.RotationTotal);
  const bool turned = s.RotationTotal > 0;
  const double cx = O0 + BW / 2;
  const double cy = P0 - TH + BH / 2;
  // Text along arcs cannot scroll (the window takes straight lines only),
  // and outlined text is drawn straight: then the block turns and measures
  // as straight text does.
  const bool arc = s.ArcText && !s.Scrolling && !s.Stroke;
  const int pen = OutlinePen(s);
  const int sh = s.ShadowOffset;

  std::optional<ScrollWindow> window;
  // Constructing the window clears its buffers and sets the hit rectangle, so it has to happen
  // before the first DrawLine.
  if (s.Scrolling) window.emplace(ctx, TH, BW, FirstKeyTime(ctx.Layer));

  double O = O0;
  double P = P0;
  for (int j = 0; j < N; ++j) {
    double a = 0;
    if (!s.AlignLeft) a = AlignmentOffset(s, BW, r.TextWidth(lines[j]));
    O += a;
    // The sprite turns the glyphs about the line's own origin; this moves the origin itself, so
    // the lines turn together as one block. Arc lines get their turn through the sprite key
    // instead.
    if (turned && !arc && !s.Scrolling) TurnOrigin(O, P, cx, cy, static_cast<double>(s.RotationTotal));

    QPoint pixel;
    if (s.Stroke && !s.Scrolling) {
      const LineSprite& sprite = StraightLineSprite(ctx, j, O, P, angle, pen, ctx.Frame.rect(), pixel);
      // The shadow reuses the line's sprite at a shifted pixel and is painted first, so that the
      // text covers it.
      if (s.Shadow) {
        PaintOntoFrame(ctx.Frame, sprite, ShadowPixel(pixel, sh),
                       OutlinePaint(s.ShadowColor, halfOpacity, s.ShadowColor, s.FillInterior ? halfOpacity : 0));
      }
      PaintOntoFrame(ctx.Frame, sprite, pixel, OutlinePaint(s.Color, opacity, s.FillColor, s.FillInterior ? opacity : 0));
    } else if (s.Scrolling) {
      window->DrawLine(j, a);
    } else if (arc) {
      const LineSprite& sprite =
          ArcLineSprite(ctx, j, O, P, j * LH, turned ? s.RotationTotal : 0, ctx.Frame.rect(), pixel);
      if (s.Shadow) PaintOntoFrame(ctx.Frame, sprite, ShadowPixel(pixel, sh), FillPaint(s.ShadowColor, halfOpacity));
      PaintOntoFrame(ctx.Frame, sprite, pixel, FillPaint(s.Color, opacity));
      // The box spans the radii on both sides of the anchor and takes no account of the turn.
      s.HitRect = {ClampedSum(RoundInt(O), -int64_t{s.ArcRadiusX}), ClampedSum(RoundInt(P), -int64_t{s.ArcRadiusY}),
                   ClampedSum(RoundInt(O), s.ArcRadiusX), ClampedSum(RoundInt(P), s.ArcRadiusY)};
      continue;  // every arc line keeps the same anchor
    } else {
      const LineSprite& sprite = StraightLineSprite(ctx, j, O, P, angle, 0, ctx.Frame.rect(), pixel);
      if (s.Shadow) PaintOntoFrame(ctx.Frame, sprite, ShadowPixel(pixel, sh), FillPaint(s.ShadowColor, halfOpacity));
      PaintOntoFrame(ctx.Frame, sprite, pixel, FillPaint(s.Color, opacity));
    }
    // TurnOrigin and the alignment offset have changed O and P, so the next line starts again from
    // the upright position.
    O = O0;
    P = P0 + (j + 1) * LH;
  }

  if (s.Scrolling) {
    // The lines so far exist only in the window's buffers; this call puts them on the frame.
    window->Finish();
    return;
  }
  if (arc) return;
  if (!turned) {
    s.HitRect = BoundsOf(corners);
    return;
  }
  std::array<Corner, 4> turnedCorners;
  for (size_t i = 0; i < corners.size(); ++i) turnedCorners[i] = TurnCorner(corners[i], cx, cy, angle);
  s.HitRect = BoundsOf(turnedCorners);
}

}  // namespace layers
