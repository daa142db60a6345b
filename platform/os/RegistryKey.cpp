/*
 * Turns a registry-style key path into the path of one INI file and leaves reading and writing
 * values to the INI functions. The constructor works out the path once; an empty file_ marks a
 * path that names no key, and the methods defined here test for it first.
 */
#include "platform/os/RegistryKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/os/FileNameRules.h"
#include "platform/os/IniFile.h"

namespace os {
namespace {

const QString kSection = QStringLiteral("Values");

}  // namespace

RegistryKey::RegistryKey(const QString& configHome, const QString& keyPath) {
  // A NUL would cut the file's name short on its way to the system.
  if (HasControlCharacter(keyPath)) return;
  // Lower case makes names match regardless of case even on a file system that tells cases apart.
  QString key = keyPath.toLower();
  key.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QStringList parts = key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // Dot parts would be followed as folders: "..\Vendor\.\Thing" ends up as vendor/thing.ini.
  parts.removeAll(QStringLiteral("."));
  parts.removeAll(QStringLiteral(".."));
  file_ = configHome + QStringLiteral("/registry/") + parts.join(QLatin1Char('/')) + QStringLiteral(".ini");
}

bool RegistryKey::Exists() const { return !file_.isEmpty() && QFileInfo(file_).isFile(); }

bool RegistryKey::WriteString(const QString& name, const QString& value) const {
  if (file_.isEmpty()) return false;
  // The folders must exist before the file can be created in them; mkpath also succeeds when they
  // already do.
  if (!QDir().mkpath(QFileInfo(file_).path())) return false;
  return WriteIniString(file_, kSection, name, value);
}

QString RegistryKey::ReadString(const QString& name, const QString& fallback) const {
  if (file_.isEmpty()) return fallback;
  return ReadIniString(file_, kSection, name, fallback);
}

// A failed remove still counts as success when no file is there afterwards.
bool RegistryKey::Delete() const { return file_.isEmpty() || QFile::remove(file_) || !QFileInfo::exists(file_); }

}  // namespace os
