#pragma once
// The drawing modes of a text layer, called by TTextLayer::Draw after the
// common start (keyframes, sizes, font).

#include <QImage>
#include <QRect>

#include <cstdint>

#include "layers/Layers.h"
#include "layers/TextLayerCache.h"
#include "layers/TextLayerCompose.h"

namespace layers {

struct TextDrawContext {
  TTextLayer& Layer;
  QImage& Frame;
  bool IsOutput = false;
  TextRenderCache& Cache;
  gfx::TextRenderer& Renderer;
  int LineSpacing = 0;  // LS, in pixels

  TMyTEXT_LAYER& State() { return Layer.State; }
  int LineCount() const { return static_cast<int>(Layer.Lines.size()); }
};

// The font, spacing and scale a layer in state `s` is drawn with on a W x H
// frame; false when its font size comes to nothing.
bool TextLayoutAt(const TMyTEXT_LAYER& s, const QStringList& lines, int W, int H, TextLayoutInputs& inputs,
                  int& lineSpacing);

// Offset of a line of width w in a block of width bw for the alignment flags
// (centring wins over right alignment).
double AlignmentOffset(const TMyTEXT_LAYER& s, double bw, double w);

// The sprite of straight line `line` with its baseline origin at (x, y) in
// target coordinates, turned by `angle` degrees; `pixel` receives where its
// origin pixel lies.
const LineSprite& StraightLineSprite(TextDrawContext& ctx, int line, double x, double y, int angle, int penWidth,
                                     const QRect& target, QPoint& pixel);
// The key of that sprite, without looking it up.
SpriteKey StraightLineKey(int line, double x, double y, int angle, int penWidth, QPoint& pixel);

// The sprite of arc line `line` about the anchor (O, P), `inset` pixels
// inside the arc and turned `turn` degrees about the anchor.
const LineSprite& ArcLineSprite(TextDrawContext& ctx, int line, double O, double P, double inset, int64_t turn,
                                const QRect& target, QPoint& pixel);

// Arc radii as drawn: beyond any frame, and inside the 16.16 range of paths.
int32_t DrawnArcRadius(int32_t r);

// Shadow offsets as drawn: past any frame or window either way, and small
// enough that a position plus the offset stays in range.
int32_t DrawnShadowOffset(int32_t offset);
// Where the shadow copy of a line whose copy lies at `pixel` goes.
QPoint ShadowPixel(QPoint pixel, int32_t offset);

// The pen of outline mode (0 when off).
int OutlinePen(const TMyTEXT_LAYER& s);

// Round to nearest, halves to even, saturated to int (NaN gives INT32_MIN).
int RoundInt(double v);

// Draws a line copy with its origin pixel at `pixel` onto a frame (alpha
// blending) or onto a colour and mask buffer pair, there only inside `clip`.
void PaintOntoFrame(QImage& frame, const LineSprite& sprite, QPoint pixel, const CopyPaint& paint);
void PaintOntoBuffers(QImage& colour, QImage& mask, const LineSprite& sprite, QPoint pixel, const CopyPaint& paint,
                      const QRect& clip);

void DrawTile(TextDrawContext& ctx);
void DrawGeneralOrScrolling(TextDrawContext& ctx);

}  // namespace layers
