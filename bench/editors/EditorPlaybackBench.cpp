// Times the text editor's playback tick on a generated 1920x1080, 30 fps
// H.264 clip with three text layers (one plain, one outlined on an arc, one
// tiled): decoding the next picture, drawing the layers and repainting the
// preview. A 30 fps clip keeps up when a tick takes under 33 ms.
//
//   QT_QPA_PLATFORM=offscreen editor_playback_bench [ticks [window.png]]   (default 300)

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include "compose/Session.h"
#include "app/MainForm.h"
#include "app/Windows.h"
#include "editors/AddTextForm.h"
#include "editors/FontDialog.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/media/support/ClipGenerator.h"

namespace {

// Sets the layers up through the editor's own handlers and the dialog's controls. The order is
// part of the setup: text and clicks follow the add they are meant for, so moving a line can
// change a different layer.
void AddLayers(TADD_TEXT_Form& editor, TTEXT_setup_Form& dialog) {
  // Typing goes into the layer just added.
  dialog.fontsizeBox->setEditText(QStringLiteral("72"));
  editor.ADD_TEXT_BUTTONClick();
  editor.Memo1->setPlainText(QStringLiteral("TILED MARK"));
  editor.TITLE_box->setCurrentIndex(1);
  editor.ADD_TEXT_BUTTONClick();
  editor.Memo1->setPlainText(QStringLiteral("Arc outline\nsecond line"));
  dialog.TEXT3D->click();
  dialog.CheckBox2->click();
  editor.ADD_TEXT_BUTTONClick();
  editor.Memo1->setPlainText(QStringLiteral("(c) Vestrel 2026"));
  dialog.CheckBox14->click();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // At least one tick, since the median and the maximum below read from a list that must not be
  // empty.
  const int ticks = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
  app_test::ProgramFolder folder;
  QTemporaryDir work;
  TForm1 form(folder.path());
  if (!form.FormCreate()) return 1;
  // Set by hand, because the windows are built here without ProgramWindows, which would fill the
  // globals.
  Form1 = &form;

  clips::ClipRecipe recipe;
  recipe.Width = 1920;
  recipe.Height = 1080;
  recipe.FrameRate = {30, 1};
  recipe.FrameCount = 300;
  recipe.VideoCodec = "libx264";
  recipe.VideoBitRate = 8000000;
  recipe.WithAudio = false;
  const QString clip = work.filePath(QStringLiteral("clip1080.mp4"));
  const std::string error = clips::WriteClip(clip.toStdString(), recipe);
  if (!error.empty()) {
    std::fprintf(stderr, "clip: %s\n", error.c_str());
    return 1;
  }
  TList_item item;
  item.FullPath = clip;
  // In microseconds, and to be kept in step with the recipe: 300 frames at 30 fps are 10 s.
  item.Duration = 10000000;
  Session().FileList.push_back(item);
  // The editor previews the selected clip, so the selection is made before the editor exists.
  Session().SelectedFileIndex = 0;

  auto editor = std::make_unique<TADD_TEXT_Form>(&Form1->FFDecoder, folder.path());
  auto dialog = std::make_unique<TTEXT_setup_Form>();
  // Both globals are in place before AddLayers and playback run any handler.
  ADD_TEXT_Form = editor.get();
  TEXT_setup_Form = dialog.get();
  editor->show();
  AddLayers(*editor, *dialog);
  editor->Play_ButtonClick();

  std::vector<double> ms;
  ms.reserve(ticks);
  QElapsedTimer timer;
  for (int i = 0; i < ticks; ++i) {
    timer.start();
    // The tick is called directly and no events are processed in this loop, so the editor's own
    // timer adds no ticks. repaint draws at once, where update would only queue the work and leave
    // it out of the measurement.
    editor->PLAY_TimerTimer();
    editor->TEXT_DISPLAY->repaint();
    editor->TimeLine->repaint();
    ms.push_back(timer.nsecsElapsed() / 1e6);
  }
  editor->Pause_ButtonClick();
  if (argc > 2) editor->grab().save(QString::fromLocal8Bit(argv[2]));
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / ms.size();
  // Percentiles are picked by index: with 300 ticks the median is entry 150 and p95 entry 285;
  // with one tick both are entry 0.
  std::printf("ticks %d  mean %.2f ms  median %.2f ms  p95 %.2f ms  max %.2f ms  (30 fps needs < 33.3 ms)\n", ticks,
              mean, sorted[sorted.size() / 2], sorted[sorted.size() * 95 / 100], sorted.back());

  editor->hide();
  // Globals are cleared before their windows go. The form, whose decoder the editor uses, is a
  // local and goes last.
  ADD_TEXT_Form = nullptr;
  TEXT_setup_Form = nullptr;
  dialog.reset();
  editor.reset();
  // The list belongs to the session and outlives the editor, so it is emptied here.
  Session().LayerList.Clear();
  Form1 = nullptr;
  return 0;
}
