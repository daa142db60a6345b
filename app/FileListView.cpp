/*
 * Draws the session's file list into one picture and handles the mouse on it through an event
 * filter on the form's paint box. Adding by dialog, drop or folder ends in StartBatch, which gives
 * the candidates to the adder; HandleResult then appends entries one at a time and FinishAdding
 * reports refusals and selects the last entry. The list, the selected index and the marks live in
 * the session, so code that changes them must also repaint and update the form's controls. Adding,
 * removing and clearing are refused while a batch runs.
 */
#include "app/FileListView.h"

#include <QApplication>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QScrollBar>

#include "compose/Session.h"
#include "app/InfoForm.h"
#include "app/MainForm.h"
#include "platform/ui/WindowPlacement.h"
#include "app/Windows.h"
#include "platform/os/MessageBox.h"
#include "platform/ui/WindowArt.h"

namespace {

const char* const kTipsCaption = "Tips";
const char* const kFolderTitle = "Please Select Folder...";
// The cut is 434 wide and is stretched by one column to the list picture's 435.
constexpr QRect kBackgroundSource{0, 82, 434, 408};
constexpr QSize kListPicture{435, 408};
const QColor kOrdinaryText{80, 80, 80};

QFont ListFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  return font;
}

// Every colour byte a becomes (a * s) >> 8, s being the same byte of the mask.
void Shade(QImage& picture, const QImage& mask) {
  // Gives the picture three bytes per pixel. The mask is read the same way without conversion, so
  // it must already have that layout.
  picture = picture.convertToFormat(QImage::Format_RGB888);
  const int w = std::min(picture.width(), mask.width()) * 3;
  const int h = std::min(picture.height(), mask.height());
  for (int y = 0; y < h; ++y) {
    uchar* row = picture.scanLine(y);
    const uchar* s = mask.constScanLine(y);
    // A byte of 200 under a mask byte of 128 becomes 100. Even a full mask byte of 255 darkens
    // slightly: 255 becomes 254.
    for (int x = 0; x < w; ++x) row[x] = uchar((row[x] * s[x]) >> 8);
  }
}

// Draws one row with its top at y, which is negative for a first row that is partly scrolled away.
// All positions inside the row are offsets from it.
void DrawRow(QPainter& p, const TList_item& item, int y, const QImage& rowPicture) {
  p.drawImage(0, y, rowPicture);
  if (!item.Thumbnail.isNull()) p.drawImage(11, y + 11, item.Thumbnail);
  p.setPen(item.Marked ? QColor(Qt::black) : kOrdinaryText);
  QFont font = ListFont();
  p.setFont(font);
  const QRect pathBox(110, y + 10, 280, 18);
  p.drawText(pathBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
             p.fontMetrics().elidedText(item.DisplayPath, Qt::ElideRight, pathBox.width()));
  const auto line = [&](int x, int dy, const QString& text) {
    p.drawText(QRect(x, y + dy, 300, 16), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  };
  line(110, 25, QStringLiteral("File Size: ") + item.FileSizeText);
  line(110, 55, QStringLiteral("Duration: ") + item.DurationText);
  line(110, 40, QStringLiteral("Resolution: %1x%2").arg(item.VideoWidth).arg(item.VideoHeight));
  font.setUnderline(true);
  p.setFont(font);
  // OnMoreLink decides separately whether a point lies on this text, so moving the text means
  // changing that test too.
  line(350, 55, QStringLiteral("More..."));
}

}  // namespace

TFileListView::TFileListView(TForm1& form)
    : QObject(&form),
      form_(form),
      paintBox_(form.PaintBox1),
      background_(ui::MainWindowBackground()
                      .copy(kBackgroundSource)
                      .scaled(kListPicture, Qt::IgnoreAspectRatio, Qt::FastTransformation)),
      list1_(ui::ListRowPicture(false)),
      list2_(ui::ListRowPicture(true)),
      shadow_(ui::ListShadowMask()) {
  paintBox_ = form_.PaintBox1;
  form_.PaintBox1->installEventFilter(this);
  // Without tracking, moves arrive only while a button is held, and the cursor would not change
  // over the link.
  form_.PaintBox1->setMouseTracking(true);
  // Qt then skips erasing the box before a paint, which avoids flicker; the paint handler covers
  // it with a finished picture.
  form_.PaintBox1->setAttribute(Qt::WA_OpaquePaintEvent);
  UpdateScrollRange();
}

TFileListView::~TFileListView() { Abandon(); }

// Ends the link to the paint box. With the pointer null, eventFilter passes whatever still arrives
// to the base class.
void TFileListView::Detach() {
  Abandon();
  if (paintBox_) paintBox_->removeEventFilter(this);
  paintBox_ = nullptr;
}

// An abandoned batch never reaches FinishAdding, so the progress window and the busy cursor are
// taken away here.
void TFileListView::Abandon() {
  adder_.Abandon();
  HideProgress();
  SetCursorBusy(false);
}

bool TFileListView::eventFilter(QObject* watched, QEvent* event) {
  if (!paintBox_ || watched != paintBox_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Paint: {
      // While the program closes, the paint is swallowed without reading the list.
      if (Session().AppClosing) return true;
      QPainter p(form_.PaintBox1);
      p.drawImage(0, 0, RenderList());
      return true;
    }
    case QEvent::MouseButtonPress:
      PaintBox1MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
      return true;
    case QEvent::MouseMove:
      PaintBox1MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
      return true;
    case QEvent::MouseButtonRelease:
      PaintBox1MouseUp();
      return true;
    default:
      return QObject::eventFilter(watched, event);
  }
}

// Painting ------------------------------------------------------------------

void TFileListView::UpdateScrollRange() {
  const int count = int(Session().FileList.size());
  form_.ScrollBox1->setVisible(ScrollBarShown(count));
  form_.Panel_temp->resize(form_.Panel_temp->width(), ScrollPanelHeight(count));
}

QImage TFileListView::RenderList() const {
  // Works on a converted copy, so the stored background can be used again for the next paint.
  QImage picture = background_.convertToFormat(QImage::Format_RGB32);
  const int count = int(Session().FileList.size());
  if (count > 0) {
    const int scroll = form_.ScrollBox1->verticalScrollBar()->value();
    QPainter p(&picture);
    p.setRenderHint(QPainter::TextAntialiasing);
    // At scroll 200 with rows of 81, drawing starts with entry 2 (200 / 81) at y -38 (200 % 81).
    int y = -(scroll % kRowHeight);
    for (int i = scroll / kRowHeight, drawn = 0; i < count && drawn < kVisibleRows; ++i, ++drawn, y += kRowHeight) {
      const TList_item& item = Session().FileList[size_t(i)];
      DrawRow(p, item, y, item.Marked ? list2_ : list1_);
    }
  }
  // Shading comes last so that it falls on the rows as well as on the background.
  Shade(picture, shadow_);
  return picture;
}

void TFileListView::RepaintList() {
  // The range goes first, because resizing the panel can change the scroll value RenderList reads.
  UpdateScrollRange();
  form_.PaintBox1->repaint();
}

// Mouse ---------------------------------------------------------------------

void TFileListView::PaintBox1MouseDown(QPoint at) {
  PaintBox1MouseMove(at);  // a press without a move before it (a tap) finds the link too
  const int scroll = form_.ScrollBox1->verticalScrollBar()->value();
  const int index = EntryAt(at.y(), scroll, int(Session().FileList.size()));
  if (index < 0) return;
  if (form_.ScrollBox1->isVisible() && form_.ScrollBox1->isEnabled()) form_.ScrollBox1->setFocus();
  // A press on the entry already selected changes nothing, so the controls and the picture are
  // left alone.
  if (index == Session().SelectedFileIndex) return;
  Session().SelectedFileIndex = index;
  MarkOnly(Session().FileList, index);
  form_.ApplyListControls(AfterSelecting());
  RepaintList();
}

void TFileListView::PaintBox1MouseMove(QPoint at) {
  const int scroll = form_.ScrollBox1->verticalScrollBar()->value();
  // The result is kept for the button release, which carries no position to PaintBox1MouseUp.
  onLink_ = OnMoreLink(at.x(), at.y(), scroll, int(Session().FileList.size()));
  form_.PaintBox1->setCursor(onLink_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TFileListView::PaintBox1MouseUp() {
  // The press has already selected the row under the pointer, so the window opens with that entry
  // as the session's selection.
  if (Session().SelectedFileIndex == -1 || !onLink_ || !INFO_form) return;
  // Cleared before the modal window opens; another move or press on the link must set it again.
  onLink_ = false;
  form_.PaintBox1->setCursor(Qt::ArrowCursor);
  ui::CentreOnScreen(INFO_form);
  INFO_form->exec();
}

// Adding --------------------------------------------------------------------

bool TFileListView::RefuseWhileAdding() {
  if (!adder_.Busy()) return false;
  QApplication::beep();
  return true;
}

QStringList TFileListView::RunFileDialog() {
  QFileDialog dialog(&form_);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  const QStringList filters = DialogNameFilters(QLatin1String(kVideoFileFilter));
  dialog.setNameFilters(filters);
  // The stored index counts from 1 and the list from 0, so 11 picks element 10.
  dialog.selectNameFilter(filters.value(kAllFilesFilterIndex - 1));
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

QString TFileListView::RunFolderDialog() {
  return QFileDialog::getExistingDirectory(&form_, QLatin1String(kFolderTitle), QString(),
                                           QFileDialog::ShowDirsOnly);
}

void TFileListView::ADD_ButtonClick() {
  if (RefuseWhileAdding()) return;
  // A ChooseFiles function, when set, takes the place of the dialog. An empty answer counts as a
  // cancel.
  const QStringList names = ChooseFiles ? ChooseFiles() : RunFileDialog();
  if (names.isEmpty()) return;
  std::vector<TAddCandidate> batch;
  for (const QString& name : names) batch.push_back({name, false});
  StartBatch(std::move(batch));
}

void TFileListView::WMDropFiles(const QStringList& names) {
  if (RefuseWhileAdding() || names.isEmpty()) return;
  std::vector<TAddCandidate> batch;
  // Dropped names skip the extension test, as names from the file dialog do; the probe decides
  // about them.
  for (const QString& name : names) batch.push_back({name, false});
  StartBatch(std::move(batch));
}

void TFileListView::AddFolder1Click() {
  if (RefuseWhileAdding()) return;
  QString folder = ChooseFolder ? ChooseFolder() : RunFolderDialog();
  if (folder.isEmpty()) return;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  const QString filter = QString::fromLatin1(kVideoFileFilter).toLower();
  std::vector<TAddCandidate> batch;
  // Names with a refused extension stay in the batch: they are not probed, but come back as
  // Unrecognised and so appear in the message.
  for (const QString& name : FolderVideoCandidates(folder)) batch.push_back({name, !ExtensionInFilter(name, filter)});
  StartBatch(std::move(batch));
}

// Callers must have checked that no batch runs: the counters and the progress window are replaced
// before the adder is asked, and its answer is not looked at.
void TFileListView::StartBatch(std::vector<TAddCandidate> batch) {
  unrecognised_ = TRefusalList();
  duplicates_ = TRefusalList();
  batchDone_ = 0;
  batchSize_ = int(batch.size());
  QSet<QString> listed;
  // A snapshot that spares the workers files already listed; entries added later are caught in
  // HandleResult.
  for (const TList_item& item : Session().FileList) listed.insert(item.FullPath);
  SetCursorBusy(true);
  ShowProgress();
  adder_.Start(
      std::move(batch), std::move(listed),
      [this](int, const TAddCandidate& c, TProbeOutcome& o) { HandleResult(c, o); },
      [this](bool cancelled) { FinishAdding(cancelled); });
}

void TFileListView::HandleResult(const TAddCandidate& candidate, TProbeOutcome& outcome) {
  ++batchDone_;
  if (progress_) {
    progress_->setValue(batchDone_);
    progress_->setLabelText(QStringLiteral("Adding files: %1 of %2").arg(batchDone_).arg(batchSize_));
  }
  // Tested against the list as it is now. A file named twice in one batch passes both probes: the
  // first is appended, and the second is counted as a duplicate here.
  if (IsListed(Session().FileList, candidate.Name)) {
    duplicates_.Add(candidate.Name);
    return;
  }
  switch (outcome.Verdict) {
    case TProbeVerdict::Accepted:
      Session().FileList.push_back(std::move(*outcome.Item));
      // Repainted for each entry, so the list grows visibly while the batch runs.
      RepaintList();
      break;
    case TProbeVerdict::Unrecognised:
      unrecognised_.Add(candidate.Name);
      break;
    case TProbeVerdict::Failed:
      // A failed entry gives a beep and is not named in the messages at the end.
      QApplication::beep();
      break;
    case TProbeVerdict::Skipped:  // listed at the start: caught above
      duplicates_.Add(candidate.Name);
      break;
  }
}

// A cancelled batch ends like a complete one: entries already added stay, and refusals met so far
// are reported.
void TFileListView::FinishAdding(bool) {
  // The progress window and the busy cursor go first, so that neither remains while a message box
  // waits for the user.
  HideProgress();
  SetCursorBusy(false);
  if (unrecognised_.Count > 0)
    os::ShowMessage(&form_, QLatin1String(kTipsCaption), UnrecognisedMessage(unrecognised_));
  if (duplicates_.Count > 0) os::ShowMessage(&form_, QLatin1String(kTipsCaption), DuplicateMessage(duplicates_));
  unrecognised_ = TRefusalList();
  duplicates_ = TRefusalList();
  if (Session().FileList.empty()) {
    MarkOnly(Session().FileList, -1);
    return;
  }
  // Selects the last entry: a list of 3 gives index 2. The mark follows, since DrawRow goes by the
  // mark and not by the index.
  Session().SelectedFileIndex = int(Session().FileList.size()) - 1;
  MarkOnly(Session().FileList, Session().SelectedFileIndex);
  RepaintList();
  form_.ApplyListControls(AfterAddingEntries());
}

void TFileListView::ShowProgress() {
  HideProgress();
  progress_ = new QProgressDialog(QStringLiteral("Adding files: 0 of %1").arg(batchSize_),
                                  QStringLiteral("Cancel"), 0, batchSize_, &form_);
  progress_->setWindowTitle(QStringLiteral("Adding Files"));
  // setValue() on a modal progress dialog processes events, which could deliver the next result
  // inside HandleResult; a non-modal one does not.
  progress_->setWindowModality(Qt::NonModal);
  progress_->setMinimumDuration(400);
  // Reaching the maximum neither resets nor closes the window; HideProgress removes it.
  progress_->setAutoReset(false);
  progress_->setAutoClose(false);
  progress_->setValue(0);
  // Cancel only asks the workers to stop; the window stays until FinishAdding runs.
  connect(progress_, &QProgressDialog::canceled, this, [this] { adder_.Cancel(); });
}

void TFileListView::HideProgress() {
  if (!progress_) return;
  // Disconnected first, so that a late cancel from this window cannot reach the adder. Deletion
  // waits for the event loop, as the dialog may still be handling a signal.
  progress_->disconnect(this);
  progress_->deleteLater();
  progress_ = nullptr;
}

void TFileListView::SetCursorBusy(bool busy) {
  // Qt keeps override cursors on a stack, so each set needs one restore. The flag makes repeated
  // calls harmless, such as Abandon with no batch running.
  if (busy == cursorBusy_) return;
  cursorBusy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
}

// Removing ------------------------------------------------------------------

void TFileListView::DELETE_ButtonClick() {
  // Without a selection nothing happens, not even the beep.
  if (Session().SelectedFileIndex < 0 || RefuseWhileAdding()) return;
  // Of 3 entries, removing index 1 keeps 1 selected, now the former third; removing index 2
  // selects 1.
  Session().SelectedFileIndex = RemoveEntry(Session().FileList, Session().SelectedFileIndex);
  RepaintList();
  form_.ApplyListControls(Session().FileList.empty() ? AfterRemovingLast() : AfterRemovingOne());
}

void TFileListView::Clear1Click() {
  if (RefuseWhileAdding()) return;
  Session().FileList.clear();
  // The index is reset together with the list, or it would point past the end.
  Session().SelectedFileIndex = -1;
  RepaintList();
  form_.ApplyListControls(AfterClearing());
}
