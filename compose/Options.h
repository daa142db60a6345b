#pragma once
// The options the dialog edits, typed, over Setup.ini: every read asks the
// file (a hand edit is seen at once), every change is written at once and
// then announced by Changed. Main thread only.

#include <QObject>
#include <QString>

#include "platform/os/Settings.h"

class TOptions : public QObject {
  Q_OBJECT

 public:
  // The folder (ending with '/') that holds Setup.ini.
  void SetProgramFolder(const QString& folder) { folder_ = folder; }
  const QString& ProgramFolder() const { return folder_; }

  // The encoder's thread priority, 0 Idle .. 5 Highest (3 Normal).
  int Priority() const;
  bool SetPriority(int index);
  // The sound played when a file is converted, and whether it is.
  bool Sound() const;
  bool SetSound(bool on);
  QString SoundFile() const;
  bool SetSoundFile(const QString& file);
  QString DefaultSoundFile() const;
  // The automatic update check and its period: 0 every day, 1 week, 2 month.
  bool Update() const;
  bool SetUpdate(bool on);
  int UpdatePeriod() const;
  bool SetUpdatePeriod(int index);
  // Setters answer false when the file cannot be written; Changed is raised
  // only after a write.

 signals:
  void Changed(os::SettingKey key);

 private:
  os::SettingsFile File() const { return os::SettingsFile(folder_); }
  bool Written(os::SettingKey key, bool ok);

  QString folder_;
};
