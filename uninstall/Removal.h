#pragma once
// The uninstall by the install log: which lines may be acted on, and the
// action of one line. A line is acted on only inside what the install
// made: the install folder (the uninstaller's own folder), the product's
// desktop entry, its menu folder under the applications folder, and the
// program's icon and menu files (in their fixed places, with their own
// folders). Paths
// are judged by their real folders; links are removed, never followed; the
// uninstaller's own program stays.

#include <QString>
#include <QStringList>

#include <optional>

#include "setup/SetupEnvironment.h"

namespace uninstall {

struct RemovalScope {
  QString installFolder;  // real path, no trailing '/'
  QString ownProgram;     // real path of the running uninstaller
  QString desktop;        // real paths of the user's folders
  QString applications;
  QStringList desktopFiles;        // real paths of the icon and menu files
  QStringList desktopFileFolders;  // and of their folders
  QStringList protectedFolders;    // a parent walk stops at these
};

// The scope of the uninstaller at `ownProgram` for the user of `env`.
RemovalScope ScopeFor(const QString& ownProgram, const setup::SetupEnvironment& env);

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

// Deletes the uninstall entry of the user whose config home is given, with
// the key's folders that it leaves empty.
void RemoveUninstallEntry(const QString& configHome);

}  // namespace uninstall
