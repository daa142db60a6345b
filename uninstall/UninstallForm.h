#pragma once
// Vestrun's window: asks first, checks the log, then removes line by line
// with the file being deleted and a progress bar, and reports.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "setup/SetupEnvironment.h"
#include "uninstall/Removal.h"

namespace uninstall {

inline constexpr const char* kUninstallTitle = "Quindle Watermark Velmor Uninstall";

// The pauses of the removal, so the user can follow it.
struct RemovalPacing {
  int startDelayMs = 1000;  // after the window is shown
  int beforeFirstMs = 200;
  int afterFileMs = 10;
  int beforeWalkMs = 1000;
};

class UninstallForm : public QWidget {
 public:
  UninstallForm(QString ownProgram, setup::SetupEnvironment env, RemovalPacing pacing = {});

  // The question and the log check; false when the program is to end.
  bool Prepare();

  QLabel* Label30;
  QProgressBar* ProgressBar1;
  QPushButton* CancelButton;
  QTimer Timer1;

  // Called when the removal has been reported (tests).
  std::function<void()> OnFinished;

  void Timer1Timer();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void removeNext();
  void finish();

  QString ownProgram_;
  setup::SetupEnvironment env_;
  RemovalPacing pacing_;
  RemovalScope scope_;
  QStringList lines_;
  int next_ = 1;
  bool started_ = false;
};

}  // namespace uninstall
