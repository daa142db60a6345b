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

// The text block's measures in frame pixels; the first line's baseline
// origin is (O0, P0).
struct Block {
  double O0 = 0;
  double P0 = 0;
  double TH = 0;  // one line's height
  double BW = 0;
  double BH = 0;
  double LH = 0;  // baseline to baseline
  double cx = 0;  // the centre the block turns about
  double cy = 0;
};

// Measures the block and keeps its size in the layer's state.
Block MeasureBlock(TextDrawContext& ctx) {
  TMyTEXT_LAYER& s = ctx.State();
  const QStringList& lines = ctx.Layer.Lines;
  const int N = ctx.LineCount();
  const double W = ctx.Frame.width();
  const double H = ctx.Frame.height();
  gfx::TextRenderer& r = ctx.Renderer;
  Block b;
  b.O0 = s.X / 100 * W;
  b.P0 = s.Y / 100 * H;
  // An empty first line is measured as one space.
  const QString first = lines[0].isEmpty() ? QStringLiteral(" ") : lines[0];
  b.TH = r.TextHeight(first);
  b.BW = r.TextWidth(first);
  for (int j = 1; j < N; ++j) b.BW = std::max(b.BW, r.TextWidth(lines[j]));
  const double LS = ctx.LineSpacing;
  b.LH = b.TH + LS;
  b.BH = N * b.TH + (N - 1) * LS;
  s.BlockWidth = RoundInt(b.BW);
  s.BlockHeight = RoundInt(b.BH);
  s.LineHeight = RoundInt(b.TH);
  b.cx = b.O0 + b.BW / 2;
  b.cy = b.P0 - b.TH + b.BH / 2;
  return b;
}

// What every line of one draw shares.
struct LineLook {
  int opacity = 0;
  int halfOpacity = 0;
  int32_t angle = 0;
  bool turned = false;
  bool arc = false;
  int pen = 0;
  int32_t shadowOffset = 0;
};

LineLook LookOf(const TMyTEXT_LAYER& s) {
  LineLook look;
  look.opacity = s.Opacity;
  look.halfOpacity = RoundInt(look.opacity * 0.5);
  look.angle = static_cast<int32_t>(s.RotationTotal);
  look.turned = s.RotationTotal > 0;
  // Text along arcs cannot scroll (the window takes straight lines only),
  // and outlined text is drawn straight: then the block turns and measures
  // as straight text does.
  look.arc = s.ArcText && !s.Scrolling && !s.Stroke;
  look.pen = OutlinePen(s);
  look.shadowOffset = s.ShadowOffset;
  return look;
}

void DrawOutlinedLine(TextDrawContext& ctx, const LineLook& look, int j, double O, double P) {
  const TMyTEXT_LAYER& s = ctx.State();
  QPoint pixel;
  const LineSprite& sprite = StraightLineSprite(ctx, j, O, P, look.angle, look.pen, ctx.Frame.rect(), pixel);
  if (s.Shadow) {
    PaintOntoFrame(ctx.Frame, sprite, ShadowPixel(pixel, look.shadowOffset),
                   OutlinePaint(s.ShadowColor, look.halfOpacity, s.ShadowColor, s.FillInterior ? look.halfOpacity : 0));
  }
  PaintOntoFrame(ctx.Frame, sprite, pixel,
                 OutlinePaint(s.Color, look.opacity, s.FillColor, s.FillInterior ? look.opacity : 0));
}

// Also sets the hit rectangle: the arc's box about the line's anchor.
void DrawArcLine(TextDrawContext& ctx, const LineLook& look, int j, double O, double P, double inset) {
  TMyTEXT_LAYER& s = ctx.State();
  QPoint pixel;
  const LineSprite& sprite =
      ArcLineSprite(ctx, j, O, P, inset, look.turned ? s.RotationTotal : 0, ctx.Frame.rect(), pixel);
  if (s.Shadow)
    PaintOntoFrame(ctx.Frame, sprite, ShadowPixel(pixel, look.shadowOffset), FillPaint(s.ShadowColor, look.halfOpacity));
  PaintOntoFrame(ctx.Frame, sprite, pixel, FillPaint(s.Color, look.opacity));
  s.HitRect = {ClampedSum(RoundInt(O), -int64_t{s.ArcRadiusX}), ClampedSum(RoundInt(P), -int64_t{s.ArcRadiusY}),
               ClampedSum(RoundInt(O), s.ArcRadiusX), ClampedSum(RoundInt(P), s.ArcRadiusY)};
}

void DrawFilledLine(TextDrawContext& ctx, const LineLook& look, int j, double O, double P) {
  const TMyTEXT_LAYER& s = ctx.State();
  QPoint pixel;
  const LineSprite& sprite = StraightLineSprite(ctx, j, O, P, look.angle, 0, ctx.Frame.rect(), pixel);
  if (s.Shadow)
    PaintOntoFrame(ctx.Frame, sprite, ShadowPixel(pixel, look.shadowOffset), FillPaint(s.ShadowColor, look.halfOpacity));
  PaintOntoFrame(ctx.Frame, sprite, pixel, FillPaint(s.Color, look.opacity));
}

// The straight block's bounds, turned with it when it turns.
TRect StraightHitRect(const Block& b, const LineLook& look) {
  const std::array<Corner, 4> corners{{{b.O0, b.P0 - b.TH},
                                       {b.O0 + b.BW, b.P0 - b.TH},
                                       {b.O0 + b.BW, b.P0 - b.TH + b.BH},
                                       {b.O0, b.P0 - b.TH + b.BH}}};
  if (!look.turned) return BoundsOf(corners);
  std::array<Corner, 4> turnedCorners;
  for (size_t i = 0; i < corners.size(); ++i) turnedCorners[i] = TurnCorner(corners[i], b.cx, b.cy, look.angle);
  return BoundsOf(turnedCorners);
}

}  // namespace

void DrawGeneralOrScrolling(TextDrawContext& ctx) {
  TMyTEXT_LAYER& s = ctx.State();
  const QStringList& lines = ctx.Layer.Lines;
  const int N = ctx.LineCount();
  const Block b = MeasureBlock(ctx);
  const LineLook look = LookOf(s);

  std::optional<ScrollWindow> window;
  if (s.Scrolling) window.emplace(ctx, b.TH, b.BW, FirstKeyTime(ctx.Layer));

  double O = b.O0;
  double P = b.P0;
  for (int j = 0; j < N; ++j) {
    double a = 0;
    if (!s.AlignLeft) a = AlignmentOffset(s, b.BW, ctx.Renderer.TextWidth(lines[j]));
    O += a;
    if (look.turned && !look.arc && !s.Scrolling) TurnOrigin(O, P, b.cx, b.cy, static_cast<double>(s.RotationTotal));

    if (s.Stroke && !s.Scrolling) {
      DrawOutlinedLine(ctx, look, j, O, P);
    } else if (s.Scrolling) {
      window->DrawLine(j, a);
    } else if (look.arc) {
      DrawArcLine(ctx, look, j, O, P, j * b.LH);
      continue;  // every arc line keeps the same anchor
    } else {
      DrawFilledLine(ctx, look, j, O, P);
    }
    O = b.O0;
    P = b.P0 + (j + 1) * b.LH;
  }

  if (s.Scrolling) {
    window->Finish();
    return;
  }
  if (!look.arc) s.HitRect = StraightHitRect(b, look);
}

}  // namespace layers
