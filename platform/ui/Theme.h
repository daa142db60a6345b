#pragma once
// The program's look: a dark theme with a single accent colour. Every
// generated picture and the widgets' palette take their colours from here.

#include <QColor>
#include <QFont>
#include <QPalette>

namespace ui::theme {

inline const QColor kWindow{0x1b, 0x1e, 0x24};
inline const QColor kPanel{0x22, 0x26, 0x2d};
inline const QColor kSurface{0x2c, 0x31, 0x3a};
inline const QColor kSurfaceLow{0x25, 0x29, 0x30};
inline const QColor kBorder{0x3a, 0x40, 0x4b};
inline const QColor kText{0xe6, 0xe9, 0xef};
inline const QColor kTextDim{0x9a, 0xa2, 0xb1};
inline const QColor kTextDisabled{0x5c, 0x63, 0x70};
inline const QColor kAccent{0x2f, 0xa4, 0xff};
inline const QColor kAccentLight{0x5c, 0xb8, 0xff};
inline const QColor kAccentDark{0x1f, 0x7c, 0xc7};

// The widgets' palette (with the Fusion style).
QPalette Palette();

// The face of labels drawn into pictures, at a pixel size.
QFont LabelFont(int pixelSize, bool bold = true);

}  // namespace ui::theme
