#include "layers/KeyframeRule.h"
#include "layers/Layers.h"

namespace layers {
class TextRenderCache {};
void TextRenderCacheDeleter::operator()(TextRenderCache* c) const { delete c; }
}  // namespace layers

void TTextLayer::Draw(TFrameBitmap& Bitmap, bool IsOutput, int64_t T) {
  if (!layers::ApplyKeyframes(State, Keys, T) || State.Opacity == 0) return;
  CurrentTime = T;
}
