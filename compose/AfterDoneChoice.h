#pragma once
// What follows a run that ended without failure or stop. The numbers are
// the options dialog's and the main menu's item order. Not saved; Open
// Destination Folder at every start. The options dialog's combo box and the
// main menu's "After Done" check marks follow the model. Main thread only.

#include <QObject>

enum class TAfterDone { NoAction = 0, Exit = 1, OpenFolder = 2, ExitAndOpenFolder = 3, Restart = 4, ShutDown = 5 };
inline constexpr int kAfterDoneCount = 6;
inline constexpr int kAfterDoneAtStart = int(TAfterDone::OpenFolder);

class TAfterDoneModel : public QObject {
  Q_OBJECT

 public:
  TAfterDone Value() const { return value_; }
  int Index() const { return int(value_); }
  // An index outside 0..5 is ignored; Changed is raised only when the
  // choice differs.
  void SetIndex(int index);
  void Set(TAfterDone value) { SetIndex(int(value)); }

 signals:
  void Changed(TAfterDone value);

 private:
  TAfterDone value_ = TAfterDone(kAfterDoneAtStart);
};
