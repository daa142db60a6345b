#pragma once
// A widgets' palette (with the Fusion style) from a theme's few colours, so
// every theme sets the same roles, and a disabled control reads as such on
// each of them.

#include <QColor>
#include <QPalette>

namespace ui {

struct PaletteColours {
  QColor window;          // windows, and fields on the dark theme's panels
  QColor text;
  QColor textDim;         // placeholders; disabled selected text
  QColor textDisabled;
  QColor base;            // edits and lists
  QColor alternateBase;
  QColor button;
  QColor buttonDisabled;  // a flatter surface for a disabled button
  QColor baseDisabled;
  QColor accent;          // selection
  QColor highlightedText;
  QColor link;
  QColor toolTipBase;
  QColor border;          // a disabled selection
};

// `start` gives the shades the roles below do not set (bevels, shadows).
QPalette BuildPalette(QPalette start, const PaletteColours& c);

}  // namespace ui
