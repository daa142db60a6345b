// Renders every window of the program offscreen into PNG files, with a file
// list of generated clips, so the windows can be looked at without a display.
//
//   render_windows <output folder>   (--help: this usage)
//
// The program's windows are rows of the table in RenderAll(); the menus, the
// font dialog's open face list and the setup programs' windows follow it.

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScrollBar>
#include <QDir>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/AboutForm.h"
#include "app/FileListView.h"
#include "compose/Session.h"
#include "app/InfoForm.h"
#include "app/LogWindow.h"
#include "app/MainForm.h"
#include "app/OptionForm.h"
#include "app/OutputForm.h"
#include "platform/ui/SecondaryWindows.h"
#include "app/SplashForm.h"
#include "app/UpdateForm.h"
#include "app/UpdateText.h"
#include "app/Windows.h"
#include "editors/AddImageForm.h"
#include "editors/AddSignForm.h"
#include "editors/AddTextForm.h"
#include "editors/ClipArtBrowser.h"
#include "editors/EffectForm.h"
#include "editors/FontDialog.h"
#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"
#include "platform/ui/Theme.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/tools/RenderSetupWindows.h"

namespace {

// Drives the real windows and saves a picture of each state. main() sets up platform, style and
// palette; RenderAll() writes the sample clips, creates the windows, fills the file list and
// passes the windows to Render(), which shows, prepares, grabs and hides them. The windows,
// FileList and SelectedFileIndex are global, so what one step leaves behind reaches the next and
// the order of steps matters. A picture that fails is reported and turns the exit code to 1, but
// the rest are still made.
struct SampleClip {
  const char* name;
  clips::ClipRecipe recipe;
};

// Every clip starts from the 50-frame base recipe and differs in one respect: sound layout and
// size, missing sound, odd dimensions, upright format, or only the name. The names are UTF-8 and
// are decoded as such in RenderAll().
std::vector<SampleClip> SampleClips() {
  std::vector<SampleClip> list;
  clips::ClipRecipe base;
  base.FrameCount = 50;
  list.push_back({"holiday.mp4", base});
  clips::ClipRecipe surround = base;
  surround.Width = 640;
  surround.Height = 360;
  surround.Channels = 6;
  surround.AudioBitRate = 384000;
  list.push_back({"concert 5.1.mkv", surround});
  clips::ClipRecipe silent = base;
  silent.WithAudio = false;
  // A fraction, because the NTSC rate of about 29.97 frames per second has no exact decimal form.
  silent.FrameRate = {30000, 1001};
  list.push_back({"no audio, ntsc.avi", silent});
  clips::ClipRecipe odd = base;
  odd.Width = 317;
  odd.Height = 179;
  list.push_back({"odd size.mov", odd});
  clips::ClipRecipe portrait = base;
  portrait.Width = 180;
  portrait.Height = 320;
  list.push_back({"portrait phone clip.mp4", portrait});
  list.push_back({"Ünïcödé видео 映像.mp4", base});
  list.push_back({"a very long file name that goes on and on and does not stop before the end.mp4", base});
  return list;
}

bool Save(const QWidget& window, const QString& folder, const char* name) {
  const QString path = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
  // grab() is not a const method, hence the cast.
  const bool ok = const_cast<QWidget&>(window).grab().save(path);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  return ok;
}

// Shows a window without a modal loop, lets it settle, grabs it, hides it.
bool Render(QWidget* window, const QString& folder, const char* name, const std::function<void()>& prepare = {}) {
  // A window that was never created counts as a failed picture instead of crashing the run.
  if (!window) return false;
  window->show();
  // Waiting until the window is exposed lets prepare() work on a window that is really on show.
  app_test::waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); });
  if (prepare) prepare();
  // Handles the events that prepare() queued, so that their effect is in the grab.
  QCoreApplication::processEvents();
  const bool ok = Save(*window, folder, name);
  window->hide();
  return ok;
}

// Pops up the main menu `title` under its place in the bar and grabs it.
bool RenderMenu(const QString& title, const QString& folder, const char* name) {
  QMenuBar* bar = Form1->bsSkinMainMenuBar1;
  for (QAction* item : bar->actions()) {
    if (item->text() != title || !item->menu()) continue;
    QMenu* menu = item->menu();
    menu->popup(bar->mapToGlobal(bar->actionGeometry(item).bottomLeft()));
    app_test::waitFor([&] { return menu->isVisible(); });
    const bool ok = Save(*menu, folder, name);
    menu->hide();
    return ok;
  }
  return false;
}

// The preview-control point over frame pixel (x, y) of the shape editor.
QPoint SignControlPoint(double x, double y) {
  // Scales the frame pixel, then shifts it by the picture's place in the view. With an offset of
  // (10, 20) and a scale of 0.5, frame pixel (60, 300) becomes view point (40, 170).
  const TPreviewView* view = ADD_SIGN_FORM->SIGN_DISPLAY;
  const QPointF p = view->Offset() + QPointF(x, y) * view->Scale();
  return p.toPoint();
}

// Presses at each frame point in turn, moving there first.
void SignClicks(std::initializer_list<QPointF> points, Qt::MouseButton button = Qt::LeftButton) {
  for (QPointF f : points) {
    const QPoint c = SignControlPoint(f.x(), f.y());
    ADD_SIGN_FORM->PreviewMouseMove(false, c);
    ADD_SIGN_FORM->PreviewMouseDown(button, c);
    ADD_SIGN_FORM->PreviewMouseUp();
  }
}

// Ends a drawing a former picture left armed.
void EndSignDrawing() {
  if (ADD_SIGN_FORM->Model().DrawingInProgress()) SignClicks({{0, 0}}, Qt::RightButton);
}

// One shape of every kind on the preview, the rectangle selected with its handles.
void DrawSampleShapes() {
  // The shapes are added in turn through the same button, each after its own radio button is
  // chosen. The line and the curve are given three points and then a right press to end them; the
  // circle and the rectangle need just two corner points. The rectangle comes last and is then
  // selected.
  EndSignDrawing();
  TADD_SIGN_FORM& f = *ADD_SIGN_FORM;
  f.line_arrow->setChecked(true);
  f.R_FILL->setChecked(true);
  f.CIR_FILL->setChecked(false);
  f.LINE_WIDTH->setValue(4);
  f.line_radio->click();
  f.ADD_Sign_BUTTONClick();
  SignClicks({{60, 300}, {200, 240}, {300, 300}});
  SignClicks({{0, 0}}, Qt::RightButton);
  f.CIR_RADIO->click();
  f.ADD_Sign_BUTTONClick();
  SignClicks({{420, 60}, {600, 200}});
  f.BZ_RADIO->click();
  f.ADD_Sign_BUTTONClick();
  SignClicks({{340, 330}, {460, 230}, {620, 330}});
  SignClicks({{0, 0}}, Qt::RightButton);
  f.R_RADIO->click();
  f.ADD_Sign_BUTTONClick();
  SignClicks({{80, 50}, {300, 170}});
  // Its corners are (80, 50) and (300, 170), so x = 190 is the middle of the side at y = 170.
  SignClicks({{190, 170}});  // selects the rectangle by its lower side
  // Hovers over the lower right corner without pressing.
  f.PreviewMouseMove(false, SignControlPoint(300, 170));
}

// Armed for a new shape: the dashed frame and the one-time hint.
void ArmShapeWithHint() {
  EndSignDrawing();
  // The hint is shown once per run, so its flag has to be cleared before the button arms the
  // shape.
  shape_edit::PreviewModel::HintShown() = false;
  ADD_SIGN_FORM->line_radio->click();
  ADD_SIGN_FORM->ADD_Sign_BUTTONClick();
  ADD_SIGN_FORM->PreviewMouseMove(false, SignControlPoint(320, 180));
}

// A curve being drawn: the dashed frame and the rubber band.
void DrawShapeInProgress() {
  EndSignDrawing();
  TADD_SIGN_FORM& f = *ADD_SIGN_FORM;
  f.BZ_RADIO->click();
  f.ADD_Sign_BUTTONClick();
  // No right press follows, so the curve stays open for the grab; the next picture's
  // EndSignDrawing() ends it.
  SignClicks({{100, 280}, {250, 80}});
  f.PreviewMouseMove(false, SignControlPoint(420, 260));
}

int RenderAll(const QString& out) {
  app_test::ProgramFolder program;
  // The clip-art library the build wrote, for the browser.
  QFile::link(QStringLiteral(VESTREL_BUILD_DIR "/Example"), program.path() + QStringLiteral("Example"));
  QTemporaryDir clipFolder;
  QStringList names;
  for (const SampleClip& c : SampleClips()) {
    const QString path = clipFolder.filePath(QString::fromUtf8(c.name));
    const std::string error = clips::WriteClip(path.toStdString(), c.recipe);
    if (!error.empty()) std::fprintf(stderr, "clip %s: %s\n", c.name, error.c_str());
    names << path;
  }

  os::MessageBoxRecorder boxes;
  os::DesktopRecorder desktop;
  ProgramWindows windows;
  if (!windows.Create(program.path())) {
    std::fprintf(stderr, "the main window could not load its libraries\n");
    return 1;
  }
  Form1->show();
  app_test::waitFor([] { return Form1->windowHandle() && Form1->windowHandle()->isExposed(); });
  bool ok = Save(*Form1, out, "main_empty");
  // With no file listed the items that need one are disabled.
  ok &= RenderMenu(QStringLiteral("File"), out, "main_menu_file");
  ok &= RenderMenu(QStringLiteral("Edit"), out, "main_menu_edit");
  names << clipFolder.filePath(QStringLiteral("not a video.mp4"));
  Form1->WMDropFiles(names);
  app_test::waitFor([] { return !Form1->FileListView->Adding(); }, 60000);
  ok &= Save(*Form1, out, "main_list");
  Session().SelectedFileIndex = 1;
  MarkOnly(Session().FileList, 1);
  Form1->PaintBox1->repaint();
  ok &= Save(*Form1, out, "main_list_selected");
  Form1->ScrollBox1->verticalScrollBar()->setValue(Form1->ScrollBox1->verticalScrollBar()->maximum());
  ok &= Save(*Form1, out, "main_list_scrolled");
  Form1->ScrollBox1->verticalScrollBar()->setValue(0);

  // A batch under way: its progress dialog.
  QStringList batch;
  for (int i = 0; i < 40; ++i) batch << names[0];
  Session().FileList.clear();
  Form1->WMDropFiles(batch);
  app_test::waitFor([] { return Form1->FileListView->BatchDone() >= 5 || !Form1->FileListView->Adding(); }, 60000);
  if (auto* progress = Form1->findChild<QProgressDialog*>()) ok &= Render(progress, out, "adding_progress");
  app_test::waitFor([] { return !Form1->FileListView->Adding(); }, 60000);
  boxes.Shown.erase(boxes.Shown.begin() + 1, boxes.Shown.end());
  Session().FileList.clear();
  Form1->WMDropFiles(names);
  app_test::waitFor([] { return !Form1->FileListView->Adding(); }, 60000);
  Session().SelectedFileIndex = 1;
  MarkOnly(Session().FileList, 1);

  ok &= Render(INFO_form, out, "info", [] { app_test::waitFor([] { return !INFO_form->Edit1->text().isEmpty(); }); });
  ok &= Render(option_form, out, "option");
  ok &= Render(ABOUT_Form, out, "about");
  ok &= Render(Form_log, out, "log", [] {
    Form_log->Memo1->setPlainText(QStringLiteral("2 file(s) failed.\n[mpeg4] Error while decoding frame"));
  });
  ok &= Render(ADD_TEXT_Form, out, "add_text", [] {
    ADD_TEXT_Form->ADD_TEXT_BUTTONClick();
    ADD_TEXT_Form->ADD_KEYClick();
  });
  const struct {
    QWidget* window;
    const char* name;
  } others[] = {
      {TEXT_setup_Form, "text_setup"}, {ADD_SIGN_FORM, "add_sign"}, {OutPut_form, "output"},
      {effect_form, "effect"},
  };
  for (const auto& w : others) ok &= Render(w.window, out, w.name);
  // The font dialog's face list, open.
  ok &= Render(TEXT_setup_Form, out, "text_setup_faces", [&ok, &out] {
    TEXT_setup_Form->font_list1->showPopup();
    QCoreApplication::processEvents();
    if (QWidget* popup = TEXT_setup_Form->font_list1->view()->window()) ok &= Save(*popup, out, "text_setup_faces_list");
    TEXT_setup_Form->font_list1->hidePopup();
  });
  ok &= Render(ADD_IMAGE_FORM, out, "add_image", [] {
    Session().ChosenClipArtFile = QStringLiteral(VESTREL_BUILD_DIR "/Example/Love/01.png");
    ADD_IMAGE_FORM->LoadPicture(Session().ChosenClipArtFile);
    ADD_IMAGE_FORM->ADD_TEXT_BUTTONClick();
    ADD_IMAGE_FORM->ADD_KEYClick();
  });
  // Automatic size: the height knob is out of use.
  ok &= Render(ADD_IMAGE_FORM, out, "add_image_autosize", [] {
    ADD_IMAGE_FORM->ADD_TEXT_BUTTONClick();
    ADD_IMAGE_FORM->AutoSizeCheck->click();
  });
  ok &= Render(watermark_browse, out, "browse", [] { watermark_browse->LoadThumbnails(); });
  ok &= Render(watermark_browse, out, "browse_animated", [] {
    watermark_browse->ChooseCategory(9);
    watermark_browse->LoadThumbnails();
    watermark_browse->SelectAt(100);
    watermark_browse->AnimateGif();
  });
  ok &= Render(ADD_SIGN_FORM, out, "add_sign_hint", ArmShapeWithHint);
  ok &= Render(ADD_SIGN_FORM, out, "add_sign_drawing", DrawShapeInProgress);
  ok &= Render(ADD_SIGN_FORM, out, "add_sign_shapes", DrawSampleShapes);
  ok &= Render(Updata_form, out, "update", [] {
    // Half-way through the second of three files.
    Updata_form->Timer1.stop();
    Updata_form->Label1->setText(QStringLiteral("[2/3]"));
    Updata_form->Gauge1->SetRange(0, 1000);
    Updata_form->Gauge1->SetValue(425);
    Updata_form->Gauge1->SetProgressText(update::GaugeText(425, 1000));
  });
  if (LOGO_FLASH) ok &= Save(*LOGO_FLASH, out, "splash");

  // The refusal message of an adding, as the real message box shows it.
  for (const os::MessageRequest& shown : boxes.Shown) {
    QMessageBox box(QMessageBox::NoIcon, shown.caption, os::MessageLines(shown.text), QMessageBox::Ok, Form1);
    box.setTextFormat(Qt::PlainText);
    ok &= Render(&box, out, "message");
    break;
  }
  Form1->hide();
  ok &= RenderSetupWindows(out);
  return ok ? 0 : 1;
}

}  // namespace

constexpr const char* kUsage = "usage: render_windows <output folder>\n";

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // One folder; anything that looks like an option is refused rather than
  // taken for a folder name (write ./-name for a folder that starts with '-').
  if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setPalette(ui::theme::Palette());
  const QString out = args[0];
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(out));
    return 2;
  }
  return RenderAll(out);
}
