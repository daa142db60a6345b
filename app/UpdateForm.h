#pragma once
// The update dialog: downloads the files the update check found, one after
// another with a gauge, checks each file's signature, then writes
// "Update.dat" and hands over to the updater.
//
// Files arrive under temporary names next to their targets and take their
// own names only once every file has arrived and verified; any failure or
// cancel deletes what this dialog downloaded and writes no "Update.dat".

#include <QBuffer>
#include <QByteArray>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryFile>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/SecondaryWindows.h"
#include "app/UpdateDownload.h"
#include "app/UpdateGauge.h"
#include "platform/ui/ZarvButton.h"

class TUpdata_form : public TSecondaryWindow {
 public:
  TUpdata_form();
  ~TUpdata_form() override;
  static const WindowLook kLook;

  // Entry i of both lists is one file: its address and its folder line.
  QStringList DownloadUrls;
  QStringList DownloadFolders;
  bool DownloadCancelled = false;

  QLabel* Label6;
  QLabel* Label1;
  TUpdateGauge* Gauge1;
  TZarvButton* CANCEL_BUTTON;
  QPushButton* Button_OK;  // never shown; its click runs the download
  QTimer Timer1;

  // Where the files, "Update.dat" and the updater are (ending with '/').
  QString ProgramFolder;
  // The file name the updater starts again.
  QString ProgramFileName;
  update::TransferLimits FileLimits;
  update::TransferLimits SignatureLimits;
  // Ends the program once the updater has started.
  std::function<void()> Terminate;

  void FormShow();
  void Timer1Timer();
  void Button_OKClick();
  void CANCEL_BUTTONClick();
  void FormClose();

  bool Downloading() const { return current_ != nullptr || finishing_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void reject() override;
  void done(int result) override;

 private:
  struct Download {
    QString target;
    std::unique_ptr<QTemporaryFile> file;
    bool placed = false;  // renamed to its target
  };

  void StartFile();
  void FileHead(qint64 length);
  void FileProgress(qint64 received);
  void FileFinished(update::TransferError error);
  void SignatureFinished(update::TransferError error);
  void Complete();
  bool PlaceDownloads();
  bool WriteUpdateList();
  void Fail(const char* message);
  void FailWithError(const QString& error);
  void StopTransfer();
  void DiscardDownloads();
  void ShowTip(const char* message);
  void CloseDialog();
  update::HttpGet* NewGet(const QString& url, QIODevice* sink, const update::TransferLimits& limits);

  std::vector<Download> downloads_;
  int index_ = 0;
  update::HttpGet* current_ = nullptr;
  bool headSeen_ = false;
  bool finishing_ = false;
  QByteArray publicKey_;
  QByteArray signature_;
  QBuffer signatureBuffer_;
};
