#include "app/UpdateCheck.h"

#include <QApplication>
#include <QDate>
#include <QWidget>

#include "app/AboutForm.h"
#include "app/OptionForm.h"
#include "app/UpdateForm.h"
#include "app/UpdateMessages.h"
#include "app/UpdateSchedule.h"
#include "app/UpdateText.h"
#include "platform/ui/WindowPlacement.h"
#include "app/Windows.h"
#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Settings.h"

namespace update {
namespace {

// The hourglass and the disabled button, for as long as the check runs.
class BusyScope {
 public:
  explicit BusyScope(QWidget* button) : button_(button) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (button_) button_->setEnabled(false);
  }
  ~BusyScope() { End(); }
  void End() {
    if (ended_) return;
    ended_ = true;
    if (button_) button_->setEnabled(true);
    QApplication::restoreOverrideCursor();
  }

 private:
  QWidget* button_;
  bool ended_ = false;
};

void tip(const CheckOptions& options, const char* text) {
  os::ShowMessage(options.owner, QLatin1String(kTipsCaption), QLatin1String(text));
}

}  // namespace

QString InstalledVersion() {
  return ABOUT_Form ? ABOUT_Form->ver->text() : QString::fromLatin1(kInstalledVersion);
}

QUrl UpdateTextAddress(const QString& server) {
  QString base = server.trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return QUrl(base + QLatin1String(kUpdateTextPath), QUrl::StrictMode);
}

CheckOutcome CheckForUpdate(const CheckOptions& options, TUpdata_form* form) {
  BusyScope busy(options.button);
  const os::SettingsFile settings(options.programFolder);
  const FetchResult fetched =
      FetchBlocking(UpdateTextAddress(settings.ReadText(os::SettingKey::UpdateServer)), options.limits);
  // The answer is in: no hourglass over the boxes that follow.
  busy.End();
  if (fetched.error != TransferError::None) {
    if (options.loud) tip(options, kNoConnectionText);
    return CheckOutcome::NoText;
  }

  const UpdateText text = ParseUpdateText(fetched.body, options.installedVersion);
  switch (text.kind) {
    case UpdateKind::NotNewer:
      if (options.loud) tip(options, kNoUpdateText);
      return CheckOutcome::NotNewer;
    case UpdateKind::NoDownload:
      return CheckOutcome::NoDownload;
    case UpdateKind::Invalid:
      tip(options, kServerUnavailableText);
      return CheckOutcome::Invalid;
    case UpdateKind::Link:
    case UpdateKind::Downloads:
      break;
  }

  if (os::ShowMessage(options.owner, QLatin1String(kTipsCaption), text.announcement, os::MessageButtons::OkCancel) !=
      os::MessageAnswer::Ok)
    return CheckOutcome::Declined;
  if (text.kind == UpdateKind::Link) {
    os::OpenUrl(text.link);
    return CheckOutcome::LinkOpened;
  }

  if (!form) return CheckOutcome::Declined;
  form->DownloadUrls.clear();
  form->DownloadFolders.clear();
  for (const UpdateEntry& entry : text.entries) {
    form->DownloadUrls << entry.url;
    form->DownloadFolders << entry.folderLine;
  }
  form->ProgramFolder = options.programFolder;
  ui::CentreOnScreen(form);
  form->exec();
  return CheckOutcome::DownloadShown;
}

}  // namespace update

namespace update {

void RunScheduledCheck(const QString& programFolder, TUpdata_form* form, QWidget* owner) {
  const os::SettingsFile settings(programFolder);
  const int choice = option_form ? option_form->ComboBox3->currentIndex() : settings.ReadNumber(os::SettingKey::Autoupdata);
  const bool enabled = option_form ? option_form->update_check->isChecked() : settings.ReadBoolean(os::SettingKey::Updata);
  if (!CountStartDay(settings, DateText(QDate::currentDate()), PeriodDays(choice))) return;
  if (!enabled || !form) return;
  CheckOptions options;
  options.programFolder = programFolder;
  options.owner = owner;
  options.button = option_form ? option_form->Button_now : nullptr;
  CheckForUpdate(options, form);
}

}  // namespace update

namespace update {

bool IsLoudCheck(const QObject* sender, bool optionsShowing) {
  return optionsShowing || (sender && sender->property("Tag").toInt() == kLoudCheckTag);
}

void CheckNow(const QString& programFolder, const QObject* sender, QWidget* owner, QWidget* button) {
  CheckOptions options;
  options.programFolder = programFolder;
  options.loud = IsLoudCheck(sender, option_form && option_form->isVisible());
  options.owner = owner;
  options.button = button;
  CheckForUpdate(options, Updata_form);
}

}  // namespace update
