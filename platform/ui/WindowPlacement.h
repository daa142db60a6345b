#pragma once
// Where windows open: centred on their screen, as every program of the
// product places the windows it opens.

#include <QPoint>
#include <QSize>

class QWidget;

namespace ui {

// Top-left corner that centres a window on a screen, with integer halves
// truncated as the windows' creation handlers place them.
QPoint CentredTopLeft(QSize screen, QSize window);

// Moves `window` to the centre of its screen.
void CentreOnScreen(QWidget* window);

}  // namespace ui
