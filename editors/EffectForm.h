#pragma once
// The effects dialog: the eleven whole-frame effect values over a live
// preview, and ApplyEffects, which the frame hooks call for every frame.

#include <QImage>

#include "app/SecondaryWindows.h"
#include "editors/EffectEngine.h"
#include "layers/Layers.h"

class Teffect_form : public TSecondaryWindow {
 public:
  // `programFolder` (ending with '/') holds "Data/OldFilm.Dat".
  explicit Teffect_form(const QString& programFolder = QString());
  ~Teffect_form() override;
  static const WindowLook kLook;

  // Applies EffectParams to `Bitmap`; with `ToFrame` set the result goes back
  // into `Bitmap`, otherwise into the dialog's right-hand preview. Waits for
  // a pass already running (the encoder's hook).
  void ApplyEffects(TFrameBitmap& Bitmap, bool ToFrame);
  // As ApplyEffects, but skips the pass and returns false while another one
  // runs (the player's hook and the dialog's own playback).
  bool TryApplyEffects(TFrameBitmap& Bitmap, bool ToFrame);

  TEffectEngine Effects;
  QImage EffectPreview;  // the right-hand preview's picture
};
