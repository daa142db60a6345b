/*
 * Fills a SetupEnvironment from Qt's standard locations, a fixed /opt and the user id the process
 * runs under. The folders Qt reports go through QDir::cleanPath, so they carry no trailing '/' and
 * can be compared or joined as text.
 */
#include "setup/SetupEnvironment.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

namespace setup {
namespace {

QString location(QStandardPaths::StandardLocation where) {
  return QDir::cleanPath(QStandardPaths::writableLocation(where));
}

}  // namespace

SetupEnvironment SetupEnvironmentFromSystem() {
  SetupEnvironment env;
  env.home = QDir::cleanPath(QDir::homePath());
  env.documents = location(QStandardPaths::DocumentsLocation);
  env.desktop = location(QStandardPaths::DesktopLocation);
  env.dataHome = location(QStandardPaths::GenericDataLocation);
  env.applications = location(QStandardPaths::ApplicationsLocation);
  env.configHome = location(QStandardPaths::GenericConfigLocation);
  env.programFiles = QStringLiteral("/opt");
  // The effective id, not the real one, decides which folders this process may write.
  env.administrator = geteuid() == 0;
  for (auto where : {QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation,
                     QStandardPaths::RuntimeLocation, QStandardPaths::DownloadLocation, QStandardPaths::MusicLocation,
                     QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation,
                     QStandardPaths::PublicShareLocation, QStandardPaths::TemplatesLocation}) {
    const QString folder = location(where);
    // writableLocation gives an empty string for a folder it cannot determine, and cleanPath keeps
    // it empty.
    if (!folder.isEmpty()) env.xdgFolders.push_back(folder);
  }
  return env;
}

}  // namespace setup
