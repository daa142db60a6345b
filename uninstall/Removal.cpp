#include "uninstall/Removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/RegistryKey.h"
#include "setup/InstallLog.h"
#include "setup/MenuFiles.h"
#include "setup/PathRules.h"
#include "setup/ProductNames.h"

namespace uninstall {
namespace {

using setup::IsCleanAbsolutePath;
using setup::IsSameOrBelow;
using setup::RealFolder;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// The real path of an existing folder, else the cleaned text.
QString realOrClean(const QString& folder) {
  const QString real = RealFolder(folder);
  return real.isEmpty() ? QDir::cleanPath(folder) : real;
}

bool strictlyBelow(const QString& folder, const QString& path) {
  return !folder.isEmpty() && path != folder && IsSameOrBelow(folder, path);
}

bool isMenuShortcutName(const QString& name) {
  for (const char* n : {setup::kMenuProgramShortcut, setup::kMenuHelpShortcut, setup::kMenuUninstallShortcut,
                        setup::kMenuWebShortcut})
    if (name == QLatin1String(n)) return true;
  return false;
}

enum class NodeType { Missing, Folder, Other };

NodeType typeOf(const QString& path) {
  struct stat st {};
  if (::lstat(native(path).constData(), &st) != 0) return NodeType::Missing;
  return S_ISDIR(st.st_mode) ? NodeType::Folder : NodeType::Other;
}

// The line's path with its folder part resolved; empty when that folder is
// missing or the text is not a clean absolute path.
QString resolvedPath(const QString& text) {
  QString path = text;
  if (path.endsWith(QLatin1Char('/')) && path.size() > 1) path.chop(1);
  if (!IsCleanAbsolutePath(path) || path == QLatin1String("/")) return {};
  const QFileInfo info(path);
  const QString parent = RealFolder(info.path());
  if (parent.isEmpty()) return {};
  return (parent == QLatin1String("/") ? QString() : parent) + QLatin1Char('/') + info.fileName();
}

RemovalStep classifyFile(const QString& text, const RemovalScope& s) {
  if (text.endsWith(QLatin1Char('/'))) return {};
  const QString path = resolvedPath(text);
  if (path.isEmpty() || typeOf(path) != NodeType::Other) return {};
  const QFileInfo info(path);
  const bool inInstall = strictlyBelow(s.installFolder, path) && path != s.ownProgram;
  const bool desktopEntry = info.path() == s.desktop && info.fileName() == QLatin1String(setup::kDesktopShortcut);
  const bool menuEntry = strictlyBelow(s.applications, info.path()) && isMenuShortcutName(info.fileName());
  const bool desktopFile = s.desktopFiles.contains(path);
  if (!inInstall && !desktopEntry && !menuEntry && !desktopFile) return {};
  return {RemovalKind::File, path};
}

RemovalStep classifyFolder(const QString& text, const RemovalScope& s) {
  const QString path = resolvedPath(text);
  if (path.isEmpty() || typeOf(path) != NodeType::Folder || !strictlyBelow(s.installFolder, path)) return {};
  return {RemovalKind::Folder, path};
}

RemovalStep classifyWalk(const QString& text, const RemovalScope& s) {
  const QString path = resolvedPath(text);
  if (path.isEmpty() || typeOf(path) != NodeType::Folder) return {};
  if (path != s.installFolder && !strictlyBelow(s.applications, path) && !s.desktopFileFolders.contains(path))
    return {};
  return {RemovalKind::FolderWithParents, path};
}

// The folder, then each parent while it is empty, up to a protected folder.
void removeWithParents(const QString& start, const RemovalScope& s) {
  for (QString folder = start; folder != QLatin1String("/") && !s.protectedFolders.contains(folder);
       folder = QFileInfo(folder).path()) {
    if (::rmdir(native(folder).constData()) != 0) return;
  }
}

}  // namespace

RemovalScope ScopeFor(const QString& ownProgram, const setup::SetupEnvironment& env) {
  RemovalScope s;
  const QFileInfo own(ownProgram);
  s.ownProgram = own.canonicalFilePath();
  s.installFolder = RealFolder(own.path());
  s.desktop = realOrClean(env.desktop);
  s.applications = realOrClean(env.applications);
  for (const QString& file : setup::DesktopIntegrationFiles(env)) {
    const QString folder = realOrClean(QFileInfo(file).path());
    s.desktopFiles.push_back(folder + QLatin1Char('/') + QFileInfo(file).fileName());
    s.desktopFileFolders.push_back(folder);
  }
  QStringList guarded = {QStringLiteral("/"), QStringLiteral("/opt"), QStringLiteral("/usr"), env.programFiles,
                         env.documents,       env.desktop,            env.applications,       env.configHome,
                         env.dataHome};
  guarded += env.xdgFolders;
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
  if (!lines || lines->isEmpty() || lines->front() != QLatin1String(setup::kLogHeader)) return std::nullopt;
  return lines;
}

RemovalStep ClassifyLine(const QString& line, const RemovalScope& scope) {
  const QLatin1String walk(setup::kFolderWalkPrefix), folder(setup::kFolderPrefix);
  if (line.startsWith(walk)) return classifyWalk(line.mid(walk.size()), scope);
  if (line.startsWith(folder)) return classifyFolder(line.mid(folder.size()), scope);
  return classifyFile(line, scope);
}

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

void RemoveUninstallEntry(const QString& configHome) {
  const os::RegistryKey key(configHome, QLatin1String(setup::kUninstallKey));
  if (!key.Delete()) return;
  // The key's folders hold nothing else of a registry: take them while empty.
  const QString top = QDir::cleanPath(configHome);
  for (QString folder = QFileInfo(key.FilePath()).path(); strictlyBelow(top, folder);
       folder = QFileInfo(folder).path()) {
    if (::rmdir(native(folder).constData()) != 0) return;
  }
}

}  // namespace uninstall
