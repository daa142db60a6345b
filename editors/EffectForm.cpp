#include "editors/EffectForm.h"

#include "platform/os/InstallPaths.h"

const WindowLook Teffect_form::kLook{"Effect", QSize(644, 443), WindowFrame::FixedNoIcons};

Teffect_form::Teffect_form(const QString& programFolder) : TSecondaryWindow(kLook) {}

Teffect_form::~Teffect_form() = default;

void Teffect_form::ApplyEffects(TFrameBitmap& Bitmap, bool ToFrame) {
  Effects.Apply(Bitmap, ToFrame ? nullptr : &EffectPreview);
}

bool Teffect_form::TryApplyEffects(TFrameBitmap& Bitmap, bool ToFrame) {
  return Effects.TryApply(Bitmap, ToFrame ? nullptr : &EffectPreview);
}
