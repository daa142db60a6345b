/*
 * Draws a text layer as a repeated tile pattern, caching each stage in the context's cache. The
 * lines are painted into one block (colour and mask), the block plus its gap becomes a cell, and
 * the cell is composed onto the frame, straight or turned. Each stage invalidates the next: a
 * changed signature empties the cell, and a rebuilt cell drops the kept turned frame. So the
 * checks must run in that order, on every draw.
 */
#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <new>

#include "layers/TextLayerModes.h"
#include "layers/TextLayerTile.h"

namespace layers {

namespace {

// Pixels kept free on each side of the block: a straight text width of 100 gives a block 106 wide.
constexpr int kMargin = 3;

// Everything of the state that changes the block's pixels beyond the glyph
// shapes (those reset the cache themselves).
QByteArray BlockSignature(const TMyTEXT_LAYER& s, int w, int h, int LS) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << w << h << LS << s.Color << s.Shadow << s.ShadowColor << s.ShadowOffset << s.Stroke << s.StrokeWidth
      << s.FillInterior << s.FillColor << s.ArcText << s.ArcRadiusX << s.ArcRadiusY << s.ArcStartAngle
      << s.ArcEndAngle << s.AlignLeft << s.AlignCenter << s.AlignRight;
  // The interior of outlined text is the only part drawn at the layer's opacity.
  if (s.Stroke && s.FillInterior) out << s.Opacity;
  return bytes;
}

// Shadow paint differs from text paint in colour and in its mask of 128, about half cover. With a
// stroke and no filled interior, both fill alphas are 0, so only the outline marks the buffers.
CopyPaint TilePaint(const TMyTEXT_LAYER& s, bool shadow) {
  CopyPaint p;
  const int maskAlpha = shadow ? 128 : 255;
  if (s.Stroke) {
    p.OutlineColour = ColourOf(shadow ? s.ShadowColor : s.Color);
    p.OutlineAlpha = 255;
    p.FillColour = ColourOf(shadow ? s.ShadowColor : s.FillColor);
    p.FillAlpha = s.FillInterior ? (shadow ? 255 : s.Opacity) : 0;
    p.MaskOutlineAlpha = maskAlpha;
    p.MaskFillAlpha = s.FillInterior ? maskAlpha : 0;
  } else {
    p.FillColour = ColourOf(shadow ? s.ShadowColor : s.Color);
    p.FillAlpha = 255;
    p.MaskFillAlpha = maskAlpha;
  }
  return p;
}

void BuildBlock(TextDrawContext& ctx, double TH, double BW, QImage& colour, QImage& mask) {
  const TMyTEXT_LAYER& s = ctx.State();
  gfx::TextRenderer& r = ctx.Renderer;
  const double LH = TH + ctx.LineSpacing;
  const Rgb c = ColourOf(s.Color);
  // Pixels with a zero mask still enter the bilinear average of a turned tile, so they carry the
  // text colour instead of black.
  colour.fill(qRgb(c.R, c.G, c.B));
  mask.fill(0);
  const QRect target = colour.rect();
  const int pen = OutlinePen(s);
  const int sh = s.ShadowOffset;
  double y = LH;
  for (int j = 0; j < ctx.LineCount(); ++j) {
    QPoint pixel;
    if (s.ArcText && !s.Stroke) {
      const LineSprite& sprite =
          ArcLineSprite(ctx, j, colour.width() / 2, colour.height() / 2, j * LH, 0, target, pixel);
      // The shadow goes first so that its own line covers it; a later line's shadow can still fall
      // on an earlier line.
      if (s.Shadow) PaintOntoBuffers(colour, mask, sprite, ShadowPixel(pixel, sh), TilePaint(s, true), target);
      PaintOntoBuffers(colour, mask, sprite, pixel, TilePaint(s, false), target);
      continue;
    }
    double a = 0;
    if (!s.AlignLeft) a = AlignmentOffset(s, BW, r.TextWidth(ctx.Layer.Lines[j]));
    const LineSprite& sprite = StraightLineSprite(ctx, j, a + kMargin, y + kMargin, 0, pen, target, pixel);
    if (s.Shadow) PaintOntoBuffers(colour, mask, sprite, ShadowPixel(pixel, sh), TilePaint(s, true), target);
    PaintOntoBuffers(colour, mask, sprite, pixel, TilePaint(s, false), target);
    y += LH;
  }
}

}  // namespace

// Needs at least one line, since the height of the first sets the step for all.
void DrawTile(TextDrawContext& ctx) {
  const TMyTEXT_LAYER& s = ctx.State();
  gfx::TextRenderer& r = ctx.Renderer;
  const QStringList& lines = ctx.Layer.Lines;
  const int N = ctx.LineCount();
  const double TH = r.TextHeight(lines[0]);
  double BW = 0;
  for (const QString& line : lines) BW = std::max(BW, r.TextWidth(line));
  const double LH = TH + ctx.LineSpacing;

  const int W = ctx.Frame.width();
  const int H = ctx.Frame.height();
  const int side = TextTileSquareSide(W, H);
  // Block parts beyond the square are never seen; the block is cut there.
  const double wantW = s.ArcText ? 2.0 * s.ArcRadiusX + 2 * kMargin : BW + 2 * kMargin;
  const double wantH = s.ArcText ? 2.0 * s.ArcRadiusY + 2 * kMargin : N * LH + 2 * kMargin;
  const int bw = std::min(RoundInt(wantW), side);
  const int bh = std::min(RoundInt(wantH), side);
  if (bw <= 0 || bh <= 0) return;

  TextRenderCache::TileBlock& block = ctx.Cache.Tile;
  const QByteArray signature = BlockSignature(s, bw, bh, ctx.LineSpacing);
  if (block.Signature != signature) {
    block.Colour = QImage(bw, bh, QImage::Format_RGB32);
    block.Mask = QImage(bw, bh, QImage::Format_Grayscale8);
    BuildBlock(ctx, TH, BW, block.Colour, block.Mask);
    block.Signature = signature;
    // Forces a new cell below even when the side and both periods are unchanged.
    block.Cell = {};
  }
  const int gap = std::clamp(s.TileGap, 0, side);
  if (block.Cell.Empty() || block.Cell.Side != side || block.Cell.PeriodX != std::min(bw + gap, side) ||
      block.Cell.PeriodY != std::min(bh + gap, side)) {
    block.Cell = MakeTileCell(block.Colour, block.Mask, gap, side);
    block.TurnedValid = false;
  }

  if (s.RotationTotal > 0) {
    // Sampled again, and composed as it is sampled, only when the pattern,
    // the frame size or the angle changed.
    if (block.TurnedValid && block.TurnedAngle == s.RotationTotal && block.Turned.Width == W &&
        block.Turned.Height == H) {
      // Opacity is not part of the test because the kept samples hold only colour and cover; it is
      // applied here, so a fade reuses them.
      ComposeTurnedFrame(block.Turned, ctx.Frame, s.Opacity);
      return;
    }
    // Cleared before sampling, so a failed allocation leaves nothing marked as reusable and the
    // next draw tries again.
    block.TurnedValid = false;
    try {
      RenderTilesTurned(block.Cell, W, H, static_cast<double>(s.RotationTotal), block.Turned, &ctx.Frame, s.Opacity);
    } catch (const std::bad_alloc&) {
      block.Turned = {};  // no memory for a frame-sized tiling: the frame goes out without it
      return;
    }
    block.TurnedAngle = s.RotationTotal;
    block.TurnedValid = true;
  } else {
    // Centres the square: a 1920 x 1080 frame has side 3840, so its corner is at (-960, -1380).
    ComposeTiles(block.Cell, ctx.Frame, W / 2 - side / 2, H / 2 - side / 2, s.Opacity);
  }
}

}  // namespace layers
