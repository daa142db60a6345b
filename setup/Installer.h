#pragma once
// The install, one step at a time so a window can show each file: the
// install folder and the product's folders, the payload, the log, the
// desktop and menu shortcuts with the program's icon and menu folder, and
// the uninstall entry.
//
// A failed attempt takes back everything it wrote. An administrator's
// failed attempt is tried once more, without a message, in the per-user
// folder.

#include <QString>
#include <QStringList>

#include "setup/InstallJournal.h"
#include "setup/MadeOutside.h"
#include "setup/PayloadArchive.h"
#include "setup/SetupEnvironment.h"
#include "setup/SetupSettings.h"
#include "setup/Shortcuts.h"

namespace setup {

struct InstallChoices {
  QString destination;            // the folder chosen on the destination page
  bool menuShortcuts = true;      // "Do not create shortcuts" not ticked
  QString menuFolderName;         // typed or chosen menu folder
  bool desktopIcon = true;        // "Create a desktop icon"
};

enum class InstallState {
  Ready,         // not started
  Writing,       // payload files left to write
  Done,          // installed
  FolderFailed,  // the install folder could not be made; nothing written
  Failed,        // a folder, file or the log could not be written; taken back
};

class Installer {
 public:
  Installer(const PayloadArchive& payload, SetupEnvironment env, SetupSettings settings, InstallChoices choices);

  // Makes the install folder and the product's folders and starts the log.
  InstallState Start();
  // Writes the next payload file; after the last one, finishes the install.
  InstallState Step();
  // Start, then Step until the install has ended.
  InstallState Run();

  InstallState State() const { return state_; }
  const InstallChoices& Choices() const { return choices_; }
  QString InstallFolder() const { return installFolder_; }
  int ItemCount() const { return int(payload_.Items().size()); }
  int ItemsWritten() const { return next_; }
  QString CurrentFile() const { return currentFile_; }
  const QStringList& Log() const { return log_; }
  // The system's error of a failed attempt.
  QString ErrorText() const { return error_; }
  // The failed attempt could not make Data, OutputVideo or OutputPicture.
  bool ProductFolderFailed() const { return productFolderFailed_; }
  // The attempt moved to the per-user folder after a failure.
  bool Retried() const { return retried_; }
  // The menu folder could not be made (the install went on without it).
  bool MenuFolderFailed() const { return menuFolderFailed_; }

 private:
  bool makeFolders();
  InstallState finish();
  InstallState failAttempt();
  // The one way to write an entry or make a folder outside the install
  // folder: what succeeds is recorded in the uninstall entry (and logged, if
  // its step did not log it), and only that is what the uninstaller may
  // remove there.
  bool writeOutside(const QString& file, const QByteArray& text, uint32_t mode);
  bool makeOutsideFolder(const QString& folder);
  // An entry file outside, with its own folder made (and recorded) first.
  bool writeOutsideWithFolder(const QString& file, const QByteArray& text);
  void logMadeOutside();
  QString leadsOut(const QString& path) const;
  EntryLooks entryLooks() const;
  // Writes the program's icon into the user's icon theme; the lines to log.
  QStringList addIcons();
  void addDesktopShortcut();
  void addFoldersAndMenu();
  // The merged menu file and directory entry that group the menu entries.
  void addMenuGroup(const QString& menuFolder, const QStringList& entries);
  void writeUninstallEntry() const;
  QString inFolder(const QString& relative) const { return installFolder_ + relative; }

  const PayloadArchive& payload_;
  SetupEnvironment env_;
  SetupSettings settings_;
  InstallChoices choices_;
  InstallJournal journal_;
  InstallState state_ = InstallState::Ready;
  QString installFolder_;
  QStringList log_;
  MadeOutside made_;
  QString currentFile_;
  QString error_;
  int next_ = 0;
  bool retried_ = false;
  bool menuFolderFailed_ = false;
  bool productFolderFailed_ = false;
};

// The product's folders in the order they are made, and the ones the log
// lists for removal, in the log's order.
const QStringList& ProductFoldersToMake();
const QStringList& ProductFoldersToList();

}  // namespace setup
