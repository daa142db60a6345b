#pragma once
// The program's tray icon and its menu. The program can be sent to the tray
// (its windows hidden, the icon shown); during a run the icon shows the run's
// progress picture and hint. Where the desktop has no tray the windows are
// minimised instead, so they can always be found again. The main window
// answers the icon's clicks and the menu's items.

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QWidget>

#include <vector>

class TTrayIcon : public QObject {
 public:
  explicit TTrayIcon(bool trayAvailable = QSystemTrayIcon::isSystemTrayAvailable(), QObject* parent = nullptr);

  // 0..10 (clamped).
  void SetImage(int index);
  int ImageIndex() const { return imageIndex_; }
  void SetHint(const QString& hint);
  QString Hint() const { return hint_; }

  // Hides every visible window of the program and shows the icon; without a
  // tray, minimises them (again, when the desktop restored them meanwhile).
  void MinimizeToTray();
  // Shows the windows again (those hidden or minimised by MinimizeToTray)
  // and hides the icon. Nothing happens when the program is not in the tray.
  void RestoreFromTray();
  // RestoreFromTray, and every minimised window of the program shown normal
  // again: the program comes back however it was put away.
  void RestoreApplication();
  bool InTray() const { return inTray_; }
  bool TrayAvailable() const { return trayAvailable_; }

  QSystemTrayIcon* TrayIcon1;
  QMenu* TrayPopupMenu2;
  QAction* OpenWindow1;  // "Open Window"
  QAction* Pause1;       // "Pause", or "Resume" while the run is paused
  QAction* Exit2;        // "Exit"

 private:
  bool trayAvailable_;
  bool inTray_ = false;
  int imageIndex_ = 0;
  QString hint_;
  std::vector<QPointer<QWidget>> sent_;
};
