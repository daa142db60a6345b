/*
 * Builds the main window and joins its parts: the file list, the preview player, the encoder and
 * the menus. List actions are passed to FileListView, and changes to the controls come back as a
 * TListControlChange for ApplyListControls. The constructor only creates widgets; FormCreate then
 * loads the libraries, installs the event hooks and resets the session, and its result tells
 * whether the window can be used. Wheel events are caught at the native window and turned into
 * list scrolling. FormDestroy undoes this in a fixed order, stopping the threads before the lists
 * they may read are released.
 */
#include "app/MainForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include "platform/ui/ControlArt.h"
#include "app/FileListView.h"
#include "compose/Session.h"
#include "app/InfoForm.h"
#include "platform/ui/ProgramTitle.h"
#include "app/TrayIcon.h"
#include "app/UpdateCheck.h"
#include "platform/ui/WindowPlacement.h"
#include "app/Windows.h"
#include "platform/ui/ZarvButton.h"
#include "platform/media/AVLib.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Settings.h"
#include "platform/ui/ButtonArt.h"
#include "platform/ui/WindowArt.h"

namespace {

constexpr QSize kClientSize{837, 520};
constexpr QRect kListRect{1, 81, 434, 408};
// Lies over the right edge of the list, x 417 to 433. ScrollBox1 is created after PaintBox1 and so
// stacks above it.
constexpr QRect kListScrollRect{417, 83, 17, 408};
constexpr int kWheelStep = 30;

const char* const kMissingFilesText = "Can not find required files, please reinstall!";
const char* const kTipsCaption = "Tips";

}  // namespace

TForm1::TForm1(QString programFolder)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      programFolder_(std::move(programFolder)) {
  Session().Options.SetProgramFolder(programFolder_);
  setWindowTitle(QLatin1String(kApplicationTitle));
  setFixedSize(kClientSize);

  PaintBox1 = new QWidget(this);
  PaintBox1->setGeometry(kListRect);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setGeometry(kListScrollRect);
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // An empty panel of no width whose height alone sets the scroll range. At the box's own height
  // there is nothing to scroll. setWidget passes its ownership to the scroll area.
  Panel_temp = new QWidget;
  Panel_temp->resize(0, kListScrollRect.height());
  ScrollBox1->setWidget(Panel_temp);

  CreateListControls();

  Jpeg1 = new QAction(QStringLiteral("JPEG"), this);
  Bmp1 = new QAction(QStringLiteral("BMP"), this);
  Jpeg1->setCheckable(true);
  Bmp1->setCheckable(true);
  BuildPreviewArea();

  TrayIcon1 = new TTrayIcon(QSystemTrayIcon::isSystemTrayAvailable(), this);
  Timer_close.setInterval(1000);
  CreateEditorLaunchButtons();
  CreateRunControls();
  CreateMainMenu();
  CreateBottomButtons();
}

TForm1::~TForm1() { FormDestroy(); }

namespace {

TZarvButton* MakeListButton(QWidget* parent, const QString& label, ui::Glyph glyph, QPoint at) {
  ui::ButtonArtRecipe recipe;
  recipe.frameSize = QSize(112, 32);
  recipe.label = label;
  recipe.glyph = glyph;
  recipe.background = ui::theme::kPanel.darker(108);
  return NewArtButton(parent, recipe, at);
}

QAction* MakeItem(QObject* parent, const char* caption, bool enabled) {
  auto* item = new QAction(QString::fromLatin1(caption), parent);
  item->setEnabled(enabled);
  return item;
}

}  // namespace

void TForm1::CreateListControls() {
  MAIN_BACK = new QLabel(this);
  MAIN_BACK->setGeometry(QRect(QPoint(0, 0), kClientSize));
  MAIN_BACK->setPixmap(QPixmap::fromImage(ui::MainWindowBackground()));
  // The label fills the whole window and is created after PaintBox1 and ScrollBox1, so without
  // this it would cover them.
  MAIN_BACK->lower();
  ADD_Button = MakeListButton(this, QStringLiteral("Add Files"), ui::Glyph::Plus, QPoint(12, 38));
  DELETE_Button = MakeListButton(this, QStringLiteral("Remove"), ui::Glyph::Minus, QPoint(132, 38));
  // The list starts empty, so what needs an entry starts disabled, as do three of the menu items
  // below; ApplyListControls switches them later.
  DELETE_Button->setEnabled(false);
  Close1 = MakeItem(this, "Add Files", true);
  AddFolder1 = MakeItem(this, "Add Folder", true);
  FileInformation1 = MakeItem(this, "File Information", false);
  Remove1 = MakeItem(this, "Remove", false);
  Clear1 = MakeItem(this, "Clear", false);
  FileListView = new TFileListView(*this);
  connect(ADD_Button, &TZarvButton::OnClick, this, &TForm1::ADD_ButtonClick);
  connect(DELETE_Button, &TZarvButton::OnClick, this, &TForm1::DELETE_ButtonClick);
  connect(Close1, &QAction::triggered, this, &TForm1::ADD_ButtonClick);
  connect(AddFolder1, &QAction::triggered, this, &TForm1::AddFolder1Click);
  connect(FileInformation1, &QAction::triggered, this, &TForm1::FileInformation1Click);
  connect(Remove1, &QAction::triggered, this, &TForm1::DELETE_ButtonClick);
  connect(Clear1, &QAction::triggered, this, &TForm1::Clear1Click);
}

void TForm1::ADD_ButtonClick() { FileListView->ADD_ButtonClick(); }
void TForm1::AddFolder1Click() { FileListView->AddFolder1Click(); }
void TForm1::WMDropFiles(const QStringList& names) { FileListView->WMDropFiles(names); }
void TForm1::DELETE_ButtonClick() { FileListView->DELETE_ButtonClick(); }
void TForm1::Clear1Click() { FileListView->Clear1Click(); }

void TForm1::FileInformation1Click() {
  // exec blocks until the dialog closes. The dialog checks the index again when it reads the file.
  if (Session().SelectedFileIndex == -1 || !INFO_form) return;
  ui::CentreOnScreen(INFO_form);
  INFO_form->exec();
}

void TForm1::ApplyListControls(const TListControlChange& c) {
  // An empty optional leaves the control alone, whereas one holding false disables it. Null
  // controls are skipped.
  const auto enable = [](auto* control, const std::optional<bool>& on) {
    if (control && on) control->setEnabled(*on);
  };
  enable(DELETE_Button, c.Delete);
  enable(Remove1, c.Delete);
  enable(FileInformation1, c.FileInfo);
  enable(Clear1, c.Clear);
  enable(RUN_Button, c.Run);
  enable(StartWatermarking1, c.Run);
  for (TZarvButton* b : {EFFECT_BUTTON, ADD_TEXT_BUTTON, ADD_IMAGE_BUTTON, ADD_SIGN_BUTTON}) enable(b, c.Watermark);
  for (QAction* a : {AddText1, AddImage1, AddShape1}) enable(a, c.Watermark);
  // Tests whether the field is set, not its value: false still brings Play back and hides Pause,
  // but with Play disabled.
  if (c.ResetPlayer) {
    if (Play_Button) {
      Play_Button->setEnabled(*c.ResetPlayer);
      Play_Button->show();
      Play_Button->repaint();
    }
    if (Pause_Button) Pause_Button->hide();
    if (Stop_Button) Stop_Button->setEnabled(false);
  }
  if (c.HideDisplay && Display) Display->hide();
  // Runs for every change, even one whose fields are all empty.
  StopPreviewPlayer();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Web links pass this test too; dropEvent leaves them out, so the list of names can arrive
  // empty.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  // Copied out now, because the event and its data do not outlive this handler, while the queued
  // call runs later.
  QStringList names;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) names << url.toLocalFile();
  event->acceptProposedAction();
  // Probing starts once the drop has been answered.
  QMetaObject::invokeMethod(this, [this, names] { WMDropFiles(names); }, Qt::QueuedConnection);
}

// Stops at the first set that fails. Sets already loaded are skipped, so a repeated call goes on
// with what is still missing.
bool TForm1::LoadLibraries() {
  const QString folder = programFolder_ + QLatin1String(os::kDataFolder);
  if (!media::AVLibLoaded() && !media::LoadAVLib(folder, true)) return false;  // the player's set, with SDL
  if (!FFEncoder.AVLibLoaded() && !FFEncoder.LoadAVLib(folder)) return false;
  if (!media::SDLLoaded() && !media::LoadSDL(folder, QLatin1String(media::kSDLLibraryName))) return false;
  return true;
}

// Returns false when the libraries do not load. The hooks and lists are then untouched, and their
// two flags keep FormDestroy from undoing work that was never done.
bool TForm1::FormCreate() {
  setAcceptDrops(true);
  Session().AppClosing = false;
  if (!LoadLibraries()) {
    os::ShowMessage(nullptr, QLatin1String(kTipsCaption), QLatin1String(kMissingFilesText));
    return false;
  }
  InstallHooks();
  ResetSeekBar();
  BindEncoderEvents();
  AttachLogger();

  Session().FileList.clear();
  {
    // The layers are shared with other threads, so they are cleared under the lock, held for this
    // one step.
    const std::lock_guard lock(Session().LayersLock);
    Session().LayerList.Clear();
  }
  Session().PreviewFrame = TFrameBitmap();
  listsCreated_ = true;
  Session().SelectedFileIndex = -1;
  Session().SelectedLayerIndex = -1;
  Session().LoadingControls = false;
  Session().FirstShow = true;
  Session().LastOutputFile.clear();
  Session().RunState.Set(TRunState::Idle);

  // The two formats exclude each other; any stored text other than exactly "JPEG" selects BMP.
  const bool jpeg = os::SettingsFile(programFolder_).ReadText(os::SettingKey::Snap) == QLatin1String("JPEG");
  Jpeg1->setChecked(jpeg);
  Bmp1->setChecked(!jpeg);
  return true;
}

void TForm1::InstallHooks() {
  // The native window sees every wheel message of the window once, before
  // any control does.
  winId();
  // windowHandle() is null until winId() has created the native window, so the two lines cannot be
  // swapped.
  windowHandle()->installEventFilter(this);
  // The list's own scroll area would scroll a second time.
  ScrollBox1->viewport()->installEventFilter(this);
  ScrollBox1->verticalScrollBar()->installEventFilter(this);
  connect(ScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, this, &TForm1::ListScrollWindowProc);
  hooksInstalled_ = true;
}

void TForm1::RemoveHooks() {
  if (!hooksInstalled_) return;
  // The native window can be gone before the form is.
  if (windowHandle()) windowHandle()->removeEventFilter(this);
  ScrollBox1->viewport()->removeEventFilter(this);
  ScrollBox1->verticalScrollBar()->removeEventFilter(this);
  disconnect(ScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, this, &TForm1::ListScrollWindowProc);
  hooksInstalled_ = false;
}

// A wheel event at the native window scrolls the list and is passed on, so that other controls
// still get it. At the scroll area's viewport or bar it is swallowed, which keeps one turn from
// scrolling twice.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    if (watched == windowHandle()) {
      FormWindowProc(static_cast<const QWheelEvent&>(*event));
      return false;
    }
    if (watched == ScrollBox1->viewport() || watched == ScrollBox1->verticalScrollBar()) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::FormWindowProc(const QWheelEvent& event) {
  QScrollBar* bar = ScrollBox1->verticalScrollBar();
  // Only the sign counts: a delta of 120 or of 15 moves the list by 30 pixels. The bar keeps the
  // value in range, so scrolling up from 20 ends at 0, not -10.
  const int delta = event.angleDelta().y();
  if (delta > 0)
    bar->setValue(bar->value() - kWheelStep);
  else if (delta < 0)
    bar->setValue(bar->value() + kWheelStep);
  PaintBox1->repaint();
}

// Covers moves of the bar from any source, such as dragging it.
void TForm1::ListScrollWindowProc() { PaintBox1->repaint(); }

// Centres the window on each show that the program itself causes, but starts the update check only
// on the first, as FirstShow is cleared before the timer is set.
void TForm1::FormShow() {
  ui::CentreOnScreen(this);
  if (!Session().FirstShow) return;
  Session().FirstShow = false;
  // Once the window has painted.
  QTimer::singleShot(0, this, [this] { update::RunScheduledCheck(programFolder_, Updata_form, this); });
}

void TForm1::showEvent(QShowEvent* event) {
  // Shows caused by the window system, such as a restore after minimising, must not move the
  // window back to the centre.
  if (!event->spontaneous()) FormShow();
  QWidget::showEvent(event);
}

// Never refuses. AppClosing stays set until FormCreate clears it.
void TForm1::FormCloseQuery(bool& CanClose) {
  Session().AppClosing = true;
  CanClose = true;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A batch being probed stops first: nothing is added to a closing window.
  FileListView->Abandon();
  bool canClose = true;
  FormCloseQuery(canClose);
  event->setAccepted(canClose);
  // Qt ends the program when its last visible window closes; a main window
  // put away in the tray ("Exit" of the tray menu) must end it itself.
  if (canClose && !isVisible()) QCoreApplication::quit();
}

void TForm1::ActivateRunningInstance() {
  // Minimised or put away in the tray alike.
  TrayIcon1->RestoreApplication();
  raise();
  activateWindow();
}

void TForm1::StopPreviewPlayer() { FFPlayer.StopPlayback(true); }

void TForm1::StopWorkers() {
  // Progress and termination arrive on this thread: detached first, none
  // reaches the window while it goes. The frame hook runs on the encoder's
  // own thread, so it is detached only once that thread has stopped.
  FFEncoder.OnProgress = nullptr;
  FFEncoder.OnTerminate = nullptr;
  FFEncoder.StopTasks(true);
  FFEncoder.OnVideoInputHook = nullptr;
  FFEncoder.OnVideoInputHookWanted = nullptr;
  FFEncoder.OnVideoInputHookRegion = nullptr;
  FFEncoder.OnVideoInputHookStill = nullptr;
  StopPreviewPlayer();
}

// Call only after StopWorkers: until then the encoder's thread may still be using the layers.
void TForm1::ReleaseLists() {
  Session().PreviewFrame = TFrameBitmap();
  Session().FileList.clear();
  {
    const std::lock_guard lock(Session().LayersLock);
    Session().LayerList.Clear();
  }
  listsCreated_ = false;
}

// Runs once, from an explicit call or from the destructor, whichever comes first. Event filters go
// first so that no event reaches a half-released window, then the list view's batch, then the
// encoder and player, and the lists last. From the destructor the child widgets still exist here,
// since QWidget deletes them only afterwards.
void TForm1::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  RemoveHooks();
  FileListView->Detach();
  StopWorkers();
  if (listsCreated_) ReleaseLists();
}
