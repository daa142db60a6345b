#pragma once
// The destination rules of the wizard: the default destinations, the install
// folder built from a destination, the free-space text and the menu folder.

#include <QString>
#include <QStringList>

#include <optional>

#include "setup/SetupEnvironment.h"

namespace setup {

// The destination the wizard starts with: the programs folder + the product.
QString InitialDestination(const SetupEnvironment& env);
// Where per-user programs go, the XDG data folder + the product: every
// non-administrator's destination, and the fallback after a failure.
QString UserDestination(const SetupEnvironment& env);

// destination + '/' (when missing) + the product + '/', unless the
// destination's last folder is already named after the product: then the
// destination itself + '/'.
QString InstallFolderFor(const QString& destination);

// "Space available: 1234.56 MB" for an absolute path, from the nearest
// folder of it that exists; empty for a relative path or no free space.
QString FreeSpaceText(const QString& path);
// The same from a byte count (empty when not above 0).
QString FreeSpaceTextFromBytes(qint64 freeBytes);

// The sub-folders directly in the applications folder, sorted.
QStringList MenuFolderChoices(const QString& applications);
// The name a choice of that list puts into the menu-folder edit.
QString MenuFolderNameForChoice(const QString& choice);

struct MenuFolder {
  enum class Kind { None, Folder, Refused } kind = Kind::None;
  QString path;  // applications folder + name + '/'
};
// The menu folder for the typed name: one leading '/' dropped, then an
// empty name gives None; a name with ".", ".." or empty parts, or one whose
// existing part leads out of the applications folder through a link, is
// Refused.
MenuFolder MenuFolderFor(const QString& applications, const QString& name);

}  // namespace setup
