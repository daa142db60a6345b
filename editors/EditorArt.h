#pragma once
// The editors' controls as the dark theme draws them: labels, picture
// buttons with generated art, knobs and the window palette.

#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QSpinBox>

#include "platform/ui/ZarvButton.h"
#include "platform/ui/ButtonArt.h"

namespace editor_art {

inline const QColor kLime{0, 255, 0};
inline const QColor kGreen{0, 160, 0};
inline const QColor kGrey{128, 128, 128};

QPalette WindowPalette();
// The controls' face: small enough for the design's places.
QFont WindowFont();
QLabel* MakeLabel(QWidget* parent, const char* text, QPoint at, QColor colour = {});
TZarvButton* MakeButton(QWidget* parent, QRect place, const char* label, ui::Glyph glyph = ui::Glyph::None,
                        ui::ButtonStyle style = ui::ButtonStyle::Standard);
// A check box at `at`, as wide as its text.
QCheckBox* MakeCheck(QWidget* parent, QPoint at, const char* text);
// A spin edit over low..high showing `value`, stepping by `step`.
QSpinBox* MakeSpin(QWidget* parent, QRect place, int low, int high, int value, int step = 1);
// A knob on a panel (`onPanel`) or on the window's background.
TZarvButton* MakeKnob(QWidget* parent, QRect place, bool onPanel = true);
// A plain panel behind a group of controls, for the eye only.
QWidget* MakePanel(QWidget* parent, QRect place);

}  // namespace editor_art
