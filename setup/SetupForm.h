#pragma once
// VestrelSetup's wizard: eight pages changed only by the buttons (welcome,
// licence, destination, menu folder, tasks, ready, installing, completing).
// The install itself is the Installer; the window feeds it one payload file
// per timer tick so it stays responsive.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "setup/Installer.h"
#include "setup/PayloadArchive.h"
#include "setup/SetupEnvironment.h"
#include "setup/SetupSettings.h"

class QFrame;

namespace setup {

enum class SetupPage { Welcome = 0, Licence, Destination, MenuFolder, Tasks, Ready, Installing, Completing };

class SetupForm : public QWidget {
 public:
  // `payload` outlives the window; `fileDelayMs` is the pause after each file.
  SetupForm(const PayloadArchive& payload, SetupEnvironment env, SetupSettings settings, int fileDelayMs = 18);
  ~SetupForm() override;

  SetupPage Page() const { return SetupPage(PageControl1->currentIndex()); }
  QString InstallFolder() const;

  QStackedWidget* PageControl1;
  QPushButton* BackButton;
  QPushButton* NextButton;
  QPushButton* CancelButton;
  // Licence
  QPlainTextEdit* LicenceMemo;
  QRadioButton* AcceptRadio;
  QRadioButton* DeclineRadio;
  // Destination
  QLineEdit* Edit1;
  QPushButton* BrowseButton;
  QLabel* FreeSpaceLabel;
  // Menu folder
  QLineEdit* Edit2;
  QListWidget* ListBox3;
  QCheckBox* NoShortcutsCheck;
  // Tasks
  QCheckBox* DesktopIconCheck;
  // Ready
  QLabel* SummaryDestination;  // the folder the install writes
  QLabel* SummaryMenuTitle;
  QLabel* SummaryMenuFolder;
  QLabel* SummaryTasksTitle;
  QLabel* SummaryIconsTitle;
  QLabel* SummaryDesktopIcon;
  // Installing
  QLabel* InstallPathLabel;
  QProgressBar* ProgressBar1;
  // Completing
  QCheckBox* LaunchCheck;

  void NextClick();
  void BackClick();
  void CancelClick();
  void BrowseClick();

  // Tests: called when the program would end (after Finish, or a Yes to the
  // Cancel question); the default quits the application.
  std::function<void()> OnQuit;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildPages();
  void buildWelcomePage();
  void buildLicencePage();
  void buildDestinationPage();
  void buildMenuFolderPage();
  void buildTasksPage();
  void buildReadyPage();
  QFrame* buildSummary(QWidget* page);
  void buildInstallingPage();
  void buildCompletingPage();
  void showPage(SetupPage page);
  void enterDestination();
  void fillMenuFolders();
  void fillSummary();
  void startInstall();
  void installStep();
  void installEnded();
  void finish();
  void askToExit(bool fromCancelButton);
  bool confirmExit(bool fromCancelButton);
  void quit();

  const PayloadArchive& payload_;
  SetupEnvironment env_;
  SetupSettings settings_;
  std::unique_ptr<Installer> installer_;
  QTimer installTimer_;
  bool exitWhenInstalled_ = false;
  bool quitting_ = false;
  bool placed_ = false;
  QWidget* summaryMenuSection_ = nullptr;
  QWidget* summaryTasksSection_ = nullptr;
};

}  // namespace setup
