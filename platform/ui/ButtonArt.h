#pragma once
// Generated art for picture buttons: a strip of four equal frames side by
// side (normal, hover, pressed, disabled) with a label, a glyph or both.
// The same request always gives the same pixels. Strips are opaque: they
// are painted over the colour they will sit on, because the button's fade
// blends 24-bit frames.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include "platform/ui/Theme.h"

namespace ui {

enum class ButtonStyle {
  Standard,  // raised surface, accent rim on hover
  Primary,   // filled with the accent
  Flat,      // no body until hovered: title-bar and tool buttons
  Knob,      // round slider knob
};

enum class Glyph {
  None,
  Play,
  Pause,
  Stop,
  Plus,
  Minus,
  Close,
  Minimise,
  ArrowUp,
  ArrowDown,
  ArrowLeft,
  ArrowRight,
  Folder,
  Check,
  Key,  // keyframe diamond
  Gear,
  ToTray,  // an arrow down into an open tray
};

enum class ButtonFrame { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };
inline constexpr int kButtonFrameCount = 4;

struct ButtonArtRecipe {
  QSize frameSize{96, 28};
  QString label;
  Glyph glyph = Glyph::None;
  ButtonStyle style = ButtonStyle::Standard;
  QColor background = theme::kWindow;
  // The label's pixel size; 0 takes it from the frame's height. Either way
  // a label too wide for its frame is made smaller.
  int labelPixels = 0;
};

// 4 * frame width x frame height, QImage::Format_RGB32; empty for an empty size.
QImage ButtonStrip(const ButtonArtRecipe& recipe);

}  // namespace ui
