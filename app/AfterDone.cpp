#include "app/AfterDone.h"

#include <QAction>

#include "app/MainForm.h"
#include "app/Windows.h"
#include "compose/Session.h"

const std::array<const char*, kAfterDoneCount> kAfterDoneTexts = {
    "No Action", "Exit", "Open Destination Folder", "Exit and Open Destinaltion Folder", "Restart Computer",
    "Shut Down"};

void MirrorAfterDoneToMenu(int index) {
  if (!Form1) return;
  for (int i = 0; i < kAfterDoneCount; ++i)
    if (QAction* item = Form1->AfterDoneItems[size_t(i)]) item->setChecked(i == index);
}

void ChooseAfterDone(int index) { Session().AfterDoneAction.SetIndex(index); }
