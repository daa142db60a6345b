/*
 * Maps a registry key to one INI file and leaves reading and writing values to the INI functions.
 * An object holds just the file's path, so creating one touches no disk.
 */
#include "platform/os/RegistryKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/os/IniFile.h"

namespace os {
namespace {

const QString kSection = QStringLiteral("Values");

}  // namespace

RegistryKey::RegistryKey(const QString& configHome, const QString& keyPath) {
  QString key = keyPath.toLower();
  key.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QStringList parts = key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // Dropping these parts keeps the path below registry/: "Software\..\Thing" becomes
  // software/thing.ini.
  parts.removeAll(QStringLiteral("."));
  parts.removeAll(QStringLiteral(".."));
  file_ = configHome + QStringLiteral("/registry/") + parts.join(QLatin1Char('/')) + QStringLiteral(".ini");
}

bool RegistryKey::Exists() const { return QFileInfo(file_).isFile(); }

bool RegistryKey::WriteString(const QString& name, const QString& value) const {
  // The INI writer creates the file but not its folders.
  if (!QDir().mkpath(QFileInfo(file_).path())) return false;
  return WriteIniString(file_, kSection, name, value);
}

QString RegistryKey::ReadString(const QString& name, const QString& fallback) const {
  return ReadIniString(file_, kSection, name, fallback);
}

// A key that was already missing also counts as deleted.
bool RegistryKey::Delete() const { return QFile::remove(file_) || !QFileInfo::exists(file_); }

}  // namespace os
