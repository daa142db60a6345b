/*
 * Maps the theme's colours onto Qt's palette roles and builds the font for labels painted into
 * pictures.
 */
#include "platform/ui/Theme.h"

namespace ui::theme {

QPalette Palette() {
  QPalette p;
  p.setColor(QPalette::Window, kWindow);
  p.setColor(QPalette::WindowText, kText);
  p.setColor(QPalette::Base, kPanel);
  p.setColor(QPalette::AlternateBase, kSurfaceLow);
  p.setColor(QPalette::Text, kText);
  p.setColor(QPalette::Button, kSurface);
  p.setColor(QPalette::ButtonText, kText);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Highlight, kAccent);
  p.setColor(QPalette::HighlightedText, kWindow);
  p.setColor(QPalette::Link, kAccentLight);
  p.setColor(QPalette::ToolTipBase, kSurface);
  p.setColor(QPalette::ToolTipText, kText);
  p.setColor(QPalette::PlaceholderText, kTextDim);
  // The setColor calls above name no group and so write all of them; these disabled colours must
  // come after, or they would be overwritten.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, kTextDisabled);
  return p;
}

QFont LabelFont(int pixelSize, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  // A size in pixels, unlike one in points, does not change with the screen's DPI.
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

}  // namespace ui::theme
