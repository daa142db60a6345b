#pragma once
// The uninstall by the install log: which lines may be acted on, and the
// action of one line. A line is acted on only inside what the install
// made: the install folder (the uninstaller's own folder), and outside it
// only the entries and folders the install recorded in its uninstall entry
// as written (an earlier version's install, without that record: its
// desktop entry when it starts the install's program, and a menu folder
// whose uninstall entry starts this uninstaller). Paths are judged by their real folders; links are removed,
// never followed; the uninstaller's own program goes last, after every
// line; a line with a control character is refused whole.

#include <QString>
#include <QStringList>

#include <optional>

#include "setup/SetupEnvironment.h"

namespace uninstall {

struct RemovalScope {
  QString installFolder;  // real path, no trailing '/'
  QString ownProgram;     // real path of the running uninstaller
  QStringList madeFiles;    // outside the install folder: files that may go
  QStringList madeFolders;  // and folders that may be walked
  QStringList protectedFolders;  // a parent walk stops at these
};

// The scope of the uninstaller at `ownProgram` for the user of `env`, read
// before the uninstall entry is deleted; `logLines` are used only for an
// earlier version's install.
RemovalScope ScopeFor(const QString& ownProgram, const setup::SetupEnvironment& env,
                      const QStringList& logLines = {});

// The log's lines when its first line is the header; nothing when the file
// cannot be read, is empty or belongs to something else.
std::optional<QStringList> ReadInstallLog(const QString& file);

enum class RemovalKind {
  File,               // delete a file or a link
  Folder,             // remove a folder when empty
  FolderWithParents,  // remove a folder and then its empty parents
  Refused,            // outside the scope, or nothing there to remove
};

struct RemovalStep {
  RemovalKind kind = RemovalKind::Refused;
  QString path;  // the real path acted on
};

// What the line asks for, judged against what is on disk now.
RemovalStep ClassifyLine(const QString& line, const RemovalScope& scope);

// Judges the line again and does what it allows; errors are ignored.
RemovalStep RemoveLine(const QString& line, const RemovalScope& scope);

// After every line: the uninstaller's own program when the log lists it
// (it runs on once its file is gone), then the install folder and its
// parents while they are empty.
void RemoveOwnProgram(const QStringList& lines, const RemovalScope& scope);

// Deletes the uninstall entry of the user whose config home is given, and
// the folders of its key that are left empty.
void RemoveUninstallEntry(const QString& configHome);

}  // namespace uninstall
