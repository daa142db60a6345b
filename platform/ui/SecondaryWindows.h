#pragma once
// The base of the program's dialogs: a fixed caption, client size and frame.

#include <QDialog>
#include <QSize>
#include <QString>

enum class WindowFrame {
  FixedNoIcons,   // fixed dialog, title bar without buttons
  FixedOnTop,     // the same, above the other windows
  FixedWithClose  // fixed dialog with a close button
};

struct WindowLook {
  const char* caption;
  QSize clientSize;
  WindowFrame frame;
};

class TSecondaryWindow : public QDialog {
 public:
  explicit TSecondaryWindow(const WindowLook& look);
};

