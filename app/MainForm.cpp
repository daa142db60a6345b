#include "app/MainForm.h"

#include <QCloseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include "app/Globals.h"
#include "app/ProgramTitle.h"
#include "app/UpdateCheck.h"
#include "app/Windows.h"
#include "app/WindowPlacement.h"
#include "platform/media/AVLib.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Settings.h"

namespace {

constexpr QSize kClientSize{837, 520};
constexpr QRect kListRect{1, 81, 434, 408};
constexpr QRect kListScrollRect{417, 83, 17, 408};
constexpr int kWheelStep = 30;

const char* const kMissingFilesText = "Can not find required files, please reinstall!";
const char* const kTipsCaption = "Tips";

}  // namespace

TForm1::TForm1(QString programFolder)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      programFolder_(std::move(programFolder)) {
  setWindowTitle(QLatin1String(kApplicationTitle));
  setFixedSize(kClientSize);

  PaintBox1 = new QWidget(this);
  PaintBox1->setGeometry(kListRect);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setGeometry(kListScrollRect);
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Panel_temp = new QWidget;
  Panel_temp->resize(0, kListScrollRect.height());
  ScrollBox1->setWidget(Panel_temp);

  Jpeg1 = new QAction(QStringLiteral("JPEG"), this);
  Bmp1 = new QAction(QStringLiteral("BMP"), this);
  Jpeg1->setCheckable(true);
  Bmp1->setCheckable(true);

  CreateMainMenu();
  CreateBottomButtons();
}

TForm1::~TForm1() { FormDestroy(); }

bool TForm1::LoadLibraries() {
  const QString folder = programFolder_ + QLatin1String(os::kDataFolder);
  if (!media::AVLibLoaded() && !media::LoadAVLib(folder, true)) return false;  // the player's set, with SDL
  if (!FFEncoder.AVLibLoaded() && !FFEncoder.LoadAVLib(folder)) return false;
  if (!media::SDLLoaded() && !media::LoadSDL(folder, QLatin1String(media::kSDLLibraryName))) return false;
  return true;
}

bool TForm1::FormCreate() {
  setAcceptDrops(true);
  AppClosing = false;
  if (!LoadLibraries()) {
    os::ShowMessage(nullptr, QLatin1String(kTipsCaption), QLatin1String(kMissingFilesText));
    return false;
  }
  InstallHooks();
  AttachLogger();

  FileList.clear();
  LayerList.clear();
  PreviewFrame = TFrameBitmap();
  listsCreated_ = true;
  SelectedFileIndex = -1;
  SelectedLayerIndex = -1;
  LoadingControls = false;
  FirstShow = true;
  LastOutputFile.clear();

  const bool jpeg = os::SettingsFile(programFolder_).ReadText(os::SettingKey::Snap) == QLatin1String("JPEG");
  Jpeg1->setChecked(jpeg);
  Bmp1->setChecked(!jpeg);
  return true;
}

void TForm1::InstallHooks() {
  // The native window sees every wheel message of the window once, before
  // any control does.
  winId();
  windowHandle()->installEventFilter(this);
  // The list's own scroll area would scroll a second time.
  ScrollBox1->viewport()->installEventFilter(this);
  ScrollBox1->verticalScrollBar()->installEventFilter(this);
  connect(ScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, this, &TForm1::ListScrollWindowProc);
  hooksInstalled_ = true;
}

void TForm1::RemoveHooks() {
  if (!hooksInstalled_) return;
  if (windowHandle()) windowHandle()->removeEventFilter(this);
  ScrollBox1->viewport()->removeEventFilter(this);
  ScrollBox1->verticalScrollBar()->removeEventFilter(this);
  disconnect(ScrollBox1->verticalScrollBar(), &QScrollBar::valueChanged, this, &TForm1::ListScrollWindowProc);
  hooksInstalled_ = false;
}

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
  const int delta = event.angleDelta().y();
  if (delta > 0)
    bar->setValue(bar->value() - kWheelStep);
  else if (delta < 0)
    bar->setValue(bar->value() + kWheelStep);
  PaintBox1->repaint();
}

void TForm1::ListScrollWindowProc() { PaintBox1->repaint(); }

void TForm1::FormShow() {
  CentreOnScreen(this);
  if (!FirstShow) return;
  FirstShow = false;
  // Once the window has painted.
  QTimer::singleShot(0, this, [this] { update::RunScheduledCheck(programFolder_, Updata_form, this); });
}

void TForm1::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QWidget::showEvent(event);
}

void TForm1::FormCloseQuery(bool& CanClose) {
  AppClosing = true;
  CanClose = true;
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  FormCloseQuery(canClose);
  event->setAccepted(canClose);
}

void TForm1::ActivateRunningInstance() {
  if (windowState() & Qt::WindowMinimized) showNormal();
  raise();
  activateWindow();
}

void TForm1::StopPreviewPlayer() {}

void TForm1::StopWorkers() {
  // Progress and termination arrive on this thread: detached first, none
  // reaches the window while it goes. The frame hook runs on the encoder's
  // own thread, so it is detached only once that thread has stopped.
  FFEncoder.OnProgress = nullptr;
  FFEncoder.OnTerminate = nullptr;
  FFEncoder.StopTasks(true);
  FFEncoder.OnVideoInputHook = nullptr;
  StopPreviewPlayer();
}

void TForm1::ReleaseLists() {
  PreviewFrame = TFrameBitmap();
  FileList.clear();
  for (TLayer* layer : LayerList) layer->Release();
  LayerList.clear();
  listsCreated_ = false;
}

void TForm1::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  RemoveHooks();
  StopWorkers();
  if (listsCreated_) ReleaseLists();
}
