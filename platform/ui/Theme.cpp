#include "platform/ui/Theme.h"

namespace ui::theme {
namespace {

// A disabled control reads as such at a glance: dim ink, a flatter surface,
// no accent, and no light etch under its text (the style draws one, offset
// by a pixel, which on a dark theme would be brighter than enabled text).
void SetDisabledGroup(QPalette& p) {
  const struct {
    QPalette::ColorRole role;
    QColor colour;
  } disabled[] = {
      {QPalette::WindowText, kTextDisabled},
      {QPalette::Text, kTextDisabled},
      {QPalette::ButtonText, kTextDisabled},
      {QPalette::PlaceholderText, kTextDisabled},
      {QPalette::Link, kTextDisabled},
      {QPalette::LinkVisited, kTextDisabled},
      {QPalette::Button, kSurfaceLow},
      {QPalette::Base, kWindow},
      {QPalette::Highlight, kBorder},
      {QPalette::HighlightedText, kTextDim},
      {QPalette::Light, Qt::transparent},
  };
  for (const auto& d : disabled) p.setColor(QPalette::Disabled, d.role, d.colour);
}

}  // namespace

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
  SetDisabledGroup(p);
  return p;
}

QFont LabelFont(int pixelSize, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

}  // namespace ui::theme
