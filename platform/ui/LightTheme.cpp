/*
 * Fills the shared builder's colour set from the light constants, so this theme sets the same
 * roles as the dark one.
 */
#include "platform/ui/LightTheme.h"

#include "platform/ui/PaletteBuilder.h"

namespace ui::light {

QPalette Palette() {
  // Starting from kButton and kWindow lets Qt derive the bevel and shadow shades from light
  // colours, and they remain in the roles BuildPalette leaves alone. The named initialisers must
  // keep the declaration order of PaletteColours.
  return BuildPalette(QPalette(kButton, kWindow), {.window = kWindow,
                                                  .text = kText,
                                                  .textDim = kTextDim,
                                                  .textDisabled = kTextDisabled,
                                                  .base = kWindow,
                                                  .alternateBase = kPanel,
                                                  .button = kButton,
                                                  .buttonDisabled = kPanel,
                                                  .baseDisabled = kPanel,
                                                  .accent = kAccent,
                                                  .highlightedText = Qt::white,
                                                  .link = kAccent,
                                                  .toolTipBase = kWindow,
                                                  .border = kBorder});
}

}  // namespace ui::light
