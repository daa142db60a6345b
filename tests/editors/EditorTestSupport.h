#pragma once
// A text editor and its font dialog over a real main window (for its
// decoder) and a clip the test writes, with the selected file pushed into
// the file list.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/Windows.h"
#include "editors/AddTextForm.h"
#include "editors/FontDialog.h"
#include "tests/app/AppTestSupport.h"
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
    FileList.push_back(item);
    SelectedFileIndex = 0;
    editor = std::make_unique<TADD_TEXT_Form>(folder.path());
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
    for (TLayer* layer : LayerList) layer->Release();
    LayerList.clear();
    FileList.clear();
    SelectedLayerIndex = -1;
    Form1 = nullptr;
    form.reset();
  }

  // Shows the editor (which activates it) and waits until it is on screen.
  void ShowEditor() { ASSERT_TRUE(app_test::showAndWaitExposed(*editor)); }

  TTextLayer* TextLayer(int i) { return dynamic_cast<TTextLayer*>(LayerList.at(i)); }

  app_test::ProgramFolder folder;
  QTemporaryDir clipDir;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TADD_TEXT_Form> editor;
  std::unique_ptr<TTEXT_setup_Form> dialog;
};

}  // namespace editor_test
