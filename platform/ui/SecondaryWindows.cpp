/*
 * Turns a WindowLook into a parentless dialog whose frame, caption and size are settled at
 * construction.
 */
#include "platform/ui/SecondaryWindows.h"

namespace {

Qt::WindowFlags flagsOf(WindowFrame frame) {
  // CustomizeWindowHint switches off the default title-bar buttons, so a close button is requested
  // only by the case that adds it.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  switch (frame) {
    case WindowFrame::FixedNoIcons:
      break;
    case WindowFrame::FixedOnTop:
      flags |= Qt::WindowStaysOnTopHint;
      break;
    case WindowFrame::FixedWithClose:
      flags |= Qt::WindowCloseButtonHint;
      break;
  }
  return flags;
}

}  // namespace

TSecondaryWindow::TSecondaryWindow(const WindowLook& look) : QDialog(nullptr, flagsOf(look.frame)) {
  setWindowTitle(QString::fromUtf8(look.caption));
  setFixedSize(look.clientSize);
  // Only the main window's closing ends the program.
  setAttribute(Qt::WA_QuitOnClose, false);
}

