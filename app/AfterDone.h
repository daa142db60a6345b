#pragma once
// The after-done choice as the windows show it: the options dialog's texts,
// and the main menu's "After Done" check marks. The choice itself is the
// session's AfterDoneAction.

#include <QString>

#include <array>

#include "compose/AfterDoneChoice.h"

class QAction;

// The options dialog's texts, in index order.
extern const std::array<const char*, kAfterDoneCount> kAfterDoneTexts;

// Puts the check mark on the main menu's item `index` and takes it off the
// others (the items the menu registers in its AfterDoneItems).
void MirrorAfterDoneToMenu(const std::array<QAction*, kAfterDoneCount>& items, int index);
// A menu item was chosen: the session's choice takes it, and the options
// dialog and the menu follow.
void ChooseAfterDone(int index);
