/*
 * Judges paths by their text and by where links on disk lead. StaysInsideThroughLinks joins the
 * two: it compares the cleaned texts, then resolves both paths and compares again.
 */
#include "setup/PathRules.h"

#include <QDir>
#include <QFileInfo>

#include "platform/os/FileNameRules.h"
#include "setup/PayloadArchive.h"

namespace setup {

bool IsCleanAbsolutePath(const QString& path) {
  if (!path.startsWith(QLatin1Char('/')) || os::HasControlCharacter(path)) return false;
  QString rest = path.mid(1);
  if (rest.endsWith(QLatin1Char('/'))) rest.chop(1);
  // "/" leaves an empty rest and passes; "/a/" passes as "a", but "/a//" leaves "a/", whose empty
  // last part is refused.
  return rest.isEmpty() || IsConfinedRelativePath(rest);
}

QString RealFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (!info.isDir()) return {};
  return info.canonicalFilePath();
}

QString ResolveExistingPart(const QString& path) {
  QString existing = QDir::cleanPath(path);
  QString rest;
  while (true) {
    const QFileInfo info(existing);
    if (info.exists()) {
      const QString real = info.canonicalFilePath();
      if (real.isEmpty()) return {};
      // If "/a/link" leads to "/b" and holds no "x", "/a/link/x/y" becomes "/b/x/y".
      return rest.isEmpty() ? real : QDir::cleanPath(real + QLatin1Char('/') + rest);
    }
    if (existing == QLatin1String("/")) return {};
    rest = rest.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + rest;
    existing = info.path();
  }
}

bool IsSameOrBelow(const QString& folder, const QString& path) {
  if (folder == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
  // The added '/' keeps "/opt/app2" from counting as below "/opt/app".
  return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

bool StaysInsideThroughLinks(const QString& root, const QString& path) {
  if (!IsSameOrBelow(QDir::cleanPath(root), QDir::cleanPath(path))) return false;
  const QString realRoot = ResolveExistingPart(root);
  const QString realPath = ResolveExistingPart(path);
  return !realRoot.isEmpty() && !realPath.isEmpty() && IsSameOrBelow(realRoot, realPath);
}

}  // namespace setup
