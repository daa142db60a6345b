#pragma once
// The effects dialog: the eleven whole-frame effect values over a live
// preview, and ApplyEffects, which the frame hooks call for every frame.

#include "app/SecondaryWindows.h"
#include "layers/Layers.h"

class Teffect_form : public TSecondaryWindow {
 public:
  Teffect_form();
  static const WindowLook kLook;

  // Applies EffectParams to `Bitmap`; with `ToFrame` set the result goes back
  // into `Bitmap`, otherwise into the dialog's right-hand preview.
  void ApplyEffects(TFrameBitmap& Bitmap, bool ToFrame);
};
