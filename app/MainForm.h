#pragma once
// The main window: its creation, which loads the FFmpeg and SDL libraries
// and creates the shared lists; its close query; its destruction, which
// stops the workers before it releases the files and layers; and the wheel
// and scroll hooks that keep the file list following its scroll bar.

#include <QAction>
#include <QActionGroup>
#include <QMenuBar>
#include <QScrollArea>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>

#include "platform/media/FFDecoder.h"
#include "platform/media/FFEncoder.h"
#include "platform/media/FFLogger.h"
#include "platform/os/InstallPaths.h"

class QWheelEvent;
class TZarvButton;

class TForm1 : public QWidget {
 public:
  // `programFolder` (ending with '/') holds "Data" and "Setup.ini".
  explicit TForm1(QString programFolder = os::ProgramFolder());
  ~TForm1() override;

  // False when a library could not be loaded: the box has been shown and
  // nothing else was created.
  bool FormCreate();
  void FormShow();
  void FormCloseQuery(bool& CanClose);
  void FormDestroy();

  // Wheel messages anywhere over the window scroll the file list 30 pixels
  // per message.
  void FormWindowProc(const QWheelEvent& event);
  // Every move of the list's scroll bar repaints the list at once.
  void ListScrollWindowProc();

  const QString& ProgramFolderPath() const { return programFolder_; }

  // A second copy of the program was started: bring this window forward.
  void ActivateRunningInstance();

  QScrollArea* ScrollBox1;
  QWidget* Panel_temp;  // its height gives the list's scroll range
  QWidget* PaintBox1;   // the file list
  QAction* Jpeg1;       // snapshot format items
  QAction* Bmp1;
  media::TFFEncoder FFEncoder;
  // Probes the listed files and decodes the editors' preview pictures.
  media::TFFDecoder FFDecoder;

  // Stops the preview player and waits for its thread, so no player hook is
  // drawing when the caller changes layers or starts a run.
  void StopPreviewPlayer();

  // Main menu (MainMenu.cpp).
  QMenuBar* bsSkinMainMenuBar1;
  QAction* Close1;  // "Add Files"
  QAction* AddFolder1;
  QAction* FileInformation1;
  QAction* StartWatermarking1;
  QAction* Close2;  // "Close"
  QAction* Remove1;
  QAction* Clear1;
  QAction* AddText1;
  QAction* AddImage1;
  QAction* AddShape1;
  QAction* Option1;
  QAction* NoActions1;  // the "After Done" radio items, in AfterDoneAction order
  QAction* Exit1;
  QAction* OpenDestinationFolder1;
  QAction* ExitandOpenDestinationFolder1;
  QAction* RestartComputer1;
  QAction* ShutDown1;
  QActionGroup* AfterDoneItems;
  QAction* HelpContent1;
  QAction* Support1;
  QAction* ProductPage1;
  QAction* CheckforUpgrades1;  // Tag 99: the loud check
  QAction* About1;
  TZarvButton* ZarvButton1;  // options
  TZarvButton* ZarvButton2;  // open the output
  TZarvButton* ZarvButton3;  // latest-version page
  QTimer Timer_close;
  media::TFFLogger FFLogger1;

  // The items that need files in the list follow the list.
  void UpdateListMenuStates();
  // Puts the check mark on the After Done item of `action` (0..5).
  void CheckAfterDoneItem(int32_t action);
  int32_t CheckedAfterDoneItem() const;

  void FileInformation1Click();
  void Close2Click();
  void Option1Click();
  void HelpContent1Click();
  void Support1Click();
  void ProductPage1Click();
  void CheckforUpgrades1Click();
  void About1Click();
  void ZarvButton1Click();
  void ZarvButton2Click();
  void ZarvButton3Click();
  void Timer_closeTimer();
  void FFLogger1Log(std::uint64_t thread, int level, const QString& message);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool LoadLibraries();
  void CreateMainMenu();
  void CreateBottomButtons();
  void AttachLogger();
  void InstallHooks();
  void RemoveHooks();
  void ReleaseLists();
  // Stops the workers and waits for them, so no frame hook is inside a
  // layer's Draw when the layers are released.
  void StopWorkers();

  QString programFolder_;
  bool hooksInstalled_ = false;
  bool listsCreated_ = false;
  bool destroyed_ = false;
};
