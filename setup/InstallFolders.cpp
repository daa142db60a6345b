/*
 * Works out where the program and its menu entries go, from the environment's folders and what the
 * user typed. Destinations and menu names are handled as text, and the disk is consulted for free
 * space, the existing menu folders and links. Nothing here creates a folder.
 */
#include "setup/InstallFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

#include "setup/PathRules.h"
#include "setup/PayloadArchive.h"
#include "setup/ProductNames.h"

namespace setup {

QString InitialDestination(const SetupEnvironment& env) {
  return env.programFiles + QLatin1Char('/') + QLatin1String(kProductName);
}

QString UserDestination(const SetupEnvironment& env) {
  return env.dataHome + QLatin1Char('/') + QLatin1String(kProductName);
}

QString InstallFolderFor(const QString& destination) {
  // Trailing slashes go first so that the last name can be compared; a lone "/" stays. "/opt/"
  // becomes "/opt" and then gains the product's folder, and the root gets no second slash.
  QString folder = destination;
  while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1) folder.chop(1);
  // The default destinations already end in the product's folder.
  const QString last = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
  if (last.compare(QLatin1String(kProductName), Qt::CaseInsensitive) == 0) return folder + QLatin1Char('/');
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder + QLatin1String(kProductName) + QLatin1Char('/');
}

QString FreeSpaceTextFromBytes(qint64 freeBytes) {
  // Also covers the -1 that QStorageInfo reports for an invalid volume. A megabyte is 1024 * 1024
  // bytes here, so 1572864 gives "1.50 MB".
  if (freeBytes <= 0) return {};
  return QStringLiteral("Space available: %1 MB").arg(double(freeBytes) / 1024.0 / 1024.0, 0, 'f', 2);
}

QString FreeSpaceText(const QString& path) {
  if (!path.startsWith(QLatin1Char('/'))) return {};
  // The destination may not exist yet, so the loop climbs to the nearest existing folder and stops
  // at "/" at the latest.
  QString existing = QDir::cleanPath(path);
  while (!QFileInfo(existing).isDir() && existing != QLatin1String("/")) existing = QFileInfo(existing).path();
  return FreeSpaceTextFromBytes(QStorageInfo(existing).bytesAvailable());
}

QStringList MenuFolderChoices(const QString& applications) {
  QStringList names = QDir(applications).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  return names;
}

QString MenuFolderNameForChoice(const QString& choice) {
  return choice + QLatin1Char('/') + QLatin1String(kProductName);
}

MenuFolder MenuFolderFor(const QString& applications, const QString& typed) {
  QString name = typed;
  // "/Tools/" becomes "Tools", and a lone "/" becomes empty and yields None.
  if (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
  while (name.endsWith(QLatin1Char('/'))) name.chop(1);
  if (name.isEmpty()) return {};
  const QString root = QDir::cleanPath(applications);
  const QString path = root + QLatin1Char('/') + name;
  // The name is checked before the path's links, and both must pass. Refused carries an empty path
  // just as None does, so callers must tell them apart by kind.
  if (!IsConfinedRelativePath(name) || !StaysInsideThroughLinks(root, path)) return {MenuFolder::Kind::Refused, {}};
  return {MenuFolder::Kind::Folder, path + QLatin1Char('/')};
}

}  // namespace setup
