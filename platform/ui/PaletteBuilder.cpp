#include "platform/ui/PaletteBuilder.h"

#include <initializer_list>
#include <utility>

namespace ui {
namespace {

struct RoleColour {
  QPalette::ColorRole role;
  QColor colour;
};

void setRoles(QPalette& p, QPalette::ColorGroup group, std::initializer_list<RoleColour> roles) {
  for (const RoleColour& r : roles) p.setColor(group, r.role, r.colour);
}

// A disabled control reads as such at a glance: dim ink, a flatter surface,
// no accent, and no light etch under its text (the style draws one, offset
// by a pixel, which on a dark theme would be brighter than enabled text).
void setDisabledGroup(QPalette& p, const PaletteColours& c) {
  setRoles(p, QPalette::Disabled,
           {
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
           });
}

}  // namespace

QPalette BuildPalette(QPalette start, const PaletteColours& c) {
  QPalette p = std::move(start);
  setRoles(p, QPalette::All,
           {
               {QPalette::Window, c.window},
               {QPalette::WindowText, c.text},
               {QPalette::Base, c.base},
               {QPalette::AlternateBase, c.alternateBase},
               {QPalette::Text, c.text},
               {QPalette::Button, c.button},
               {QPalette::ButtonText, c.text},
               {QPalette::BrightText, Qt::white},
               {QPalette::Highlight, c.accent},
               {QPalette::HighlightedText, c.highlightedText},
               {QPalette::Link, c.link},
               {QPalette::ToolTipBase, c.toolTipBase},
               {QPalette::ToolTipText, c.text},
               {QPalette::PlaceholderText, c.textDim},
           });
  setDisabledGroup(p, c);
  return p;
}

}  // namespace ui
