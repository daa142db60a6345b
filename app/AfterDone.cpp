/*
 * Writes an index out to the menu's check marks, or a chosen index into the session.
 */
#include "app/AfterDone.h"

#include <QAction>

#include "compose/Session.h"

const std::array<const char*, kAfterDoneCount> kAfterDoneTexts = {
    "No Action", "Exit", "Open Destination Folder", "Exit and Open Destinaltion Folder", "Restart Computer",
    "Shut Down"};

void MirrorAfterDoneToMenu(const std::array<QAction*, kAfterDoneCount>& items, int index) {
  // Empty slots are skipped; an index matching none, such as -1, unchecks all items.
  for (int i = 0; i < kAfterDoneCount; ++i)
    if (QAction* item = items[size_t(i)]) item->setChecked(i == index);
}

void ChooseAfterDone(int index) { Session().AfterDoneAction.SetIndex(index); }
