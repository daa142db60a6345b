#pragma once
// The program's windows besides the main window, the splash and the log
// window, each with its caption, client size and frame. Their controls are
// added by the windows' own files as they are built.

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

#define VESTREL_SECONDARY_WINDOW(Class) \
  class Class : public TSecondaryWindow { \
   public:                              \
    Class();                            \
    static const WindowLook kLook;      \
  };


#undef VESTREL_SECONDARY_WINDOW
