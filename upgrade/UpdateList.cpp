/*
 * Reads the update list in one go, cuts it into lines and turns them into a program name and pairs
 * of download and target. Paths are compared by what RealFolder returns for the program folder and
 * for each line's parent. One line that does not pass voids the whole list.
 */
#include "upgrade/UpdateList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "platform/os/FileNameRules.h"
#include "platform/os/InstallPaths.h"
#include "setup/PathRules.h"

namespace upgrade {
namespace {

// lstat looks at the link itself, so a symbolic link to a file gives false, as does a missing
// path.
bool isRegularFile(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The download's real path and its target when both are allowed.
bool checkLine(const QString& line, const QString& root, Replacement* out) {
  // A clean path holds no control character: a NUL would cut it short at the system.
  if (!setup::IsCleanAbsolutePath(line) || line.endsWith(QLatin1Char('/'))) return false;
  const QFileInfo info(line);
  const QString parent = setup::RealFolder(info.path());
  if (parent.isEmpty() || !setup::IsSameOrBelow(root, parent)) return false;
  // Only the parent went through RealFolder; the last part is joined on as written, so a link
  // there still reaches the lstat test as a link.
  const QString download = parent + QLatin1Char('/') + info.fileName();
  // The main program names its downloads by the same rule.
  const std::optional<QString> targetName = os::UpdateTargetName(info.fileName());
  if (!targetName || !isRegularFile(download)) return false;
  const QString target = parent + QLatin1Char('/') + *targetName;
  if (isFolder(target)) return false;
  *out = {download, target};
  return true;
}

}  // namespace

UpdateList ReadUpdateList(const QString& folder) {
  UpdateList list;
  const QString root = setup::RealFolder(folder);
  QFile file(QDir(folder).filePath(QLatin1String(os::kUpdateList)));
  if (root.isEmpty() || !file.open(QIODevice::ReadOnly)) return list;

  QStringList lines;
  for (QByteArray line : file.readAll().split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    lines.push_back(QFile::decodeName(line));
  }
  // "a\r\nb\r\n" splits into "a", "b" and an empty piece, which goes here. An empty file leaves no
  // line at all.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  if (lines.isEmpty()) {
    list.status = UpdateList::Status::Empty;
    return list;
  }
  list.program = lines.takeFirst();
  // Set ahead of the checks, so the early returns below carry it; a list with only the program
  // line still ends as Ready.
  list.status = UpdateList::Status::Refused;
  if (!os::IsSafeFileName(list.program)) {
    list.refusedLine = list.program;
    return list;
  }
  for (const QString& line : lines) {
    Replacement r;
    if (!checkLine(line, root, &r)) {
      list.refusedLine = line;
      list.replacements.clear();
      return list;
    }
    list.replacements.push_back(r);
  }
  list.status = UpdateList::Status::Ready;
  return list;
}

}  // namespace upgrade
