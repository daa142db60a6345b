/*
 * Draws a text layer onto a frame for one moment in time. Draw lets the keyframes update State,
 * makes sure the frame has 32-bit pixels, works out font and spacing with TextLayoutAt and
 * prepares the cache. It then hands everything to the tile mode or the general mode in one
 * context. The steps build on each other: sizes come from the updated State and the frame, and the
 * renderer is usable only once prepared.
 */
#include <algorithm>
#include <cmath>

#include "layers/KeyframeRule.h"
#include "layers/Layers.h"
#include "layers/TextLayerCache.h"
#include "layers/TextLayerModes.h"

namespace layers {

void TextRenderCacheDeleter::operator()(TextRenderCache* c) const { delete c; }

double AlignmentOffset(const TMyTEXT_LAYER& s, double bw, double w) {
  double a = 0;
  if (s.AlignRight && w < bw) a = bw - w;
  // Runs after the right-alignment line and overwrites its result. With bw 101 and w 50, right
  // alignment gives 51 and centring trunc(25.5) = 25.
  if (s.AlignCenter && w < bw) a = std::trunc((bw - w) / 2);
  return a;
}

namespace {

// Larger sizes would only make huge outlines; every bitmap is bounded anyway.
constexpr int kMaxFontSize = 4000;

bool IsDrawableFrame(const QImage& frame) {
  return !frame.isNull() && (frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32 ||
                             frame.format() == QImage::Format_ARGB32_Premultiplied);
}

int ClampPercent(int32_t v) { return std::clamp(v, 1, 500); }

// A size from a ratio of the frame; a ratio that is not a number gives 0.
int64_t SizeFromRatio(int extent, double ratio) {
  const double v = extent * ratio;
  if (!std::isfinite(v) || std::fabs(v) > 1e9) return 0;
  return RoundHalfEven(v);
}

}  // namespace

bool TextLayoutAt(const TMyTEXT_LAYER& s, const QStringList& lines, int W, int H, TextLayoutInputs& inputs,
                  int& lineSpacing) {
  // The font size scales with the frame's width and the line spacing with its height: a ratio of
  // 0.05 on a 1920-pixel-wide frame gives 96.
  const int64_t fontSize = s.AutoSize ? SizeFromRatio(W, s.FontSizeRatio) : s.FontSize;
  const int64_t spacing = s.AutoSize ? SizeFromRatio(H, s.LineSpacingRatio) : s.LineSpacing;
  if (fontSize <= 0) return false;
  inputs.Lines = lines;
  inputs.Font = {s.FontName, static_cast<int>(std::min<int64_t>(fontSize, kMaxFontSize)), s.Bold, s.Italic};
  inputs.CharSpacing = s.CharSpacing;
  inputs.ScaleX = ClampPercent(s.ScaleX);
  inputs.ScaleY = ClampPercent(s.ScaleY);
  lineSpacing = static_cast<int>(std::clamp<int64_t>(spacing, -kMaxFontSize * 5, kMaxFontSize * 5));
  return true;
}

}  // namespace layers

void TTextLayer::Draw(TFrameBitmap& Bitmap, bool IsOutput, int64_t T) {
  using namespace layers;
  if (Lines.isEmpty()) return;
  if (!ApplyKeyframes(State, Keys, T) || State.Opacity == 0) return;
  if (!IsDrawableFrame(Bitmap)) {
    if (Bitmap.isNull()) return;
    // The blending code steps four bytes per pixel, so other formats are converted first. This
    // replaces the caller's bitmap.
    Bitmap = Bitmap.convertToFormat(QImage::Format_RGB32);
  }
  CurrentTime = T;
  TextLayoutInputs inputs;
  int lineSpacing = 0;
  if (!TextLayoutAt(State, Lines, Bitmap.width(), Bitmap.height(), inputs, lineSpacing)) return;

  if (!FontCache) FontCache.reset(new TextRenderCache(gfx::MakeQtTextEngine()));
  gfx::TextRenderer& renderer = FontCache->Prepare(inputs);

  TextDrawContext ctx{*this, Bitmap, IsOutput, *FontCache, renderer, lineSpacing};
  if (State.Tile) {
    DrawTile(ctx);
  } else {
    DrawGeneralOrScrolling(ctx);
  }
}
