#include "layers/KeyframeRule.h"
#include "layers/Layers.h"

void TSignLayer::Draw(TFrameBitmap& Bitmap, bool IsOutput, int64_t T) {
  if (!layers::ApplyKeyframes(State, Keys, T) || State.Opacity == 0) return;
}
