#include "app/SplashForm.h"

#include <QApplication>
#include <QEvent>

#include "platform/ui/ProgramTitle.h"
#include "platform/ui/SplashArt.h"

namespace {

constexpr QSize kPictureSize{420, 160};
constexpr int kFadeStepMs = 30;
constexpr int kHoldMs = 2000;
constexpr int kFadeInStep = 15;
constexpr int kFadeOutStep = 10;

}  // namespace

TLOGO_FLASH::TLOGO_FLASH() : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_QuitOnClose, false);
  Image1 = new QLabel(this);
  Image1->setPixmap(QPixmap::fromImage(ui::SplashPicture(kPictureSize, QLatin1String(kApplicationTitle))));
  Image1->setGeometry(QRect(QPoint(0, 0), kPictureSize));
  Image1->installEventFilter(this);
  setFixedSize(kPictureSize);
  setAlpha(0);
  Timer1.setInterval(kFadeStepMs);
  Timer2.setInterval(kHoldMs);
  connect(&Timer1, &QTimer::timeout, this, &TLOGO_FLASH::Timer1Timer);
  connect(&Timer2, &QTimer::timeout, this, &TLOGO_FLASH::Timer2Timer);
}

void TLOGO_FLASH::setAlpha(int alpha) {
  alpha_ = alpha;
  // The offscreen platform has no window alpha and would warn at every step.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) setWindowOpacity(alpha / 255.0);
}

void TLOGO_FLASH::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Override cursors are stacked, so cursorSet_ pairs each one set with one restore.
  if (!cursorSet_) QApplication::setOverrideCursor(Qt::WaitCursor);
  cursorSet_ = true;
  counter_ = 0;
  fadingOut_ = false;
  Timer1.start();
}

void TLOGO_FLASH::hideEvent(QHideEvent* event) {
  Timer1.stop();
  Timer2.stop();
  if (cursorSet_) QApplication::restoreOverrideCursor();
  cursorSet_ = false;
  QDialog::hideEvent(event);
}

void TLOGO_FLASH::Timer1Timer() {
  // The fade-in shows 0, 15 and so on up to 255; the next tick finds 270, puts the counter back to
  // 255 for the fade-out and starts the hold.
  if (counter_ > 255) {
    counter_ = 255;
    Timer1.stop();
    Timer2.start();
    return;
  }
  setAlpha(counter_);
  counter_ += fadingOut_ ? -kFadeOutStep : kFadeInStep;
  // Going down from 255 by 10, the last alpha shown is 5; the counter is then -5 and the dialog
  // closes.
  if (counter_ < 0) accept();
}

void TLOGO_FLASH::Timer2Timer() {
  fadingOut_ = true;
  Timer2.stop();
  Timer1.start();
}

// During the fade-out neither branch applies, so the mouse changes nothing.
void TLOGO_FLASH::Image1MouseButton() {
  if (Timer1.isActive() && !fadingOut_) {
    counter_ = 255;
    setAlpha(255);
    Timer1.stop();
    Timer2.start();
  } else if (Timer2.isActive()) {
    Timer2Timer();
  }
}

bool TLOGO_FLASH::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
    Image1MouseButton();
  return QDialog::eventFilter(watched, event);
}
