#include "app/AfterDone.h"

#include <QAction>

#include "compose/Session.h"
#include "app/MainForm.h"
#include "app/OptionForm.h"
#include "app/Windows.h"

const std::array<const char*, kAfterDoneCount> kAfterDoneTexts = {
    "No Action", "Exit", "Open Destination Folder", "Exit and Open Destinaltion Folder", "Restart Computer",
    "Shut Down"};

void MirrorAfterDoneToMenu(int index) {
  if (!Form1) return;
  for (int i = 0; i < kAfterDoneCount; ++i)
    if (QAction* item = Form1->AfterDoneItems[size_t(i)]) item->setChecked(i == index);
}

void ChooseAfterDone(int index) {
  if (index < 0 || index >= kAfterDoneCount) return;
  if (option_form)
    option_form->SetAfterDone(index);
  else {
    Session().AfterDoneAction = index;
    MirrorAfterDoneToMenu(index);
  }
}
