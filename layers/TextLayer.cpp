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

}  // namespace layers

void TTextLayer::Draw(TFrameBitmap& Bitmap, bool IsOutput, int64_t T) {
  using namespace layers;
  if (Lines.isEmpty()) return;
  if (!ApplyKeyframes(State, Keys, T) || State.Opacity == 0) return;
  if (!IsDrawableFrame(Bitmap)) {
    if (Bitmap.isNull()) return;
    Bitmap = Bitmap.convertToFormat(QImage::Format_RGB32);
  }
  const int W = Bitmap.width();
  const int H = Bitmap.height();
  const int64_t fontSize = State.AutoSize ? SizeFromRatio(W, State.FontSizeRatio) : State.FontSize;
  const int64_t lineSpacing = State.AutoSize ? SizeFromRatio(H, State.LineSpacingRatio) : State.LineSpacing;
  CurrentTime = T;
  if (fontSize <= 0) return;

  if (!FontCache) FontCache.reset(new TextRenderCache(gfx::MakeQtTextEngine()));
  TextLayoutInputs inputs;
  inputs.Lines = Lines;
  inputs.Font = {State.FontName, static_cast<int>(std::min<int64_t>(fontSize, kMaxFontSize)), State.Bold, State.Italic};
  inputs.CharSpacing = State.CharSpacing;
  inputs.ScaleX = ClampPercent(State.ScaleX);
  inputs.ScaleY = ClampPercent(State.ScaleY);
  gfx::TextRenderer& renderer = FontCache->Prepare(inputs);

  TextDrawContext ctx{*this, Bitmap, IsOutput, *FontCache, renderer,
                      static_cast<int>(std::clamp<int64_t>(lineSpacing, -kMaxFontSize * 5, kMaxFontSize * 5))};
  if (State.Tile) {
    DrawTile(ctx);
  } else {
    DrawGeneralOrScrolling(ctx);
  }
}
