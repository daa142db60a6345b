#include "platform/ui/LightTheme.h"

namespace ui::light {

QPalette Palette() {
  QPalette p(kButton, kWindow);
  p.setColor(QPalette::Window, kWindow);
  p.setColor(QPalette::WindowText, kText);
  p.setColor(QPalette::Base, kWindow);
  p.setColor(QPalette::AlternateBase, kPanel);
  p.setColor(QPalette::Text, kText);
  p.setColor(QPalette::Button, kButton);
  p.setColor(QPalette::ButtonText, kText);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Highlight, kAccent);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, kAccent);
  p.setColor(QPalette::ToolTipBase, kWindow);
  p.setColor(QPalette::ToolTipText, kText);
  p.setColor(QPalette::PlaceholderText, kTextDim);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, kTextDisabled);
  p.setColor(QPalette::Disabled, QPalette::Base, kPanel);
  p.setColor(QPalette::Disabled, QPalette::Button, kPanel);
  return p;
}

}  // namespace ui::light
