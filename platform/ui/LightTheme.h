#pragma once
// The setup programs' look: dark text on a white window, with the program's
// accent colour. The installer and the uninstaller use it; the main program
// keeps the dark theme.

#include <QColor>
#include <QPalette>

namespace ui::light {

inline const QColor kWindow{0xff, 0xff, 0xff};
inline const QColor kPanel{0xf3, 0xf5, 0xf8};  // a tinted block on the white page
inline const QColor kBorder{0xd3, 0xd8, 0xe0};
inline const QColor kText{0x1d, 0x22, 0x2b};
inline const QColor kTextDim{0x55, 0x5e, 0x6d};
inline const QColor kTextDisabled{0xa3, 0xaa, 0xb6};
inline const QColor kButton{0xed, 0xf0, 0xf4};
inline const QColor kAccent{0x1f, 0x7c, 0xc7};
inline const QColor kAccentDeep{0x0f, 0x4c, 0x82};

// The widgets' palette (with the Fusion style).
QPalette Palette();

}  // namespace ui::light
