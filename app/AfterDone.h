#pragma once
// The after-done choice: held by the options dialog's ComboBox1, kept in
// AfterDoneAction, and shown by the check mark of the main menu's
// "After Done" items.

#include <QString>

#include <array>

enum class TAfterDone { NoAction = 0, Exit = 1, OpenFolder = 2, ExitAndOpenFolder = 3, Restart = 4, ShutDown = 5 };
inline constexpr int kAfterDoneCount = 6;
inline constexpr int kAfterDoneAtStart = int(TAfterDone::OpenFolder);

// The options dialog's texts, in index order.
extern const std::array<const char*, kAfterDoneCount> kAfterDoneTexts;

// Puts the check mark on the main menu's item `index` and takes it off the
// others (the items the menu registers in Form1->AfterDoneItems).
void MirrorAfterDoneToMenu(int index);
// A menu item was chosen: the options dialog takes the choice, which
// mirrors it back.
void ChooseAfterDone(int index);
