#pragma once
// What an install wrote outside its install folder (desktop and menu
// entries, the menu folder), recorded in the uninstall entry when the
// install ends. The uninstaller removes outside the install folder only
// what this record names, so lines added to the install log later cannot
// reach anything else.

#include <QStringList>

#include <optional>

#include "platform/os/RegistryKey.h"

namespace setup {

struct MadeOutside {
  QStringList files;    // absolute paths as written
  QStringList folders;  // absolute paths, each ending in '/'
};

void WriteMadeOutside(const os::RegistryKey& key, const MadeOutside& made);

// None when the entry holds no record: an install by an earlier version.
std::optional<MadeOutside> ReadMadeOutside(const os::RegistryKey& key);

}  // namespace setup
