/*
 * Runs the wizard as a small state machine whose state is the current index of PageControl1. Next,
 * Back and the install's end move it through showPage(), which also sets the buttons for the page.
 * The choices live in the page widgets until startInstall() copies them into a new Installer;
 * installTimer_ then calls installStep() until the Installer leaves its Writing state, and
 * installEnded() picks the page that follows. Each way out ends in quit(), and a Yes to the exit
 * question during the install is held in exitWhenInstalled_ until then.
 */
#include "setup/SetupForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"
#include "platform/ui/LightTheme.h"
#include "platform/ui/WindowPlacement.h"
#include "setup/InstallFolders.h"
#include "setup/ProductNames.h"

namespace setup {
namespace {

constexpr const char* kTitle = "Setup";
// Titles the window itself; kTitle heads the error boxes.
constexpr const char* kCaption = "Setup-Quindle Watermark Velmor";
constexpr const char* kExitQuestion =
    "Exit Setup is not complete,If you exit now, the program will not be installed.\r"
    "You may run setup again another time to complete the installation.\rExit Setup?";
constexpr const char* kFolderFailed =
    "Create folder failed ! \rPlease check your system privileges,if you don't convinced that,you can setup to "
    "recommended directory.";
constexpr const char* kInstallFailed =
    "An installation error has occurred. This may be caused by\rcorrupted/damaged setup file, or insufficient "
    "privileges.\rSoftware will auto choosing another installation directory\rto continue.\r\rIf you still would "
    "like to install to original folder,\rplease ensure you run the installer with administrator\rprivileges (right "
    "click and select Run as administrator).";
constexpr const char* kMenuFolderFailed = "Error! Can not create Start Menu Folder!";

// The licence is the payload item "Updata.dat", read as UTF-8. Without that item the memo stays
// empty and the wizard still runs.
QString licenceText(const PayloadArchive& payload) {
  const PayloadItem* item = payload.Find(QStringLiteral("Updata.dat"));
  return item ? QString::fromUtf8(item->data, int(item->size)) : QString();
}

}  // namespace

// Order matters here: buildPages() creates the widgets that the next lines fill and the connects
// use, and showPage() touches all three buttons, so it comes last. Edit1 gets its first text
// before its textChanged is connected; enterDestination() therefore fills the free-space label
// itself.
SetupForm::SetupForm(const PayloadArchive& payload, SetupEnvironment env, SetupSettings settings, int fileDelayMs)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      payload_(payload),
      env_(std::move(env)),
      settings_(std::move(settings)) {
  setWindowTitle(QLatin1String(kCaption));
  setFixedSize(496, 362);
  // White pages whatever the program's palette.
  setPalette(ui::light::Palette());
  setAutoFillBackground(true);

  PageControl1 = new QStackedWidget(this);
  buildPages();
  LicenceMemo->setPlainText(licenceText(payload_));
  Edit1->setText(InitialDestination(env_));

  auto* rule = new QFrame(this);
  rule->setFixedHeight(1);
  rule->setAutoFillBackground(true);
  QPalette rp = rule->palette();
  rp.setColor(QPalette::Window, ui::light::kBorder);
  rule->setPalette(rp);

  BackButton = new QPushButton(QStringLiteral("< Back"), this);
  NextButton = new QPushButton(QStringLiteral("Next >"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  for (QPushButton* b : {BackButton, NextButton, CancelButton}) b->setFixedSize(88, 28);
  NextButton->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(16, 10, 16, 11);
  buttons->setSpacing(8);
  buttons->addStretch();
  buttons->addWidget(BackButton);
  buttons->addWidget(NextButton);
  buttons->addSpacing(8);
  buttons->addWidget(CancelButton);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(PageControl1, 1);
  layout->addWidget(rule);
  layout->addLayout(buttons);

  connect(NextButton, &QPushButton::clicked, this, [this] { NextClick(); });
  connect(BackButton, &QPushButton::clicked, this, [this] { BackClick(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(BrowseButton, &QPushButton::clicked, this, [this] { BrowseClick(); });
  // Showing the current page again only refreshes Next. Choosing Decline unchecks Accept, so this
  // one signal covers both radio buttons.
  connect(AcceptRadio, &QRadioButton::toggled, this, [this] { showPage(Page()); });
  connect(Edit1, &QLineEdit::textChanged, this, [this] { FreeSpaceLabel->setText(FreeSpaceText(Edit1->text())); });
  connect(ListBox3, &QListWidget::currentTextChanged, this, [this](const QString& choice) {
    // Clearing or refilling the list can report an empty current text, which must not wipe the
    // folder name in Edit2.
    if (!choice.isEmpty()) Edit2->setText(MenuFolderNameForChoice(choice));
  });
  connect(NoShortcutsCheck, &QCheckBox::toggled, this, [this](bool on) {
    ListBox3->setEnabled(!on);
    Edit2->setEnabled(!on);
  });
  installTimer_.setInterval(fileDelayMs);
  connect(&installTimer_, &QTimer::timeout, this, [this] { installStep(); });
  showPage(SetupPage::Welcome);
}

SetupForm::~SetupForm() = default;

// Empty until startInstall() has made an Installer.
QString SetupForm::InstallFolder() const { return installer_ ? installer_->InstallFolder() : QString(); }

// The enum value is the stack index, so SetupPage and the order of the pages in the stack must
// match. Next is locked only on the licence page, while Accept is unchecked.
void SetupForm::showPage(SetupPage page) {
  PageControl1->setCurrentIndex(int(page));
  const bool installing = page == SetupPage::Installing;
  const bool last = page == SetupPage::Completing;
  BackButton->setVisible(page != SetupPage::Welcome && !installing && !last);
  NextButton->setVisible(!installing);
  NextButton->setText(page == SetupPage::Ready ? QStringLiteral("Install")
                      : last                   ? QStringLiteral("Finish")
                                               : QStringLiteral("Next >"));
  NextButton->setEnabled(page != SetupPage::Licence || AcceptRadio->isChecked());
  CancelButton->setVisible(!last);
}

void SetupForm::NextClick() {
  switch (Page()) {
    case SetupPage::Welcome:
      showPage(SetupPage::Licence);
      break;
    case SetupPage::Licence:
      if (!AcceptRadio->isChecked()) return;
      // Each pass from the licence page puts the per-user folder back into Edit1 when the user is
      // not the administrator.
      if (!env_.administrator) Edit1->setText(UserDestination(env_));
      enterDestination();
      break;
    case SetupPage::Destination:
      // Filled again on every pass, so the list shows the menu folders present now.
      fillMenuFolders();
      showPage(SetupPage::MenuFolder);
      break;
    case SetupPage::MenuFolder:
      showPage(SetupPage::Tasks);
      break;
    case SetupPage::Tasks:
      // The summary is a snapshot of the widgets, so it is taken each time just before the Ready
      // page shows.
      fillSummary();
      showPage(SetupPage::Ready);
      break;
    case SetupPage::Ready:
      startInstall();
      break;
    case SetupPage::Installing:
      break;
    case SetupPage::Completing:
      finish();
      break;
  }
}

void SetupForm::BackClick() {
  const SetupPage page = Page();
  if (page == SetupPage::Welcome || page == SetupPage::Installing || page == SetupPage::Completing) return;
  // Works because the enum is in page order: from Tasks (4) back to MenuFolder (3).
  showPage(SetupPage(int(page) - 1));
}

bool SetupForm::confirmExit(bool fromCancelButton) {
  const char* caption = fromCancelButton && Page() == SetupPage::Installing ? "Tips" : "Tip";
  return os::ShowMessage(this, QLatin1String(caption), QLatin1String(kExitQuestion), os::MessageButtons::YesNo,
                         os::MessageIcon::Question) == os::MessageAnswer::Yes;
}

void SetupForm::CancelClick() { askToExit(true); }

// Shared by the Cancel button and the window's close button. The timer is looked at after the
// answer: if it still runs, the Yes is only noted and installEnded() acts on it; otherwise the
// program ends at once.
void SetupForm::askToExit(bool fromCancelButton) {
  if (Page() == SetupPage::Completing || !confirmExit(fromCancelButton)) return;
  // A Yes while installing lets the install run to its end first.
  if (installTimer_.isActive()) {
    exitWhenInstalled_ = true;
    return;
  }
  quit();
}

void SetupForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event can come again after the window was hidden; only the first one centres it, so a
  // window the user moved stays put.
  if (placed_) return;
  placed_ = true;
  ui::CentreOnScreen(this);
}

// quit() closes the window itself, so quitting_ lets that second close event through without
// another question. On the last page there is nothing to confirm and closing ends the program
// without the launch that Finish offers.
void SetupForm::closeEvent(QCloseEvent* event) {
  if (quitting_ || Page() == SetupPage::Completing) {
    event->accept();
    if (!quitting_) quit();
    return;
  }
  event->ignore();
  askToExit(false);
}

void SetupForm::BrowseClick() {
  const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Browse"), Edit1->text());
  if (!chosen.isEmpty()) Edit1->setText(chosen);
}

void SetupForm::enterDestination() {
  showPage(SetupPage::Destination);
  // Set here as well as on textChanged, because that signal stays silent when Edit1 is given the
  // text it already holds.
  FreeSpaceLabel->setText(FreeSpaceText(Edit1->text()));
}

void SetupForm::fillMenuFolders() {
  ListBox3->clear();
  ListBox3->addItems(MenuFolderChoices(env_.applications));
}

void SetupForm::fillSummary() {
  // The folder the files really go to, not the text typed.
  SummaryDestination->setText(InstallFolderFor(Edit1->text()));
  SummaryMenuFolder->setText(Edit2->text());
  summaryMenuSection_->setVisible(!Edit2->text().trimmed().isEmpty());
  summaryTasksSection_->setVisible(DesktopIconCheck->isChecked());
  InstallPathLabel->setText(InstallFolderFor(Edit1->text()));
}

// Every attempt gets a fresh Installer built from the widgets. FolderFailed leads back to the
// destination page for another try, Failed goes to installEnded() without the timer ever starting,
// and any other state starts the ticks.
void SetupForm::startInstall() {
  InstallChoices choices;
  choices.destination = Edit1->text();
  choices.menuShortcuts = !NoShortcutsCheck->isChecked();
  choices.menuFolderName = Edit2->text();
  choices.desktopIcon = DesktopIconCheck->isChecked();
  installer_ = std::make_unique<Installer>(payload_, env_, settings_, choices);
  if (installer_->Start() == InstallState::FolderFailed) {
    os::ShowMessage(this, QLatin1String(kTitle), QLatin1String(kFolderFailed));
    if (!env_.administrator) Edit1->setText(UserDestination(env_));
    enterDestination();
    return;
  }
  if (installer_->State() == InstallState::Failed) {
    installEnded();
    return;
  }
  // Start() may already have moved to another destination, which the pages must show.
  if (installer_->Retried()) {
    Edit1->setText(installer_->Choices().destination);
    fillSummary();
  }
  // The bar counts from 1, and the max keeps the range valid for an empty payload. Values below
  // the minimum are ignored by QProgressBar, hence the same max in installStep().
  ProgressBar1->setRange(1, std::max(1, installer_->ItemCount()));
  ProgressBar1->setValue(1);
  showPage(SetupPage::Installing);
  installTimer_.start();
}

void SetupForm::installStep() {
  // Taken before Step() so that the switch to the other folder is noticed once, in the tick where
  // it happens.
  const bool wasRetried = installer_->Retried();
  const InstallState state = installer_->Step();
  if (installer_->Retried() && !wasRetried) {
    // Moved to the per-user folder: the pages show where it goes now.
    Edit1->setText(installer_->Choices().destination);
    fillSummary();
  }
  if (state == InstallState::Writing) {
    if (!installer_->CurrentFile().isEmpty()) InstallPathLabel->setText(installer_->CurrentFile());
    ProgressBar1->setValue(std::max(1, installer_->ItemsWritten()));
    return;
  }
  // Stopped before installEnded(), which may wait in a message box: no later tick may step an
  // install that has ended.
  installTimer_.stop();
  installEnded();
}

void SetupForm::installEnded() {
  if (installer_->State() == InstallState::Failed) {
    // A product folder that cannot be made names the system's error.
    os::ShowMessage(this, QLatin1String(kTitle),
                    installer_->ProductFolderFailed() ? installer_->ErrorText() : QLatin1String(kInstallFailed));
    // After a Yes to the exit question a failed install ends the program too, instead of offering
    // another folder.
    if (exitWhenInstalled_) return quit();
    Edit1->setText(UserDestination(env_));
    enterDestination();
    return;
  }
  if (installer_->MenuFolderFailed()) os::ShowMessage(this, QLatin1String(kTitle), QLatin1String(kMenuFolderFailed));
  if (exitWhenInstalled_) return quit();
  showPage(SetupPage::Completing);
}

void SetupForm::finish() {
  hide();
  if (LaunchCheck->isChecked()) {
    const QString folder = installer_->InstallFolder();
    // The name is appended without a separator, so this relies on InstallFolder() ending in '/'.
    os::StartProgram(folder + QLatin1String(kMainProgram), {}, folder);
  }
  quit();
}

void SetupForm::quit() {
  // Must be set before close(), or closeEvent() would ask the exit question again. With OnQuit
  // set, the window and the application are left to the callback.
  quitting_ = true;
  if (OnQuit) {
    OnQuit();
    return;
  }
  close();
  QApplication::quit();
}

}  // namespace setup
