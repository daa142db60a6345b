/*
 * Makes folders and writes files while remembering each one, so the same object can later undo or
 * keep them. MakeFolder and WriteFile append to two lists in the order things reached the disk;
 * RollBack walks both lists backwards, and Commit deletes the old copies. Both then empty the
 * lists, so one journal can serve a further attempt. New content goes first to a hidden sibling
 * name, then the old file is renamed aside and the new one renamed into place.
 */
#include "setup/InstallJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/DurableWrite.h"

namespace setup {
namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// The name stays in the file's own folder, since rename cannot cross file systems: "/a/b.txt" with
// ".x" gives "/a/.b.txt.x".
QString sibling(const QString& file, const char* suffix) {
  const QFileInfo info(file);
  return info.path() + QStringLiteral("/.") + info.fileName() + QLatin1String(suffix);
}

}  // namespace

bool InstallJournal::MakeFolder(const QString& folder, QString* error) {
  const QString clean = QDir::cleanPath(folder);
  QStringList missing;
  // Climbs to the nearest existing folder, prepending so that parents come first: with "/a"
  // present, "/a/b/c" gives "/a/b", then "/a/b/c".
  for (QString f = clean; !QFileInfo::exists(f) && f != QLatin1String("/"); f = QFileInfo(f).path())
    missing.prepend(f);
  for (const QString& f : missing) {
    if (::mkdir(native(f).constData(), 0755) != 0 && errno != EEXIST) return fail(error, systemError());
    folders_.push_back(f);
  }
  // Catches a name taken by something other than a folder, which the loop above counts as
  // existing.
  if (!QFileInfo(clean).isDir()) return fail(error, QString::fromLocal8Bit(std::strerror(ENOTDIR)));
  return true;
}

bool InstallJournal::WriteFile(const QString& file, const QByteArray& content, uint32_t mode, QString* error) {
  return WriteFile(file, content.constData(), content.size(), mode, error);
}

bool InstallJournal::WriteFile(const QString& file, const char* data, qint64 size, uint32_t mode, QString* error) {
  const QString temporary = sibling(file, ".vestrel-new");
  ::unlink(native(temporary).constData());
  if (!os::WriteNewFile(native(temporary).constData(), data, size_t(std::max<qint64>(size, 0)), mode))
    return fail(error, systemError());

  Written written{file, {}};
  struct stat st {};
  // lstat looks at a link itself, so a link here is moved aside as a link and its target is left
  // alone.
  if (::lstat(native(file).constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      ::unlink(native(temporary).constData());
      return fail(error, QString::fromLocal8Bit(std::strerror(EISDIR)));
    }
    written.keptAside = sibling(file, ".vestrel-old");
    if (::rename(native(file).constData(), native(written.keptAside).constData()) != 0) {
      // The text is taken before unlink, which may overwrite errno.
      const QString text = systemError();
      ::unlink(native(temporary).constData());
      return fail(error, text);
    }
  }
  if (::rename(native(temporary).constData(), native(file).constData()) != 0) {
    const QString text = systemError();
    ::unlink(native(temporary).constData());
    if (!written.keptAside.isEmpty()) ::rename(native(written.keptAside).constData(), native(file).constData());
    return fail(error, text);
  }
  files_.push_back(written);
  // Recorded first: a name that may not be on disk is still taken back.
  if (!os::SyncFolderOf(native(file).constData())) return fail(error, systemError());
  return true;
}

void InstallJournal::RollBack() {
  for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
    ::unlink(native(it->file).constData());
    if (!it->keptAside.isEmpty()) ::rename(native(it->keptAside).constData(), native(it->file).constData());
  }
  // Runs after the files, children before parents, because rmdir refuses a folder that still holds
  // something.
  for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) ::rmdir(native(*it).constData());
  files_.clear();
  folders_.clear();
}

void InstallJournal::Commit() {
  for (const Written& w : files_)
    if (!w.keptAside.isEmpty()) ::unlink(native(w.keptAside).constData());
  files_.clear();
  folders_.clear();
}

}  // namespace setup
