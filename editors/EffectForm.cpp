#include "editors/EffectForm.h"

const WindowLook Teffect_form::kLook{"Effect", QSize(644, 443), WindowFrame::FixedNoIcons};

Teffect_form::Teffect_form() : TSecondaryWindow(kLook) {}

void Teffect_form::ApplyEffects(TFrameBitmap& Bitmap, bool ToFrame) {}
