#include "app/TrayIcon.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <algorithm>

#include "compose/Session.h"
#include "platform/ui/TrayArt.h"

TTrayIcon::TTrayIcon(bool trayAvailable, QObject* parent) : QObject(parent), trayAvailable_(trayAvailable) {
  TrayIcon1 = new QSystemTrayIcon(this);
  TrayPopupMenu2 = new QMenu;
  TrayPopupMenu2->setParent(nullptr);
  OpenWindow1 = TrayPopupMenu2->addAction(QStringLiteral("Open Window"));
  Pause1 = TrayPopupMenu2->addAction(QStringLiteral("Pause"));
  Exit2 = TrayPopupMenu2->addAction(QStringLiteral("Exit"));
  // Not the icon's context menu: the main window pops it up itself, where
  // the mouse is, for a click of either button.
  connect(this, &QObject::destroyed, TrayPopupMenu2, [menu = TrayPopupMenu2] { delete menu; });
  connect(&Session().RunState, &TRunStateModel::Changed, Pause1, [this](TRunState state) {
    Pause1->setText(state == TRunState::Paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
  });
  SetImage(0);
}

void TTrayIcon::SetImage(int index) {
  imageIndex_ = std::clamp(index, 0, ui::kTrayImageCount - 1);
  TrayIcon1->setIcon(QIcon(QPixmap::fromImage(ui::TrayProgressImage(imageIndex_))));
}

void TTrayIcon::SetHint(const QString& hint) {
  hint_ = hint;
  TrayIcon1->setToolTip(hint);
}

void TTrayIcon::MinimizeToTray() {
  // Minimised windows may have been brought back by the desktop's own task
  // bar; hidden ones come back only through here.
  if (inTray_ && trayAvailable_) return;
  sent_.clear();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isWindow() && !qobject_cast<QMenu*>(w)) sent_.emplace_back(w);
  inTray_ = true;
  if (trayAvailable_) {
    TrayIcon1->show();
    for (QWidget* w : sent_) w->hide();
  } else {
    for (QWidget* w : sent_) w->showMinimized();
  }
}

void TTrayIcon::RestoreFromTray() {
  if (!inTray_) return;
  inTray_ = false;
  TrayIcon1->hide();
  // An entry turns null when its window has been destroyed in the meantime.
  for (QWidget* w : sent_)
    if (w) w->showNormal();
  // The modal dialog last, so it stands in front of the main window.
  for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
    if (*it && (*it)->isModal()) {
      (*it)->raise();
      (*it)->activateWindow();
    }
  sent_.clear();
}

void TTrayIcon::RestoreApplication() {
  RestoreFromTray();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isMinimized()) w->showNormal();
}
