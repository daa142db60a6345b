#include "layers/KeyframeRule.h"
#include "layers/Layers.h"

namespace layers {
class PictureCache {};
void PictureCacheDeleter::operator()(PictureCache* c) const { delete c; }
}  // namespace layers

bool TImageLayer::LoadFrame(int Index) { return false; }

void TImageLayer::Draw(TFrameBitmap& Bitmap, bool IsOutput, int64_t T) {
  if (!layers::ApplyKeyframes(State, Keys, T) || State.Opacity == 0) return;
}
