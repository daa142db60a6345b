#include "app/UpdateCheck.h"

#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "app/AboutForm.h"
#include "app/DesktopOpen.h"
#include "app/OptionForm.h"
#include "compose/Session.h"
#include "app/UpdateForm.h"
#include "app/UpdateMessages.h"
#include "app/UpdateSchedule.h"
#include "app/UpdateText.h"
#include "platform/ui/WindowPlacement.h"
#include "app/Windows.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Settings.h"

namespace update {
namespace {

constexpr const char* kCheckName = "update check";

// The hourglass and the disabled button, for as long as the fetch runs.
class BusyScope {
 public:
  explicit BusyScope(QWidget* button) : button_(button) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (button_) button_->setEnabled(false);
  }
  ~BusyScope() { End(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  void End() {
    if (ended_) return;
    ended_ = true;
    if (button_) button_->setEnabled(true);
    QApplication::restoreOverrideCursor();
  }

 private:
  QPointer<QWidget> button_;
  bool ended_ = false;
};

// One check from the request to its outcome. It belongs to the update dialog
// (or to itself without one) and deletes itself once it has ended.
class UpdateCheck : public QObject {
 public:
  UpdateCheck(const CheckOptions& options, TUpdata_form* form, std::function<void(CheckOutcome)> done)
      : QObject(form),
        options_(options),
        owner_(options.owner),
        form_(form),
        done_(std::move(done)),
        busy_(options.button) {
    setObjectName(QLatin1String(kCheckName));
  }
  // The request goes before the buffer it writes into.
  ~UpdateCheck() override { delete get_; }

  void Start();
  void MakeLoud() { options_.loud = true; }

 private:
  void Fetched(TransferError error);
  // The outcome, or none while the update dialog shows.
  std::optional<CheckOutcome> Answer(const UpdateText& text);
  void ShowDownloads(const UpdateText& text);
  void Tip(const char* message) const {
    os::ShowMessage(owner_, QLatin1String(kTipsCaption), QLatin1String(message));
  }
  void End(CheckOutcome outcome);

  CheckOptions options_;
  QPointer<QWidget> owner_;
  QPointer<TUpdata_form> form_;
  std::function<void(CheckOutcome)> done_;
  BusyScope busy_;
  QByteArray body_;
  QBuffer sink_{&body_};
  HttpGet* get_ = nullptr;
};

void UpdateCheck::Start() {
  const os::SettingsFile settings(options_.programFolder);
  sink_.open(QIODevice::WriteOnly);
  get_ = new HttpGet(UpdateTextAddress(settings.ReadText(os::SettingKey::UpdateServer)), &sink_, options_.limits);
  // The boxes that follow run once the request has left its socket's handler.
  get_->OnFinished = [this](TransferError error) {
    get_->deleteLater();
    get_ = nullptr;
    QMetaObject::invokeMethod(this, [this, error] { Fetched(error); }, Qt::QueuedConnection);
  };
  get_->Start();
}

void UpdateCheck::Fetched(TransferError error) {
  // The answer is in: no hourglass over the boxes that follow.
  busy_.End();
  sink_.close();
  if (error != TransferError::None) {
    if (options_.loud) Tip(kNoConnectionText);
    End(CheckOutcome::NoText);
    return;
  }
  const UpdateText text = ParseUpdateText(body_, options_.installedVersion);
  body_.clear();
  if (const std::optional<CheckOutcome> outcome = Answer(text)) End(*outcome);
}

std::optional<CheckOutcome> UpdateCheck::Answer(const UpdateText& text) {
  switch (text.kind) {
    case UpdateKind::NotNewer:
      if (options_.loud) Tip(kNoUpdateText);
      return CheckOutcome::NotNewer;
    case UpdateKind::NoDownload:
      return CheckOutcome::NoDownload;
    case UpdateKind::Invalid:
      Tip(kServerUnavailableText);
      return CheckOutcome::Invalid;
    case UpdateKind::Link:
    case UpdateKind::Downloads:
      break;
  }
  if (os::ShowMessage(owner_, QLatin1String(kTipsCaption), text.announcement, os::MessageButtons::OkCancel) !=
      os::MessageAnswer::Ok)
    return CheckOutcome::Declined;
  if (text.kind == UpdateKind::Link) {
    OpenAddressOrTell(owner_, text.link);
    return CheckOutcome::LinkOpened;
  }
  if (!form_) return CheckOutcome::Declined;
  ShowDownloads(text);
  return std::nullopt;
}

void UpdateCheck::ShowDownloads(const UpdateText& text) {
  form_->DownloadUrls.clear();
  form_->DownloadFolders.clear();
  for (const UpdateEntry& entry : text.entries) {
    form_->DownloadUrls << entry.url;
    form_->DownloadFolders << entry.folderLine;
  }
  form_->ProgramFolder = options_.programFolder;
  ui::CentreOnScreen(form_);
  connect(form_, &QDialog::finished, this, [this] { End(CheckOutcome::DownloadShown); }, Qt::SingleShotConnection);
  // Modal without a loop of its own: the dialog's end is the check's.
  form_->setWindowModality(Qt::ApplicationModal);
  form_->show();
}

void UpdateCheck::End(CheckOutcome outcome) {
  const auto done = std::move(done_);
  done_ = nullptr;
  setObjectName(QString());  // no longer the running check
  deleteLater();
  if (done) done(outcome);
}

UpdateCheck* runningCheck(TUpdata_form* form) {
  if (!form) return nullptr;
  for (QObject* child : form->children())
    if (child->objectName() == QLatin1String(kCheckName))
      if (auto* check = dynamic_cast<UpdateCheck*>(child)) return check;
  return nullptr;
}

}  // namespace

// The About box's label comes first; the constant serves while that form does not exist.
QString InstalledVersion() {
  return ABOUT_Form ? ABOUT_Form->ver->text() : QString::fromLatin1(kInstalledVersion);
}

QUrl UpdateTextAddress(const QString& server) {
  QString base = server.trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  // Strict parsing makes a malformed setting an invalid address, which the transfer refuses before
  // it opens a socket.
  return QUrl(base + QLatin1String(kUpdateTextPath), QUrl::StrictMode);
}

bool StartCheck(const CheckOptions& options, TUpdata_form* form, std::function<void(CheckOutcome)> done) {
  if (UpdateCheck* running = runningCheck(form)) {
    if (options.loud) running->MakeLoud();
    return false;
  }
  auto* check = new UpdateCheck(options, form, std::move(done));
  check->Start();
  return true;
}

}  // namespace update

namespace update {

void RunScheduledCheck(const QString& programFolder, TUpdata_form* form, QWidget* owner) {
  const os::SettingsFile settings(programFolder);
  const int choice = Session().Options.UpdatePeriod();
  const bool enabled = Session().Options.Update();
  if (!CountStartDay(settings, DateText(QDate::currentDate()), PeriodDays(choice))) return;
  if (!enabled || !form) return;
  CheckOptions options;
  options.programFolder = programFolder;
  options.owner = owner;
  options.button = option_form ? option_form->Button_now : nullptr;
  StartCheck(options, form);
}

}  // namespace update

namespace update {

bool IsLoudCheck(const QObject* sender, bool optionsShowing) {
  // A sender without the property yields an invalid variant, which converts to 0 and so does not
  // match the tag.
  return optionsShowing || (sender && sender->property("Tag").toInt() == kLoudCheckTag);
}

void CheckNow(const QString& programFolder, const QObject* sender, QWidget* owner, QWidget* button) {
  CheckOptions options;
  options.programFolder = programFolder;
  options.loud = IsLoudCheck(sender, option_form && option_form->isVisible());
  options.owner = owner;
  options.button = button;
  StartCheck(options, Updata_form);
}

}  // namespace update
