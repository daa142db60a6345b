/*
 * Runs the update as a chain of events: showing the dialog starts a timer, its tick starts the
 * first file, and the end of a transfer starts the next step. A file's transfer is followed by one
 * for its signature, and a valid signature moves index_ on to the next entry. After the last entry
 * the files are renamed to their targets, the list is written and the updater is started.
 * downloads_ owns the temporary files that the request in current_ writes to, so the request must
 * be stopped before downloads_ is cleared.
 */
#include "app/UpdateForm.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QShowEvent>

#include "platform/ui/ProgramTitle.h"
#include "app/UpdateMessages.h"
#include "app/UpdateSchedule.h"
#include "app/UpdateSignature.h"
#include "app/UpdateText.h"
#include "platform/os/DesktopActions.h"
#include "platform/os/FileNameRules.h"
#include "platform/os/TemporaryLeftovers.h"
#include "platform/os/InstallPaths.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Settings.h"
#include "platform/ui/ButtonArt.h"

using update::TransferError;

namespace {

constexpr int kStartDelayMs = 500;
constexpr qint64 kMaxFileBytes = qint64(512) * 1024 * 1024;
// A file may take long on a slow line, but not for ever; Cancel ends it sooner.
constexpr int kFileDeadlineMs = 60 * 60 * 1000;

QString programFileName() {
  const QString path = QCoreApplication::applicationFilePath();
  return path.isEmpty() ? QStringLiteral("Vestrel") : QFileInfo(path).fileName();
}

// The key the signatures are checked with: the file the settings name, or
// the built-in one. Empty when a named file cannot be read.
QByteArray signingKey(const QString& programFolder) {
  const QString named = os::SettingsFile(programFolder).ReadText(os::SettingKey::UpdateKey);
  if (named.isEmpty()) return update::BuiltInPublicKey();
  const QString path = QDir::isAbsolutePath(named) ? named : programFolder + named;
  // A named file that cannot be read gives an empty key, not the built-in one, so Button_OKClick
  // fails the run before a request is sent.
  return update::ReadPublicKeyFile(path).value_or(QByteArray());
}

// A failure before the head arrived: the file's length could not be had.
bool beforeHead(TransferError error, bool headSeen) { return !headSeen && error != TransferError::WriteFailed; }

}  // namespace

const WindowLook TUpdata_form::kLook{"Update", QSize(380, 150), WindowFrame::FixedWithClose};

TUpdata_form::TUpdata_form() : TSecondaryWindow(kLook) {
  ProgramFolder = os::ProgramFolder();
  ProgramFileName = programFileName();
  FileLimits.maxBytes = kMaxFileBytes;
  FileLimits.totalTimeoutMs = kFileDeadlineMs;
  SignatureLimits.maxBytes = update::kSignatureBytes;
  Terminate = [] { QCoreApplication::quit(); };

  Label6 = new QLabel(QStringLiteral("Updating ..."), this);
  Label6->setGeometry(20, 18, 240, 20);
  Label1 = new QLabel(QStringLiteral("[1/1]"), this);
  Label1->setGeometry(260, 18, 100, 20);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Gauge1 = new TUpdateGauge(this);
  Gauge1->setGeometry(20, 48, 340, 24);
  Gauge1->SetRange(0, 0);
  Gauge1->SetProgressText(QStringLiteral("0 %"));

  CANCEL_BUTTON = new TZarvButton(this);
  ui::ButtonArtRecipe cancel;
  cancel.label = QStringLiteral("Cancel");
  CANCEL_BUTTON->SetPicture(ui::ButtonStrip(cancel));
  CANCEL_BUTTON->move((kLook.clientSize.width() - CANCEL_BUTTON->width()) / 2, 98);
  connect(CANCEL_BUTTON, &TZarvButton::OnClick, this, [this] { CANCEL_BUTTONClick(); });

  Button_OK = new QPushButton(QStringLiteral("Download Now"), this);
  Button_OK->setVisible(false);
  connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });

  Timer1.setInterval(kStartDelayMs);
  Timer1.setSingleShot(false);
  connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  signatureBuffer_.setBuffer(&signature_);
}

// The request is a child object and would be deleted only after the members, while its sink
// belongs to downloads_, so it is stopped here first.
TUpdata_form::~TUpdata_form() {
  StopTransfer();
  DiscardDownloads();
}

void TUpdata_form::showEvent(QShowEvent* event) {
  TSecondaryWindow::showEvent(event);
  // Spontaneous show events come from the window system, such as when a minimised window is
  // restored, and must not start the download again.
  if (!event->spontaneous()) FormShow();
}

void TUpdata_form::hideEvent(QHideEvent* event) {
  // A dialog hidden before its start runs no download.
  Timer1.stop();
  TSecondaryWindow::hideEvent(event);
}

void TUpdata_form::FormShow() {
  Label1->setText(QStringLiteral("[1/%1]").arg(DownloadUrls.size()));
  Gauge1->SetRange(0, 0);
  Gauge1->SetValue(0);
  Gauge1->SetProgressText(QStringLiteral("0 %"));
  Timer1.start();
}

void TUpdata_form::Timer1Timer() {
  Timer1.stop();
  Button_OKClick();
}

void TUpdata_form::Button_OKClick() {
  // A second start would clear downloads_ under the running request, or while Complete is still
  // working through it.
  if (Downloading()) return;
  Button_OK->setEnabled(false);
  DownloadCancelled = false;
  downloads_.clear();
  index_ = 0;
  publicKey_ = signingKey(ProgramFolder);
  // The updater starts the program by this name again; one it would refuse
  // must not cost a download.
  if (publicKey_.isEmpty() || !os::IsSafeFileName(ProgramFileName)) {
    Fail(update::kDownloadErrorText);
    return;
  }
  StartFile();
}

// Makes the request current before the caller starts it, because Start can report a refused
// address at once and StopTransfer then has to find it. The caller sets its callbacks between
// NewGet and Start.
update::HttpGet* TUpdata_form::NewGet(const QString& url, QIODevice* sink, const update::TransferLimits& limits) {
  auto* get = new update::HttpGet(QUrl(url), sink, limits, this);
  current_ = get;
  return get;
}

void TUpdata_form::StartFile() {
  if (index_ >= DownloadUrls.size()) {
    Complete();
    return;
  }
  const update::UpdateEntry entry{DownloadUrls[index_], DownloadFolders.value(index_)};
  const auto target = update::TargetOfEntry(ProgramFolder, entry);
  if (!target) {
    Fail(update::kDownloadErrorText);
    return;
  }
  QStringList held;
  for (const Download& d : downloads_) held << QFileInfo(d.file->fileName()).absoluteFilePath();
  // A killed download of this target left "<target>.XXXXXX.part"; one this
  // dialog still holds (a second entry for the same target) stays.
  os::RemoveTemporaryLeftovers(*target, QStringLiteral(".part"), held);
  Download download;
  download.target = *target;
  download.file = std::make_unique<QTemporaryFile>(*target + QStringLiteral(".XXXXXX.part"));
  if (!download.file->open()) {
    FailWithError(download.file->errorString());
    return;
  }
  // The request keeps a plain pointer to the file. The file is held by unique_ptr, so its address
  // stays the same when the vector grows for later entries.
  downloads_.push_back(std::move(download));

  headSeen_ = false;
  Gauge1->SetRange(0, 0);
  Gauge1->SetValue(0);
  Label1->setText(QStringLiteral("[%1/%2]").arg(index_ + 1).arg(DownloadUrls.size()));
  update::HttpGet* get = NewGet(entry.url, downloads_.back().file.get(), FileLimits);
  get->OnHead = [this](qint64 length) { FileHead(length); };
  get->OnProgress = [this](qint64 received, qint64) { FileProgress(received); };
  get->OnFinished = [this](TransferError error) { FileFinished(error); };
  get->Start();
}

void TUpdata_form::FileHead(qint64 length) {
  headSeen_ = true;
  Gauge1->SetRange(0, length);
  Gauge1->SetValue(0);
}

void TUpdata_form::FileProgress(qint64 received) {
  Gauge1->SetValue(received);
  Gauge1->SetProgressText(update::GaugeText(received, Gauge1->Maximum()));
}

// Ends the file's transfer and, when it succeeded, requests the signature. A write or flush
// failure shows the device's own error and leaves the dialog open; other failures show a fixed
// text and close it.
void TUpdata_form::FileFinished(TransferError error) {
  StopTransfer();
  if (error == TransferError::Cancelled) return;
  if (error == TransferError::WriteFailed) {
    FailWithError(downloads_.back().file->errorString());
    return;
  }
  if (error != TransferError::None) {
    Fail(beforeHead(error, headSeen_) ? update::kNoConnectionText : update::kDownloadErrorText);
    return;
  }
  // FileSignatureValid opens the file again by name, so bytes still in this object's buffer would
  // be missing from what it checks.
  if (!downloads_.back().file->flush()) {
    FailWithError(downloads_.back().file->errorString());
    return;
  }
  signatureBuffer_.close();
  signature_.clear();
  signatureBuffer_.open(QIODevice::WriteOnly);
  update::HttpGet* get =
      NewGet(DownloadUrls[index_] + QLatin1String(update::kSignatureSuffix), &signatureBuffer_, SignatureLimits);
  get->OnFinished = [this](TransferError signatureError) { SignatureFinished(signatureError); };
  get->Start();
}

void TUpdata_form::SignatureFinished(TransferError error) {
  StopTransfer();
  if (error == TransferError::Cancelled) return;
  signatureBuffer_.close();
  // A signature that does not match fails the whole run: Fail also discards the files that
  // verified earlier. A verified file keeps its temporary name until Complete.
  if (error != TransferError::None ||
      !update::FileSignatureValid(publicKey_, downloads_.back().file->fileName(), signature_)) {
    Fail(update::kDownloadErrorText);
    return;
  }
  ++index_;
  StartFile();
}

void TUpdata_form::Complete() {
  // A message box below may let events through; with finishing_ set, Downloading() stays true and
  // a cancel is ignored until the hand-over ends.
  finishing_ = true;
  Gauge1->SetProgressText(QStringLiteral("100 %"));
  if (!PlaceDownloads()) {
    finishing_ = false;
    return;
  }
  ShowTip(update::kDownloadFinishedText);
  // Written only after every file has its final name, so the list does not name a file still under
  // a temporary one.
  if (!WriteUpdateList()) {
    finishing_ = false;
    return;
  }
  update::ResetSchedule(os::SettingsFile(ProgramFolder), update::DateText(QDate::currentDate()));
  // What the updater needs now belongs to it.
  for (Download& download : downloads_) download.file.reset();
  // Emptying the list keeps a later DiscardDownloads, such as the destructor's, from deleting the
  // placed files the updater needs.
  downloads_.clear();
  finishing_ = false;

  const QString upgrade = ProgramFolder + QLatin1String(os::kUpgradeProgram);
  if (os::StartProgram(upgrade, {}, ProgramFolder)) {
    CloseDialog();
    if (Terminate) Terminate();
    return;
  }
  os::ShowMessage(this, QLatin1String(kApplicationTitle), QLatin1String(update::kRestartFailedText));
  CloseDialog();
}

bool TUpdata_form::PlaceDownloads() {
  for (Download& download : downloads_) {
    // rename() does not overwrite an existing file, so the old target has to go first.
    QFile::remove(download.target);
    if (!download.file->rename(download.target)) {
      // FailWithError clears downloads_, so `download` is gone afterwards and the loop must return
      // at once.
      FailWithError(download.file->errorString());
      return false;
    }
    // Without this the QTemporaryFile would delete the target when Complete resets it.
    download.file->setAutoRemove(false);
    download.placed = true;
  }
  return true;
}

bool TUpdata_form::WriteUpdateList() {
  QStringList targets;
  for (const Download& download : downloads_) targets << download.target;
  // QSaveFile puts the list in place only on commit(), so a failed write leaves no half-written
  // list behind.
  QSaveFile list(ProgramFolder + QLatin1String(os::kUpdateList));
  if (!list.open(QIODevice::WriteOnly) || list.write(update::UpdateListBytes(ProgramFileName, targets)) < 0 ||
      !list.commit()) {
    FailWithError(list.errorString());
    return false;
  }
  return true;
}

void TUpdata_form::Fail(const char* message) {
  StopTransfer();
  DiscardDownloads();
  ShowTip(message);
  CloseDialog();
}

void TUpdata_form::FailWithError(const QString& error) {
  // The dialog stays open, so the user sees where it stopped; Cancel closes it.
  StopTransfer();
  DiscardDownloads();
  os::ShowMessage(this, QLatin1String(kApplicationTitle), error, os::MessageButtons::Ok, os::MessageIcon::Warning);
}

// Detaches the request before cancelling it: with current_ null and the callbacks empty, the
// Cancelled report from Cancel() does not reach this dialog. deleteLater is needed because this
// can run inside the request's own OnFinished call.
void TUpdata_form::StopTransfer() {
  if (!current_) return;
  update::HttpGet* get = current_;
  current_ = nullptr;
  get->OnFinished = nullptr;
  get->OnHead = nullptr;
  get->OnProgress = nullptr;
  get->Cancel();
  get->deleteLater();
}

void TUpdata_form::DiscardDownloads() {
  for (Download& download : downloads_) {
    if (download.placed)
      QFile::remove(download.target);
    else
      download.file.reset();  // removes the temporary file
  }
  downloads_.clear();
}

void TUpdata_form::ShowTip(const char* message) {
  os::ShowMessage(this, QLatin1String(update::kTipsCaption), QLatin1String(message));
}

void TUpdata_form::CANCEL_BUTTONClick() {
  // The question is asked only once bytes have arrived. The transfer can go on while it is open,
  // so finishing_ is looked at after the answer.
  if (Gauge1->Value() > 0 && Downloading() &&
      os::ShowMessage(this, QLatin1String(update::kTipsCaption), QLatin1String(update::kCancelQuestionText),
                      os::MessageButtons::OkCancel) != os::MessageAnswer::Ok)
    return;
  if (finishing_) return;  // the files are already being handed over
  DownloadCancelled = true;
  StopTransfer();
  DiscardDownloads();
  CloseDialog();
}

// Escape and the window's close button act as the cancel button.
void TUpdata_form::reject() { CANCEL_BUTTONClick(); }

void TUpdata_form::done(int result) {
  Timer1.stop();
  FormClose();
  TSecondaryWindow::done(result);
}

// Goes to done() directly, because reject() acts as the cancel button and would ask and cancel
// again.
void TUpdata_form::CloseDialog() { done(QDialog::Rejected); }

void TUpdata_form::FormClose() { Button_OK->setEnabled(true); }
