// The main window's menu bar with its minimise-to-tray button, its bottom
// picture buttons, the tray icon's clicks and menu, and the library logger's
// way into the log window.

#include <QActionGroup>
#include <QCursor>
#include <QMenu>

#include "app/AboutForm.h"
#include "app/AfterDone.h"
#include "app/DesktopOpen.h"
#include "compose/Session.h"
#include "app/InfoForm.h"
#include "app/LogWindow.h"
#include "app/MainForm.h"
#include "app/OptionForm.h"
#include "app/OutputForm.h"
#include "app/TrayIcon.h"
#include "app/UpdateCheck.h"
#include "platform/ui/WindowPlacement.h"
#include "app/Windows.h"
#include "platform/ui/ZarvButton.h"
#include "platform/os/Settings.h"
#include "platform/ui/ButtonArt.h"
#include "platform/ui/Theme.h"

namespace {

constexpr int kMenuBarHeight = 24;

// The menu owns the new action. Captions are read as Latin-1, so other characters would need a
// different conversion.
QAction* addItem(QMenu* menu, const char* caption, bool enabled = true) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  action->setEnabled(enabled);
  return action;
}

QImage buttonArt(QSize size, const char* label, ui::Glyph glyph) {
  ui::ButtonArtRecipe recipe;
  recipe.frameSize = size;
  recipe.label = QString::fromLatin1(label);
  recipe.glyph = glyph;
  recipe.style = ui::ButtonStyle::Flat;
  return ui::ButtonStrip(recipe);
}

// Centres a dialog on the screen and shows it modally.
void showCentredModal(QDialog* dialog) {
  if (!dialog) return;
  ui::CentreOnScreen(dialog);
  dialog->exec();
}

}  // namespace

void TForm1::CreateMainMenu() {
  bsSkinMainMenuBar1 = new QMenuBar(this);
  bsSkinMainMenuBar1->setGeometry(0, 0, width(), kMenuBarHeight);

  // The file list and the run made their items; the menu places them and
  // adds the rest.
  QMenu* file = bsSkinMainMenuBar1->addMenu(QStringLiteral("File"));
  file->addAction(Close1);
  file->addAction(AddFolder1);
  file->addAction(FileInformation1);
  file->addAction(StartWatermarking1);
  file->addSeparator();
  Close2 = addItem(file, "Close");

  QMenu* edit = bsSkinMainMenuBar1->addMenu(QStringLiteral("Edit"));
  edit->addAction(Remove1);
  edit->addAction(Clear1);
  edit->addSeparator();
  AddText1 = addItem(edit, "Add Text", false);
  AddImage1 = addItem(edit, "Add Image", false);
  AddShape1 = addItem(edit, "Add Shape", false);
  connect(AddText1, &QAction::triggered, this, &TForm1::ADD_TEXT_BUTTONClick);
  connect(AddImage1, &QAction::triggered, this, &TForm1::ADD_IMAGE_BUTTONClick);
  connect(AddShape1, &QAction::triggered, this, &TForm1::ADD_SIGN_BUTTONClick);

  QMenu* tools = bsSkinMainMenuBar1->addMenu(QStringLiteral("Tools"));
  Option1 = addItem(tools, "Option");
  QMenu* afterDone = tools->addMenu(QStringLiteral("After Done"));
  auto* group = new QActionGroup(this);
  group->setExclusive(true);
  QAction** items[kAfterDoneCount] = {&NoActions1,       &Exit1, &OpenDestinationFolder1, &ExitandOpenDestinationFolder1,
                                      &RestartComputer1, &ShutDown1};
  const char* captions[kAfterDoneCount] = {"No Actions",       "Exit",
                                           "Open Destination Folder", "Exit and Open Destination Folder",
                                           "Restart Computer", "Shut Down"};
  void (TForm1::*handlers[kAfterDoneCount])() = {
      &TForm1::NoActions1Click,       &TForm1::Exit1Click,     &TForm1::OpenDestinationFolder1Click,
      &TForm1::ExitandOpenDestinationFolder1Click, &TForm1::RestartComputer1Click, &TForm1::ShutDown1Click};
  for (int i = 0; i < kAfterDoneCount; ++i) {
    QAction* item = addItem(afterDone, captions[i]);
    item->setCheckable(true);
    group->addAction(item);
    *items[i] = item;
    AfterDoneItems[size_t(i)] = item;
    connect(item, &QAction::triggered, this, handlers[i]);
  }
  MirrorAfterDoneToMenu(AfterDoneItems, Session().AfterDoneAction.Index());
  connect(&Session().AfterDoneAction, &TAfterDoneModel::Changed, this,
          [this](TAfterDone choice) { MirrorAfterDoneToMenu(AfterDoneItems, int(choice)); });

  QMenu* help = bsSkinMainMenuBar1->addMenu(QStringLiteral("Help"));
  HelpContent1 = addItem(help, "Help Content");
  Support1 = addItem(help, "Support");
  ProductPage1 = addItem(help, "Product Info");
  CheckforUpgrades1 = addItem(help, "Check Update");
  CheckforUpgrades1->setProperty("Tag", update::kLoudCheckTag);
  About1 = addItem(help, "About");

  connect(Close2, &QAction::triggered, this, &TForm1::Close2Click);
  connect(Option1, &QAction::triggered, this, &TForm1::Option1Click);
  connect(HelpContent1, &QAction::triggered, this, &TForm1::HelpContent1Click);
  connect(Support1, &QAction::triggered, this, &TForm1::Support1Click);
  connect(ProductPage1, &QAction::triggered, this, &TForm1::ProductPage1Click);
  connect(CheckforUpgrades1, &QAction::triggered, this, &TForm1::CheckforUpgrades1Click);
  connect(About1, &QAction::triggered, this, &TForm1::About1Click);

  CreateTrayControls();
}

void TForm1::CreateTrayControls() {
  // Over the menu bar's empty right end, where a skinned frame has its
  // minimise-to-tray button.
  TrayButton = new TZarvButton(this);
  // One pixel short of the bar, so its bottom line runs on under the button.
  TrayButton->SetPicture(buttonArt({kMenuBarHeight, kMenuBarHeight - 1}, "", ui::Glyph::ToTray));
  TrayButton->move(width() - kMenuBarHeight - 6, 0);
  TrayButton->raise();
  TrayButton->setToolTip(QStringLiteral("Minimize to tray"));
  connect(TrayButton, &TZarvButton::OnClick, this, [this] { TrayButtonClick(); });

  connect(TrayIcon1->OpenWindow1, &QAction::triggered, this, &TForm1::OpenWindow1Click);
  // The icon reports a whole click; its press and release are handled in turn.
  connect(TrayIcon1->TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) {
      TrayIcon1DblClick();
      return;
    }
    if (reason == QSystemTrayIcon::Unknown) return;
    TrayIcon1MouseDown();
    TrayIcon1MouseUp(QCursor::pos());
  });
}

// Places the buttons at fixed window coordinates. The "Find Target" frame is 75 wide from x = 32
// and so ends at 107, which leaves 12 pixels before the next button at 119; a longer caption needs
// a wider frame and a shift of its neighbour.
void TForm1::CreateBottomButtons() {
  ZarvButton1 = new TZarvButton(this);
  ZarvButton1->SetPicture(buttonArt({24, 24}, "", ui::Glyph::Gear));
  ZarvButton1->move(368, 494);
  ZarvButton2 = new TZarvButton(this);
  ZarvButton2->SetPicture(buttonArt({75, 17}, "Find Target", ui::Glyph::None));
  ZarvButton2->move(32, 498);
  ZarvButton3 = new TZarvButton(this);
  ZarvButton3->SetPicture(buttonArt({108, 17}, "Check Latest Version", ui::Glyph::None));
  ZarvButton3->move(119, 498);
  connect(ZarvButton1, &TZarvButton::OnClick, this, [this] { ZarvButton1Click(); });
  connect(ZarvButton2, &TZarvButton::OnClick, this, [this] { ZarvButton2Click(); });
  connect(ZarvButton3, &TZarvButton::OnClick, this, [this] { ZarvButton3Click(); });
}

void TForm1::AttachLogger() {
  FFLogger1.SetLogLevel(media::TLogLevel::llError);
  FFLogger1.OnLog = [this](std::uint64_t thread, int level, const QString& message) {
    FFLogger1Log(thread, level, message);
  };
  // Attached last, so the level and the callback are in place before the first message can arrive.
  FFLogger1.Attach();
}

// Takes the same route as closing the window by its frame, through closeEvent.
void TForm1::Close2Click() { close(); }

void TForm1::Option1Click() { ZarvButton1Click(); }

void TForm1::HelpContent1Click() { OpenPage(os::SettingKey::ProductPage); }

void TForm1::Support1Click() { OpenPage(os::SettingKey::SupportPage); }

void TForm1::ProductPage1Click() { OpenPage(os::SettingKey::ProductPage); }

void TForm1::OpenPage(os::SettingKey page) {
  OpenAddressOrTell(this, os::SettingsFile(programFolder_).ReadText(page));
}

// The options dialog's check button stays off while this check runs.
void TForm1::CheckforUpgrades1Click() {
  update::CheckNow(programFolder_, CheckforUpgrades1, this, option_form ? option_form->Button_now : nullptr);
}

void TForm1::About1Click() { showCentredModal(ABOUT_Form); }

// The result of the dialog is not needed: the option window stores each change as it is made and
// takes the changes back itself on Cancel.
void TForm1::ZarvButton1Click() { showCentredModal(option_form); }

void TForm1::ZarvButton2Click() { OpenDestinationFolder(); }

void TForm1::ZarvButton3Click() { OpenPage(os::SettingKey::LatestPage); }

void TForm1::TrayButtonClick() { TrayIcon1->MinimizeToTray(); }

void TForm1::TrayIcon1MouseDown() { activateWindow(); }

void TForm1::TrayIcon1MouseUp(QPoint point) {
  // The window is brought forward before the menu opens, so the menu ends up in front of it.
  // popup() returns at once, unlike exec(), and does not hold up the tray's signal.
  activateWindow();
  TrayIcon1->TrayPopupMenu2->popup(point);
}

void TForm1::OpenWindow1Click() {
  TrayIcon1->RestoreFromTray();
  if (OutPut_form && OutPut_form->isVisible()) {
    OutPut_form->raise();
    OutPut_form->activateWindow();
  }
}

void TForm1::TrayIcon1DblClick() { OpenWindow1Click(); }

// The thread and the level are dropped. Messages that come before the log window exists are lost,
// and RUN_ButtonClick empties the memo, so it holds the lines since the last press of Run.
void TForm1::FFLogger1Log(std::uint64_t, int, const QString& message) {
  if (Form_log) Form_log->Memo1->appendPlainText(message);
}
