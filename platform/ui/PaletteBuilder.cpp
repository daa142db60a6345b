#include "platform/ui/PaletteBuilder.h"

#include <utility>

namespace ui {
namespace {

// A disabled control reads as such at a glance: dim ink, a flatter surface,
// no accent, and no light etch under its text (the style draws one, offset
// by a pixel, which on a dark theme would be brighter than enabled text).
void setDisabledGroup(QPalette& p, const PaletteColours& c) {
  const struct {
    QPalette::ColorRole role;
    QColor colour;
  } disabled[] = {
      {QPalette::WindowText, c.textDisabled},
      {QPalette::Text, c.textDisabled},
      {QPalette::ButtonText, c.textDisabled},
      {QPalette::PlaceholderText, c.textDisabled},
      {QPalette::Link, c.textDisabled},
      {QPalette::LinkVisited, c.textDisabled},
      {QPalette::Button, c.buttonDisabled},
      {QPalette::Base, c.baseDisabled},
      {QPalette::Highlight, c.border},
      {QPalette::HighlightedText, c.textDim},
      {QPalette::Light, Qt::transparent},
  };
  for (const auto& d : disabled) p.setColor(QPalette::Disabled, d.role, d.colour);
}

}  // namespace

QPalette BuildPalette(QPalette start, const PaletteColours& c) {
  QPalette p = std::move(start);
  p.setColor(QPalette::Window, c.window);
  p.setColor(QPalette::WindowText, c.text);
  p.setColor(QPalette::Base, c.base);
  p.setColor(QPalette::AlternateBase, c.alternateBase);
  p.setColor(QPalette::Text, c.text);
  p.setColor(QPalette::Button, c.button);
  p.setColor(QPalette::ButtonText, c.text);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Highlight, c.accent);
  p.setColor(QPalette::HighlightedText, c.highlightedText);
  p.setColor(QPalette::Link, c.link);
  p.setColor(QPalette::ToolTipBase, c.toolTipBase);
  p.setColor(QPalette::ToolTipText, c.text);
  p.setColor(QPalette::PlaceholderText, c.textDim);
  setDisabledGroup(p, c);
  return p;
}

}  // namespace ui
