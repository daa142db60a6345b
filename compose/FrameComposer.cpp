#include "compose/FrameComposer.h"

namespace compose {

bool TFrameComposer::EffectsCount(const TEffectValues& values) const {
  return mode_.Effects != EffectsMode::None && values.Any();
}

void TFrameComposer::Draw(TFrameBitmap& frame, int64_t time) const {
  {
    const LayersRead layers = ReadLayers();
    for (size_t i = layers.List.size(); i-- > 0;)
      if (TLayer* layer = layers.List[i]; layer->Visible) layer->Draw(frame, mode_.Output, time);
  }
  const TEffectValues values = values_->Snapshot();
  if (!EffectsCount(values)) return;
  if (mode_.Effects == EffectsMode::Wait)
    engine_->Apply(values, frame, nullptr);
  else
    engine_->TryApply(values, frame, nullptr);
}

std::vector<QRect> TFrameComposer::Region(int64_t time, int width, int height) const {
  if (EffectsCount(values_->Snapshot())) return {QRect(0, 0, width, height)};
  const LayersRead layers = ReadLayers();
  std::vector<QRect> region;
  for (TLayer* layer : layers.List) {
    if (!layer->Visible) continue;
    const TRect r = layer->DrawnBounds(time, width, height);
    if (r.Right > r.Left && r.Bottom > r.Top) region.emplace_back(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
  }
  return region;
}

bool TFrameComposer::Still(int64_t from, int64_t to) const {
  if (EffectsCount(values_->Snapshot())) return false;
  const LayersRead layers = ReadLayers();
  for (TLayer* layer : layers.List)
    if (layer->Visible && !layer->DrawsAlike(from, to)) return false;
  return true;
}

}  // namespace compose
