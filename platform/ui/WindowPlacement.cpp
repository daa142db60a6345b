#include "platform/ui/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

namespace ui {

// Each half is truncated before subtracting: 1920 and 837 give 960 - 418 = 542, while halving the
// difference would give 541.
QPoint CentredTopLeft(QSize screen, QSize window) {
  return {screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2};
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen) return;
  const QRect area = screen->geometry();
  // The screen's own corner is added because it need not be (0, 0) with several monitors.
  window->move(area.topLeft() + CentredTopLeft(area.size(), window->frameGeometry().size()));
}

}  // namespace ui
