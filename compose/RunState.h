#pragma once
// Whether a conversion run is going on, and paused. The output dialog and
// the tray set it as the user starts, pauses and resumes; the end of the run
// sets it back to idle. The dialog's buttons and the tray's "Pause"/"Resume"
// item follow it. Main thread only.

#include <QObject>

enum class TRunState { Idle, Running, Paused };

class TRunStateModel : public QObject {
  Q_OBJECT

 public:
  TRunState State() const { return state_; }
  // Changed is raised only when the state differs.
  void Set(TRunState state);

 signals:
  void Changed(TRunState state);

 private:
  TRunState state_ = TRunState::Idle;
};
