/*
 * Lists the target's folder with a wildcard, then checks each hit exactly before removing it,
 * because a '*' in the target's own name would act as a pattern and match other files.
 */
#include "platform/os/TemporaryLeftovers.h"

#include <QDir>
#include <QFileInfo>

#include "platform/os/FileNameRules.h"

namespace os {

namespace {

constexpr int kTagLength = 6;

// The directory listing matches without regard to case; the name itself
// must match exactly.
bool IsLeftoverName(const QString& name, const QString& prefix, const QString& suffix) {
  // The length test keeps prefix, tag and suffix from overlapping: for "Setup.ini" without a
  // suffix the name must have 10 + 6 = 16 characters.
  return name.size() == prefix.size() + kTagLength + suffix.size() && name.startsWith(prefix) &&
         name.endsWith(suffix) && IsTemporaryFileTag(QStringView(name).mid(prefix.size(), kTagLength));
}

}  // namespace

void RemoveTemporaryLeftovers(const QString& target, const QString& suffix, const QStringList& keep) {
  const QFileInfo info(target);
  QDir folder = info.absoluteDir();
  const QString prefix = info.fileName() + QLatin1Char('.');
  const QString pattern = prefix + QString(kTagLength, QLatin1Char('?')) + suffix;
  for (const QString& name : folder.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
    const QFileInfo leftover(folder.filePath(name));
    // isFile() follows links, so a link to a regular file has to be ruled out separately.
    if (IsLeftoverName(name, prefix, suffix) && leftover.isFile() && !leftover.isSymLink() &&
        !keep.contains(leftover.absoluteFilePath()))
      folder.remove(name);
  }
}

}  // namespace os
