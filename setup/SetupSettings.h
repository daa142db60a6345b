#pragma once
// The addresses and names the build chooses: the product's home page (the
// web and help shortcuts, "Help.txt", the uninstall entry), the publisher
// and the program's icon.

#include <QByteArray>
#include <QString>

#include <vector>

namespace setup {

// One size of the program's icon, as a PNG file's bytes.
struct IconPicture {
  int size = 0;
  QByteArray png;
};

struct SetupSettings {
  QString homePage;
  QString publisher;
  // The program's icon by size (the sizes of kIconSizes), installed into
  // the user's icon theme for the desktop and menu entries; none: no icon.
  std::vector<IconPicture> icons;
};

// The values this build was configured with.
SetupSettings BuiltInSetupSettings();

}  // namespace setup
