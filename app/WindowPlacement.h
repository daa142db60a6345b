#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Top-left corner that centres a window on a screen, with integer halves
// truncated as the windows' creation handlers place them.
QPoint CentredTopLeft(QSize screen, QSize window);

// Moves `window` to the centre of its screen.
void CentreOnScreen(QWidget* window);
