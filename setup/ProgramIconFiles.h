#pragma once
// The program's icon as the installer writes it: one PNG per theme size.

#include <vector>

#include "setup/SetupSettings.h"

namespace setup {

// Every size of kIconSizes, drawn and encoded.
std::vector<IconPicture> ProgramIconPictures();

}  // namespace setup
