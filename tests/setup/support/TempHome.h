#pragma once
// A user of its own for the setup programs' tests: a home with documents,
// desktop, data, menu and config folders, and a system programs folder, all
// in one temporary folder; small payloads built from a table; and stand-in
// pictures of the program's icon.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <optional>
#include <vector>

#include "setup/MenuFiles.h"
#include "setup/PayloadArchive.h"
#include "setup/SetupEnvironment.h"
#include "setup/SetupSettings.h"

namespace setup_test {

class TempHome {
 public:
  TempHome() {
    // Creates home on the way. The desktop, menu, config and programs folders are only named in
    // env, so they are missing until something creates them.
    QDir().mkpath(env.documents);
    QDir().mkpath(runtime());
    // The XDG rules want the runtime folder to be accessible to its owner alone.
    QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  QString root() const { return dir_.path(); }
  QString path(const QString& rel) const { return dir_.filePath(rel); }
  QString runtime() const { return dir_.filePath(QStringLiteral("run")); }

  // The environment a program started for this user gets.
  QProcessEnvironment processEnvironment() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("HOME"), env.home);
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), env.configHome);
    e.insert(QStringLiteral("XDG_DATA_HOME"), env.dataHome);
    e.insert(QStringLiteral("XDG_CACHE_HOME"), env.home + QStringLiteral("/.cache"));
    e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
    e.insert(QStringLiteral("XDG_DESKTOP_DIR"), env.desktop);
    e.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), env.documents);
    return e;
  }

 private:
  // Must stay above env, whose initialiser asks it for paths.
  QTemporaryDir dir_;

 public:
  setup::SetupEnvironment env = [this] {
    setup::SetupEnvironment e;
    const QString home = dir_.filePath(QStringLiteral("home"));
    e.home = home;
    e.documents = home + QStringLiteral("/Documents");
    e.desktop = home + QStringLiteral("/Desktop");
    e.dataHome = home + QStringLiteral("/.local/share");
    e.applications = home + QStringLiteral("/.local/share/applications");
    e.configHome = home + QStringLiteral("/.config");
    e.programFiles = dir_.filePath(QStringLiteral("opt"));
    e.xdgFolders = {home + QStringLiteral("/.local/share"), home + QStringLiteral("/.cache")};
    return e;
  }();
};

// An archive and the items read from it.
class TestPayload {
 public:
  // The sources must form an archive that Read accepts, as its result is dereferenced directly.
  explicit TestPayload(const std::vector<setup::PayloadSource>& sources)
      : bytes_(setup::WritePayloadArchive(sources)),
        archive_(*setup::PayloadArchive::Read(bytes_.constData(), bytes_.size())) {}
  const setup::PayloadArchive& archive() const { return archive_; }

 private:
  // Must stay above archive_, which is read from these bytes.
  QByteArray bytes_;
  setup::PayloadArchive archive_;
};

// The product's files in payload order, each with small content of its own.
inline std::vector<setup::PayloadSource> SmallProduct() {
  return {
      {QStringLiteral("Help.txt"), 0644, "https://home.test/\r\n"},
      {QStringLiteral("Vestrel"), 0755, "main program"},
      {QStringLiteral("Complete.wav"), 0644, "RIFF sound"},
      {QStringLiteral("Upgrade"), 0755, "updater"},
      {QStringLiteral("Vestrun"), 0755, "uninstaller"},
      {QStringLiteral("Updata.dat"), 0644, "licence text"},
      {QStringLiteral("Data/libavcodec.so.59"), 0644, "codec library"},
      {QStringLiteral("Data/OldFilm.Dat"), 0644, "old film clip"},
      {QStringLiteral("Example/Animated/01.gif"), 0644, "GIF89a"},
      {QStringLiteral("Example/Protection/01.png"), 0644, "PNG"},
  };
}

// One small picture per icon size, each with content of its own.
inline std::vector<setup::IconPicture> SmallIcons() {
  std::vector<setup::IconPicture> icons;
  for (int size : setup::kIconSizes) icons.push_back({size, "PNG icon " + QByteArray::number(size)});
  return icons;
}

// A file that cannot be opened and an empty file give the same result.
inline QByteArray ReadAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates missing parent folders and replaces old content; a short write returns false.
inline bool WriteAll(const QString& file, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(file).path());
  QFile f(file);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The icons, the menu directory entry and the merged menu file an install
// writes for the user of `env`.
inline QStringList DesktopIntegrationFiles(const setup::SetupEnvironment& env) {
  QStringList files;
  for (int size : setup::kIconSizes) files.push_back(setup::IconFile(env.dataHome, size));
  files.push_back(setup::MenuDirectoryFile(env.dataHome));
  files.push_back(setup::MergedMenuFile(env.configHome));
  return files;
}

// Every file and folder under `folder`, relative, folders ending in '/'.
inline QStringList Tree(const QString& folder) {
  QStringList out;
  const QDir root(folder);
  // Hidden and System bring in dot files and dangling links, which would otherwise be left out of
  // a comparison unnoticed.
  for (const QFileInfo& info : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    const QString rel = info.fileName();
    // isDir() follows links, so the second test keeps a link to a folder from being walked; it is
    // listed by its bare name.
    if (info.isDir() && !info.isSymLink()) {
      out.push_back(rel + QLatin1Char('/'));
      for (const QString& below : Tree(info.filePath())) out.push_back(rel + QLatin1Char('/') + below);
    } else {
      out.push_back(rel);
    }
  }
  // Sorting makes the list independent of the order in which folders were read.
  out.sort();
  return out;
}

}  // namespace setup_test
