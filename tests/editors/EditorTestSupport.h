#pragma once
// A text editor and its font dialog over a real main window (for its
// decoder) and a clip the test writes, with the selected file pushed into
// the file list.

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "compose/Session.h"
#include "app/MainForm.h"
#include "app/Windows.h"
#include "editors/AddTextForm.h"
#include "editors/FontDialog.h"
#include "tests/app/AppTestSupport.h"
#include "tests/editors/SharedStateReset.h"
#include "tests/platform/media/support/ClipGenerator.h"

namespace editor_test {

struct ClipFacts {
  int Width = 320;
  int Height = 240;
  int Frames = 250;  // at 25 fps: 10 s
};

class TextEditorFixture : public ::testing::Test {
 protected:
  virtual ClipFacts Facts() const { return {}; }
  void SetUp() override { Open(Facts()); }

  void Open(const ClipFacts& facts) {
    form = std::make_unique<TForm1>(folder.path());
    ASSERT_TRUE(form->FormCreate());
    Form1 = form.get();
    clips::ClipRecipe recipe;
    recipe.Width = facts.Width;
    recipe.Height = facts.Height;
    recipe.FrameCount = facts.Frames;
    recipe.WithAudio = false;
    const QString path = clipDir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_EQ(clips::WriteClip(path.toStdString(), recipe), "");
    TList_item item;
    item.FullPath = path;
    item.Duration = static_cast<int64_t>(facts.Frames) * 1000000 / 25;
    item.VideoWidth = facts.Width;
    item.VideoHeight = facts.Height;
    Session().FileList.push_back(item);
    Session().SelectedFileIndex = 0;
    Session().MouseDragging = false;
    Session().ShiftLockActive = false;
    editor = std::make_unique<TADD_TEXT_Form>(&Form1->FFDecoder, folder.path());
    dialog = std::make_unique<TTEXT_setup_Form>();
    ADD_TEXT_Form = editor.get();
    TEXT_setup_Form = dialog.get();
  }

  void TearDown() override {
    if (editor) editor->hide();
    ADD_TEXT_Form = nullptr;
    TEXT_setup_Form = nullptr;
    dialog.reset();
    editor.reset();
    ResetSharedState();
    Form1 = nullptr;
    form.reset();
  }

  // Shows the editor (which activates it) and waits until it is on screen.
  void ShowEditor() { ASSERT_TRUE(app_test::showAndWaitExposed(*editor)); }

  TTextLayer* TextLayer(int i) { return dynamic_cast<TTextLayer*>(Session().LayerList.at(i)); }

  app_test::ProgramFolder folder;
  QTemporaryDir clipDir;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TADD_TEXT_Form> editor;
  std::unique_ptr<TTEXT_setup_Form> dialog;
};

// The same with the editor shown, and the user's timeline gestures.
class TextEditorTest : public TextEditorFixture {
 protected:
  void SetUp() override {
    TextEditorFixture::SetUp();
    ShowEditor();
  }
  void TearDown() override {
    ToMinutes();
    TextEditorFixture::TearDown();
  }
  void ToSeconds() {
    if (editor->Scale() == editors::TimelineScale::Minutes) editor->Min_BUTTONClick();
  }
  void ToMinutes() {
    if (editor && editor->Scale() == editors::TimelineScale::Seconds) editor->SEC_buttonClick();
  }
  // A press and release on the timeline at x, as the user gives it; y 46 is
  // the keyframes' row, y 30 the ruler's.
  void ClickTimeline(int x, int y = 30) {
    editor->TimeLineMouseMove({x, y});
    editor->TimeLineMouseDown(Qt::LeftButton, false, {x, y});
    editor->TimeLineMouseUp();
  }
  // Hovers the preview over frame pixel p, coming from elsewhere: a move to
  // where the pointer already is would not reach the window.
  void HoverPreview(QPointF p) {
    QTest::mouseMove(editor->TEXT_DISPLAY, QPoint(1, 1));
    QTest::mouseMove(editor->TEXT_DISPLAY, OverFrame(p));
  }
  // The preview-control point over frame pixel p.
  QPoint OverFrame(QPointF p) const {
    const double s = editor->TEXT_DISPLAY->Scale();
    const QPointF o = editor->TEXT_DISPLAY->Offset();
    return QPoint(static_cast<int>(std::lround(p.x() * s + o.x())), static_cast<int>(std::lround(p.y() * s + o.y())));
  }
  QPointF HitCentre(const TTextLayer* layer) const {
    const TRect r = layer->State.HitRect;
    return {(r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0};
  }
};

}  // namespace editor_test
