#pragma once
// Where the setup programs read and write on this machine: the user's
// folders, the administrator test and the system folder for programs. The
// programs fill it from the system; tests build their own in a temporary
// home.

#include <QString>
#include <QStringList>

namespace setup {

struct SetupEnvironment {
  QString home;          // without trailing '/'
  QString documents;     // XDG documents folder
  QString desktop;       // XDG desktop folder
  QString dataHome;      // $XDG_DATA_HOME: per-user programs, icons, menu folders
  QString applications;  // menu entries ($XDG_DATA_HOME/applications)
  QString configHome;    // $XDG_CONFIG_HOME: holds the uninstall entry
  QString programFiles;  // system-wide programs: the administrator's default
  bool administrator = false;
  // Further folders the uninstaller's parent walk never removes.
  QStringList xdgFolders;
};

// Home, XDG folders (from the environment and user-dirs.dirs), /opt, and
// administrator = effective user id 0.
SetupEnvironment SetupEnvironmentFromSystem();

}  // namespace setup
