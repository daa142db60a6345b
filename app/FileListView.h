#pragma once
// The main window's file list: adding by the file dialog, by a folder and by
// dropping files, the probing of each file on a worker, the painted rows,
// the selection, "More...", removing and clearing.
//
// While a batch is being probed, adding, removing and clearing are refused
// (with a beep), so nothing changes the list under the batch; closing the
// window cancels the batch and waits for the file being probed.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include "app/FileAdder.h"
#include "app/FileListRules.h"

class QProgressDialog;
class TForm1;

class TFileListView : public QObject {
 public:
  explicit TFileListView(TForm1& form);
  ~TFileListView() override;

  // Replaceable by tests: the add dialog's chosen files (empty: cancelled)
  // and the folder dialog's folder (empty: none).
  std::function<QStringList()> ChooseFiles;
  std::function<QString()> ChooseFolder;

  void ADD_ButtonClick();
  void AddFolder1Click();
  void WMDropFiles(const QStringList& names);
  void DELETE_ButtonClick();
  void Clear1Click();

  void PaintBox1MouseDown(QPoint at);
  void PaintBox1MouseMove(QPoint at);
  void PaintBox1MouseUp();

  // The list as PaintBox1 shows it, 435 x 408.
  QImage RenderList() const;
  // The scroll range and the bar's visibility, after the list changed.
  void UpdateScrollRange();

  bool Adding() const { return adder_.Busy(); }
  // Files handled so far in the running batch, and its size.
  int BatchDone() const { return batchDone_; }
  int BatchSize() const { return batchSize_; }
  bool OnLink() const { return onLink_; }
  // Stops a running batch and waits for the worker; nothing more is added.
  void Abandon();
  // Abandons and stops handling the list's events: the window is going.
  void Detach();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool RefuseWhileAdding();
  void StartBatch(std::vector<TAddCandidate> batch);
  void HandleResult(const TAddCandidate& candidate, TProbeOutcome& outcome);
  void FinishAdding(bool cancelled);
  void ShowProgress();
  void HideProgress();
  void RepaintList();
  void SetCursorBusy(bool busy);
  QStringList RunFileDialog();
  QString RunFolderDialog();

  TForm1& form_;
  // The watched box, kept apart from form_: the filter still sees events
  // while the form's QWidget base is being destroyed, when form_ is no
  // longer a TForm1.
  QPointer<QWidget> paintBox_;
  QImage background_;  // the list's part of MAIN_BACK, 435 x 408
  QImage list1_;
  QImage list2_;
  QImage shadow_;
  TFileAdder adder_;
  TRefusalList unrecognised_;
  TRefusalList duplicates_;
  QPointer<QProgressDialog> progress_;
  int batchDone_ = 0;
  int batchSize_ = 0;
  bool onLink_ = false;
  bool cursorBusy_ = false;
};
