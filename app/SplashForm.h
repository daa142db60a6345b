#pragma once
// The splash: fades in, holds, fades out and closes itself. A click while it
// fades in shows it fully; a click while it holds starts the fade-out.

#include <QDialog>
#include <QLabel>
#include <QTimer>

class TLOGO_FLASH : public QDialog {
 public:
  TLOGO_FLASH();

  // The window's alpha, 0..255.
  int Alpha() const { return alpha_; }
  bool FadingOut() const { return fadingOut_; }

  void Timer1Timer();
  void Timer2Timer();
  void Image1MouseButton();

  QLabel* Image1;
  QTimer Timer1;  // fade step
  QTimer Timer2;  // hold

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setAlpha(int alpha);

  int counter_ = 0;
  int alpha_ = 0;
  bool fadingOut_ = false;
  bool cursorSet_ = false;
};
