#pragma once
// The addresses and names the build chooses: the product's home page (the
// web and help shortcuts, "Help.txt", the uninstall entry) and the publisher.

#include <QString>

namespace setup {

struct SetupSettings {
  QString homePage;
  QString publisher;
};

// The values this build was configured with.
SetupSettings BuiltInSetupSettings();

}  // namespace setup
