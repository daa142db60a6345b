/*
 * Decides what each line of the install log may remove and removes it, one line at a time.
 * ScopeFor first collects the install folder, the recorded files and folders outside it, and the
 * folders that must stay. ClassifyLine then checks a line against that scope and the disk, and
 * RemoveLine acts on the answer. ScopeFor has to run before RemoveUninstallEntry, because it reads
 * its record from that entry. RemoveOwnProgram comes after the other lines, since the
 * uninstaller's file keeps the install folder from being empty.
 */
#include "uninstall/Removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/RegistryKey.h"
#include "setup/InstallLog.h"
#include "setup/MadeOutside.h"
#include "setup/PathRules.h"
#include "setup/ProductNames.h"
#include "setup/Shortcuts.h"

namespace uninstall {
namespace {

using setup::IsCleanAbsolutePath;
using setup::IsSameOrBelow;
using setup::RealFolder;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// The real path of an existing folder, else the cleaned text.
QString realOrClean(const QString& folder) {
  // A folder that does not exist has no real path; its cleaned text still lets it be compared and
  // protected.
  const QString real = RealFolder(folder);
  return real.isEmpty() ? QDir::cleanPath(folder) : real;
}

// The folder itself does not count, and an empty folder text contains nothing, so an install
// folder that could not be resolved matches no line.
bool strictlyBelow(const QString& folder, const QString& path) {
  return !folder.isEmpty() && path != folder && IsSameOrBelow(folder, path);
}

enum class NodeType { Missing, Folder, Other };

// Uses lstat, so a link to a folder is Other: it is unlinked like a file and never entered. A path
// that cannot be examined for whatever reason counts as Missing and is left alone.
NodeType typeOf(const QString& path) {
  struct stat st {};
  if (::lstat(native(path).constData(), &st) != 0) return NodeType::Missing;
  return S_ISDIR(st.st_mode) ? NodeType::Folder : NodeType::Other;
}

// The line's path with its folder part resolved; empty when that folder is
// missing or the text is not a clean absolute path (one with a control
// character is not, so a NUL never reaches the system).
QString resolvedPath(const QString& text) {
  QString path = text;
  // With the slash left on, fileName() below would be empty.
  if (path.endsWith(QLatin1Char('/')) && path.size() > 1) path.chop(1);
  if (!IsCleanAbsolutePath(path) || path == QLatin1String("/")) return {};
  const QFileInfo info(path);
  // Only the folder part is resolved, so a link named by the line is itself the thing judged. If
  // /a/link leads to /b, then /a/link/x becomes /b/x, while /a/link stays /a/link.
  const QString parent = RealFolder(info.path());
  if (parent.isEmpty()) return {};
  // For a parent of "/" the text is dropped, or the result would be "//name" and match nothing in
  // the scope.
  return (parent == QLatin1String("/") ? QString() : parent) + QLatin1Char('/') + info.fileName();
}

RemovalStep classifyFile(const QString& text, const RemovalScope& s) {
  // Has to come first, because resolvedPath takes the slash off and the line would pass as a file.
  if (text.endsWith(QLatin1Char('/'))) return {};
  const QString path = resolvedPath(text);
  if (path.isEmpty() || typeOf(path) != NodeType::Other) return {};
  if (path == s.ownProgram) return {};  // it goes last (RemoveOwnProgram)
  // Outside the install folder only an exact match with a recorded file will do; being in the same
  // folder is not enough.
  if (!strictlyBelow(s.installFolder, path) && !s.madeFiles.contains(path)) return {};
  return {RemovalKind::File, path};
}

// Limited to folders below the install folder. The install folder itself goes only by a walk line
// or with the uninstaller's program.
RemovalStep classifyFolder(const QString& text, const RemovalScope& s) {
  const QString path = resolvedPath(text);
  if (path.isEmpty() || typeOf(path) != NodeType::Folder || !strictlyBelow(s.installFolder, path)) return {};
  return {RemovalKind::Folder, path};
}

RemovalStep classifyWalk(const QString& text, const RemovalScope& s) {
  const QString path = resolvedPath(text);
  if (path.isEmpty() || typeOf(path) != NodeType::Folder) return {};
  // A walk may start only at the install folder or a recorded folder, since it goes on upwards
  // from there.
  if (path != s.installFolder && !s.madeFolders.contains(path)) return {};
  return {RemovalKind::FolderWithParents, path};
}

// The folder, then each parent while it is empty, up to a protected folder.
void removeWithParents(const QString& start, const RemovalScope& s) {
  for (QString folder = start; folder != QLatin1String("/") && !s.protectedFolders.contains(folder);
       folder = QFileInfo(folder).path()) {
    // rmdir refuses a folder that still holds something, so the walk ends at the first one in use.
    // From /opt/a/b, with /opt protected, it removes b, then a, and stops.
    if (::rmdir(native(folder).constData()) != 0) return;
  }
}

void addResolved(const QStringList& paths, QStringList* out) {
  for (const QString& p : paths) {
    const QString path = resolvedPath(p);
    if (!path.isEmpty()) out->push_back(path);
  }
}

// The record of what the install wrote outside its folder, when the entry
// belongs to this install and holds one.
std::optional<setup::MadeOutside> recordOfThisInstall(const RemovalScope& s, const QString& configHome) {
  const os::RegistryKey key(configHome, QLatin1String(setup::kUninstallKey));
  // The user has one such entry, which may describe an install in another folder; its record must
  // not be used for this one.
  if (RealFolder(key.ReadString(QStringLiteral("InstallLocation"))) != s.installFolder) return std::nullopt;
  return setup::ReadMadeOutside(key);
}

// Whether the desktop entry `file` starts `program` (given as its text
// and as its real path): how an earlier version's entries prove to be its own.
bool entryStarts(const QString& file, const QStringList& program) {
  QFile entry(file);
  if (typeOf(file) != NodeType::Other || !entry.open(QIODevice::ReadOnly)) return false;
  // Reads at most 64 KB (1 << 16 bytes); an Exec line beyond that is not found.
  const QByteArray text = entry.read(1 << 16);
  // The line breaks on both sides make the whole line count, so a longer path that begins with the
  // program's, or one with arguments after it, does not match.
  for (const QString& p : program)
    if (text.contains("\nExec=" + setup::EscapeEntryValue(setup::QuoteExecArgument(p)).toUtf8() + "\n")) return true;
  return false;
}

// An earlier version's install: the desktop entry that starts its main
// program, and each menu folder the log walks whose uninstall entry starts
// this uninstaller, with the entries that version wrote there.
setup::MadeOutside legacyRecord(const RemovalScope& s, const QString& ownProgram,
                                const setup::SetupEnvironment& env, const QStringList& logLines) {
  setup::MadeOutside made;
  const QString folder = QFileInfo(ownProgram).path() + QLatin1Char('/');
  const QString main = QLatin1String(setup::kMainProgram);
  const QString desktopEntry = env.desktop + QLatin1Char('/') + QLatin1String(setup::kDesktopShortcut);
  // Tried with the folder as given and as resolved, since the entry may have been written through
  // a linked path.
  if (entryStarts(desktopEntry, {folder + main, s.installFolder + QLatin1Char('/') + main}))
    made.files.push_back(desktopEntry);
  const QString applications = realOrClean(env.applications);
  const QLatin1String walk(setup::kFolderWalkPrefix);
  for (const QString& line : logLines) {
    if (!line.startsWith(walk)) continue;
    const QString menu = resolvedPath(line.mid(walk.size()));
    // The applications folder itself is turned down, so a walk line naming it cannot make it a
    // folder to remove.
    if (!strictlyBelow(applications, menu)) continue;
    const QString uninstallEntry = menu + QLatin1Char('/') + QLatin1String(setup::kMenuUninstallShortcut);
    if (!entryStarts(uninstallEntry, {ownProgram, s.ownProgram})) continue;
    made.folders.push_back(menu);
    // All four names are added without looking whether they exist; classifyFile later refuses the
    // missing ones.
    for (const char* name : {setup::kMenuProgramShortcut, setup::kMenuHelpShortcut, setup::kMenuUninstallShortcut,
                             setup::kMenuWebShortcut})
      made.files.push_back(menu + QLatin1Char('/') + QLatin1String(name));
  }
  return made;
}

}  // namespace

RemovalScope ScopeFor(const QString& ownProgram, const setup::SetupEnvironment& env, const QStringList& logLines) {
  RemovalScope s;
  const QFileInfo own(ownProgram);
  s.ownProgram = own.canonicalFilePath();
  s.installFolder = RealFolder(own.path());
  // Needs s.installFolder, so it must follow the two lines that fill the scope.
  const std::optional<setup::MadeOutside> record = recordOfThisInstall(s, env.configHome);
  const setup::MadeOutside made = record ? *record : legacyRecord(s, own.absoluteFilePath(), env, logLines);
  // Stored in resolved form, because the classify functions compare them with resolved lines as
  // plain text.
  addResolved(made.files, &s.madeFiles);
  addResolved(made.folders, &s.madeFolders);
  QStringList guarded = {QStringLiteral("/"), QStringLiteral("/opt"), QStringLiteral("/usr"), env.programFiles,
                         env.documents,       env.desktop,            env.applications,       env.configHome,
                         env.dataHome};
  guarded += env.xdgFolders;
  // Protects the home and each folder above it: /home/user gives /home/user, /home and /.
  for (QString f = realOrClean(env.home);; f = QFileInfo(f).path()) {
    guarded.push_back(f);
    if (f == QLatin1String("/")) break;
  }
  for (const QString& f : guarded)
    if (!f.isEmpty() && !s.protectedFolders.contains(realOrClean(f))) s.protectedFolders.push_back(realOrClean(f));
  return s;
}

std::optional<QStringList> ReadInstallLog(const QString& file) {
  std::optional<QStringList> lines = setup::LoadInstallLog(file);
  // Without the expected header the file is not taken for an install log and none of its lines is
  // used.
  if (!lines || lines->isEmpty() || lines->front() != QLatin1String(setup::kLogHeader)) return std::nullopt;
  return lines;
}

RemovalStep ClassifyLine(const QString& line, const RemovalScope& scope) {
  const QLatin1String walk(setup::kFolderWalkPrefix), folder(setup::kFolderPrefix);
  // Tested before the plain folder prefix, so a line that matched both would be a walk.
  if (line.startsWith(walk)) return classifyWalk(line.mid(walk.size()), scope);
  if (line.startsWith(folder)) return classifyFolder(line.mid(folder.size()), scope);
  return classifyFile(line, scope);
}

// The returned step tells what was attempted, not whether it worked.
RemovalStep RemoveLine(const QString& line, const RemovalScope& scope) {
  const RemovalStep step = ClassifyLine(line, scope);
  switch (step.kind) {
    case RemovalKind::File:
      ::unlink(native(step.path).constData());
      break;
    case RemovalKind::Folder:
      ::rmdir(native(step.path).constData());
      break;
    case RemovalKind::FolderWithParents:
      removeWithParents(step.path, scope);
      break;
    case RemovalKind::Refused:
      break;
  }
  return step;
}

void RemoveOwnProgram(const QStringList& lines, const RemovalScope& scope) {
  if (scope.ownProgram.isEmpty() || scope.installFolder.isEmpty()) return;
  bool listed = false;
  // Starts at 1 to pass over the header and skips the folder lines, which begin with '<'. A
  // program the log does not list stays on disk.
  for (qsizetype i = 1; i < lines.size() && !listed; ++i)
    listed = !lines[i].startsWith(QLatin1Char('<')) && resolvedPath(lines[i]) == scope.ownProgram;
  if (!listed || typeOf(scope.ownProgram) != NodeType::Other) return;
  ::unlink(native(scope.ownProgram).constData());
  // Now that the program is gone the install folder may be empty at last.
  removeWithParents(scope.installFolder, scope);
}

void RemoveUninstallEntry(const QString& configHome) {
  const os::RegistryKey key(configHome, QLatin1String(setup::kUninstallKey));
  // If the entry could not be deleted, its folders are left as they are.
  if (!key.Delete()) return;
  // The key's folders, while empty, up to the config folder.
  const QString top = QDir::cleanPath(configHome);
  // Stops below the config folder, which is never removed itself, even when empty.
  for (QString folder = QFileInfo(key.FilePath()).path(); strictlyBelow(top, QDir::cleanPath(folder));
       folder = QFileInfo(folder).path()) {
    if (typeOf(folder) != NodeType::Folder || ::rmdir(native(folder).constData()) != 0) return;
  }
}

}  // namespace uninstall
