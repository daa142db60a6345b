#pragma once
// The main window: its creation, which loads the FFmpeg and SDL libraries
// and creates the shared lists; its close query; its destruction, which
// stops the workers before it releases the files and layers; and the wheel
// and scroll hooks that keep the file list following its scroll bar.

#include <QAction>
#include <QLabel>
#include <QDialog>
#include <QMenuBar>
#include <QScrollArea>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>

#include "app/ListControls.h"
#include "platform/media/FFDecoder.h"
#include "platform/media/FFEncoder.h"
#include "platform/media/FFLogger.h"
#include "platform/media/FFPlayer.h"
#include "platform/os/InstallPaths.h"
#include "platform/os/Settings.h"

class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QWheelEvent;
class TFileListView;
class TTrayIcon;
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

  // The file list (its logic and painting are TFileListView's).
  QLabel* MAIN_BACK;  // the window's background picture
  TZarvButton* ADD_Button;
  TZarvButton* DELETE_Button;
  QAction* Close1;  // "Add Files"
  QAction* AddFolder1;
  QAction* FileInformation1;
  QAction* Remove1;
  QAction* Clear1;
  TFileListView* FileListView;
  void ADD_ButtonClick();
  void AddFolder1Click();
  void WMDropFiles(const QStringList& names);
  void DELETE_ButtonClick();
  void Clear1Click();
  void FileInformation1Click();
  // Enables, shows and hides the controls a change of the list concerns.
  void ApplyListControls(const TListControlChange& change);

  // Controls the file list enables and disables that the run and the menu
  // place; null until they exist.
  TZarvButton* RUN_Button = nullptr;
  QAction* AddText1 = nullptr;
  QAction* AddImage1 = nullptr;
  QAction* AddShape1 = nullptr;
  QAction* StartWatermarking1 = nullptr;
  // The "After Done" radio items in index order (see app/AfterDone.h).
  std::array<QAction*, 6> AfterDoneItems{};
  // The preview area (PreviewPlayerArea.cpp, PreviewSnapshot.cpp).
  media::TFFPlayer FFPlayer;
  QWidget* Display = nullptr;
  TZarvButton *Play_Button = nullptr, *Pause_Button = nullptr, *Stop_Button = nullptr, *JD_Button = nullptr,
              *AUDIO_JD = nullptr, *SOUND_button = nullptr, *Mute_button = nullptr, *snap_button = nullptr,
              *snot_button = nullptr, *EFFECT_BUTTON = nullptr;
  QWidget *JD_WIDTH = nullptr, *AUDIO_WIDTH = nullptr;
  QMenu* snap_menu = nullptr;
  QAction *Selectoutputfolder1 = nullptr, *Openoutputfolder1 = nullptr;
  void Play_ButtonClick();
  void Pause_ButtonClick();
  void Stop_ButtonClick();
  void FFPlayerState(media::TPlayState State);
  void FFPlayerFileOpen(int64_t Duration, int FrameWidth, int FrameHeight, int ScreenWidth, int ScreenHeight);
  void FFPlayerPosition(int64_t PTS);
  // On the player's thread.
  void FFPlayerVideoHook(QImage& Bitmap, int64_t PTS, bool& Update);
  void JD_ButtonMouseDown(QPoint screenPos);
  void JD_ButtonMouseMove(QPoint screenPos);
  void JD_ButtonMouseUp();
  void AUDIO_JDMouseDown(QPoint screenPos);
  void AUDIO_JDMouseMove(QPoint screenPos);
  void AUDIO_JDMouseUp();
  void SOUND_buttonClick();
  void Mute_buttonClick();
  void snap_buttonClick();
  void snot_buttonClick();
  void Jpeg1Click();
  void Bmp1Click();
  void Selectoutputfolder1Click();
  void Openoutputfolder1Click();
  void EFFECT_BUTTONClick();

  QString ProgramFolder() const { return programFolder_; }

  // The conversion run and the encoder's events (MainFormRun.cpp).
  void RUN_ButtonClick();
  void FFEncoderVideoInputHook(const media::THookInfo& info);
  void FFEncoderProgress(const media::TProgressInfo& info);
  void FFEncoderTerminate(const media::TTerminateInfo& info);
  void ShutdownComputer(bool Restart);
  void OpenDestinationFolder();
  void Pause1Click();
  void Exit2Click();
  void NoActions1Click();
  void Exit1Click();
  void OpenDestinationFolder1Click();
  void ExitandOpenDestinationFolder1Click();
  void RestartComputer1Click();
  void ShutDown1Click();
  void Timer_closeTimer();

  TTrayIcon* TrayIcon1;
  QTimer Timer_close;

  // The watermark editors' launch buttons (EditorLaunch.cpp).
  TZarvButton* ADD_TEXT_BUTTON = nullptr;
  TZarvButton* ADD_IMAGE_BUTTON = nullptr;
  TZarvButton* ADD_SIGN_BUTTON = nullptr;
  void ADD_TEXT_BUTTONClick();
  void ADD_IMAGE_BUTTONClick();
  void ADD_SIGN_BUTTONClick();

  // Main menu (MainMenu.cpp); the file list's items are above.
  QMenuBar* bsSkinMainMenuBar1;
  QAction* Close2;  // "Close"
  QAction* Option1;
  QAction* NoActions1;  // the "After Done" radio items, also in AfterDoneItems
  QAction* Exit1;
  QAction* OpenDestinationFolder1;
  QAction* ExitandOpenDestinationFolder1;
  QAction* RestartComputer1;
  QAction* ShutDown1;
  QAction* HelpContent1;
  QAction* Support1;
  QAction* ProductPage1;
  QAction* CheckforUpgrades1;  // Tag 99: the loud check
  QAction* About1;
  TZarvButton* ZarvButton1;  // options
  TZarvButton* ZarvButton2;  // open the output
  TZarvButton* ZarvButton3;  // latest-version page
  media::TFFLogger FFLogger1;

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
  void FFLogger1Log(std::uint64_t thread, int level, const QString& message);
  // The frame's minimise-to-tray button (at the right end of the menu bar).
  TZarvButton* TrayButton;
  void TrayButtonClick();
  // A click of any button on the tray icon is a press, then a release at
  // `point`: the press brings the window forward, the release too and pops
  // the tray menu up there.
  void TrayIcon1MouseDown();
  void TrayIcon1MouseUp(QPoint point);
  // "Open Window" and a double click on the icon: the program back from the
  // tray, the output dialog in front.
  void OpenWindow1Click();
  void TrayIcon1DblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool LoadLibraries();
  void BindEncoderEvents();
  void CreateRunControls();
  void CreateEditorLaunchButtons();
  void LaunchEditor(QDialog* editor);
  void CreateMainMenu();
  void CreateBottomButtons();
  void CreateTrayControls();
  // Opens the web page a setting names.
  void OpenPage(os::SettingKey page);
  void AttachLogger();
  void InstallHooks();
  void RemoveHooks();
  void ReleaseLists();
  // Stops the workers and waits for them, so no frame hook is inside a
  // layer's Draw when the layers are released.
  void StopWorkers();
  // The end of the tray's Exit once the run is over.
  void FinishExit();
  void CreateListControls();
  void BuildPreviewArea();
  void ResetSeekBar();

  QString programFolder_;
  bool hooksInstalled_ = false;
  bool listsCreated_ = false;
  bool destroyed_ = false;
  bool exitPending_ = false;  // the tray's Exit waits for the run to end
  QTimer exitLimit_;          // how long it waits at most
};
