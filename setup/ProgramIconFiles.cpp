/*
 * Draws the program icon at each size of kIconSizes and encodes it as PNG in memory; a size that
 * fails to encode is left out.
 */
#include "setup/ProgramIconFiles.h"

#include <QBuffer>

#include "platform/ui/ProgramIcon.h"
#include "setup/MenuFiles.h"

namespace setup {

std::vector<IconPicture> ProgramIconPictures() {
  std::vector<IconPicture> pictures;
  for (int size : kIconSizes) {
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (ui::ProgramIcon(size).save(&out, "PNG")) pictures.push_back({size, png});
  }
  return pictures;
}

}  // namespace setup
