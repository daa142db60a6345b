/*
 * Stores two path lists as numbered string values under one registry key and reads them back.
 * Writing and reading build the value names the same way, so a change to one must be made to the
 * other.
 */
#include "setup/MadeOutside.h"

namespace setup {
namespace {

// "MadeFiles" = n, then "MadeFile1" ... "MadeFile<n>"; the same for folders.
void writeList(const os::RegistryKey& key, const QString& name, const QStringList& paths) {
  key.WriteString(name + QLatin1Char('s'), QString::number(paths.size()));
  for (qsizetype i = 0; i < paths.size(); ++i) key.WriteString(name + QString::number(i + 1), paths[i]);
}

std::optional<QStringList> readList(const os::RegistryKey& key, const QString& name) {
  bool ok = false;
  const int count = key.ReadString(name + QLatin1Char('s')).toInt(&ok);
  // "0" gives an empty list, while text that is not a number gives none; this is how an empty
  // record differs from no record.
  if (!ok || count < 0) return std::nullopt;
  QStringList paths;
  for (int i = 1; i <= count; ++i) {
    const QString path = key.ReadString(name + QString::number(i));
    if (!path.isEmpty()) paths.push_back(path);
  }
  return paths;
}

}  // namespace

void WriteMadeOutside(const os::RegistryKey& key, const MadeOutside& made) {
  writeList(key, QStringLiteral("MadeFile"), made.files);
  writeList(key, QStringLiteral("MadeFolder"), made.folders);
}

std::optional<MadeOutside> ReadMadeOutside(const os::RegistryKey& key) {
  std::optional<QStringList> files = readList(key, QStringLiteral("MadeFile"));
  std::optional<QStringList> folders = readList(key, QStringLiteral("MadeFolder"));
  // Half a record counts as none.
  if (!files || !folders) return std::nullopt;
  return MadeOutside{*files, *folders};
}

}  // namespace setup
