/*
 * Draws the session's visible layers and then the effects onto an output frame, and reports
 * whether two times look alike and which areas are drawn.
 */
#include "app/OutputFrameHook.h"

#include "compose/Session.h"
#include "app/Windows.h"
#include "editors/EffectForm.h"

void DrawOutputFrame(TFrameBitmap& Bitmap, int64_t FrameTime) {
  {
    TSession& session = Session();
    const std::lock_guard lock(session.LayersLock);
    // Goes from last to first, so the layer at index 0 ends up on top.
    for (int i = static_cast<int>(session.LayerList.size()) - 1; i >= 0; --i) {
      TLayer* layer = session.LayerList[i];
      if (layer->Visible) layer->Draw(Bitmap, true, FrameTime);
    }
  }
  // Runs after the lock is released, on a bitmap that already holds the layers.
  if (effect_form) effect_form->ApplyEffects(Bitmap, true);
}

bool OutputFrameStill(int64_t From, int64_t To) {
  if (effect_form && CurrentEffectValues().Any()) return false;
  TSession& session = Session();
  const std::lock_guard lock(session.LayersLock);
  for (TLayer* layer : session.LayerList)
    if (layer->Visible && !layer->DrawsAlike(From, To)) return false;
  return true;
}

std::vector<QRect> OutputFrameRegion(int64_t FrameTime, int Width, int Height) {
  if (effect_form && CurrentEffectValues().Any()) return {QRect(0, 0, Width, Height)};
  std::vector<QRect> region;
  TSession& session = Session();
  const std::lock_guard lock(session.LayersLock);
  for (TLayer* layer : session.LayerList) {
    if (!layer->Visible) continue;
    const TRect r = layer->DrawnBounds(FrameTime, Width, Height);
    // Right and Bottom are exclusive: Left 10 and Right 20 cover pixels 10 to 19.
    if (r.Right > r.Left && r.Bottom > r.Top) region.emplace_back(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1));
  }
  return region;
}
