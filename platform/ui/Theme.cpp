/*
 * Supplies the dark theme's palette through the shared builder, and the font for labels drawn into
 * pictures.
 */
#include "platform/ui/Theme.h"

#include "platform/ui/PaletteBuilder.h"

namespace ui::theme {

QPalette Palette() {
  // Selected text takes the dark window colour because the accent behind it is bright. A disabled
  // field drops from kPanel to kWindow, level with the window around it.
  return BuildPalette(QPalette(), {.window = kWindow,
                                   .text = kText,
                                   .textDim = kTextDim,
                                   .textDisabled = kTextDisabled,
                                   .base = kPanel,
                                   .alternateBase = kSurfaceLow,
                                   .button = kSurface,
                                   .buttonDisabled = kSurfaceLow,
                                   .baseDisabled = kWindow,
                                   .accent = kAccent,
                                   .highlightedText = kWindow,
                                   .link = kAccentLight,
                                   .toolTipBase = kSurface,
                                   .border = kBorder});
}

QFont LabelFont(int pixelSize, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // Pixels rather than points keep a label's size independent of the screen's DPI. The value must
  // be above 0, as QFont ignores others.
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

}  // namespace ui::theme
