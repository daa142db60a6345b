/*
 * Drives the picture editor over a two-second 640x480 clip and checks what reaches the picture
 * layers. A picture's path travels through Session().ChosenClipArtFile: the browser stub writes
 * it, ChoosePicture loads it into the editor, the selected layer and the saved logo, and the Add
 * button builds a new layer from it. Knobs, blend list, presets and keyframes then write to the
 * State of the selected layer, which the tests read back. Session() and the two global form
 * pointers outlive a test, so the fixture sets them up and clears them each time.
 */
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "compose/Session.h"
#include "app/MainForm.h"
#include "app/Windows.h"
#include "editors/AddImageForm.h"
#include "editors/PictureEditorMath.h"
#include "layers/Layers.h"
#include "platform/os/Settings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/editors/SharedStateReset.h"
#include "tests/platform/gfx/PictureFixtures.h"
#include "tests/platform/media/support/ClipGenerator.h"

namespace {

// Sizes are compared first, so no row is read beyond the smaller bitmap. Rows are compared one at
// a time over three bytes per pixel, which leaves out any padding between them.
bool SameBitmap(const gfx::TFastBMP& a, const gfx::TFastBMP& b) {
  if (a.Width != b.Width || a.Height != b.Height) return false;
  for (int y = 0; y < a.Height; ++y)
    if (std::memcmp(a.Row(y), b.Row(y), size_t(a.Width) * 3) != 0) return false;
  return true;
}

class PictureEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // A path left here by an earlier test would be taken as the chosen picture.
    Session().ChosenClipArtFile.clear();
    form = std::make_unique<TForm1>(folder.path());
    ASSERT_TRUE(form->FormCreate());
    Form1 = form.get();
    clips::ClipRecipe recipe;
    recipe.Width = 640;
    recipe.Height = 480;
    // 50 pictures at 40 ms each make the two seconds given as Duration below; the keyframe test
    // counts on that length.
    recipe.FrameCount = 50;
    recipe.WithAudio = false;
    const QString clip = pictures.filePath("clip.mp4");
    ASSERT_EQ(clips::WriteClip(clip.toStdString(), recipe), "");
    TList_item item;
    item.FullPath = clip;
    item.Duration = 2000000;
    item.VideoWidth = 640;
    item.VideoHeight = 480;
    Session().FileList.push_back(item);
    Session().SelectedFileIndex = 0;
    Session().MouseDragging = false;
    logo200 = WritePicture("logo.png", 200, 100);
  }
  // The editor holds a pointer to the main form's decoder, so it goes before the form. Both global
  // pointers are cleared before the objects they name are destroyed.
  void TearDown() override {
    if (editor) editor->hide();
    ADD_IMAGE_FORM = nullptr;
    editor.reset();
    editor_test::ResetSharedState();
    Form1 = nullptr;
    form.reset();
  }
  QString WritePicture(const char* name, int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(0, 128, 255, 200));
    const QString path = pictures.filePath(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
  }
  // Two frames of different colour, the least that makes a picture count as animated.
  QString WriteAnimated() {
    const QString path = pictures.filePath("moving.gif");
    EXPECT_TRUE(fixtures::WriteGif(path, 16, 16, {0xff0000, 0x00ff00},
                                   {fixtures::SolidGifFrame(0, 0, 16, 16, 0), fixtures::SolidGifFrame(0, 0, 16, 16, 1)}));
    return path;
  }
  // Called by each test and not by SetUp, so that a test can first write the setup file the editor
  // reads its logo from.
  void Open() {
    editor = std::make_unique<TADD_IMAGE_FORM>(&Form1->FFDecoder, folder.path());
    ADD_IMAGE_FORM = editor.get();
    ASSERT_TRUE(app_test::showAndWaitExposed(*editor));
  }
  // The browser as a user answers it: confirming `path`, or cancelling.
  void BrowserAnswers(const QString& path, bool confirm) {
    // The path is captured by value because the function is called after BrowserAnswers has
    // returned. Cancelling leaves the shared path as it was.
    editor->ShowBrowser = [path, confirm] {
      if (confirm) Session().ChosenClipArtFile = path;
      return confirm;
    };
  }
  // Read from the settings file at each call, so it shows what was saved and not what the editor
  // holds.
  QString Logo() const { return os::SettingsFile(folder.path()).ReadText(os::SettingKey::logo); }
  TImageLayer* Layer(int i) { return dynamic_cast<TImageLayer*>(Session().LayerList.at(i)); }
  // The knob moves by the difference of the two cursor points, so the place where it is grabbed
  // does not matter: dx pixels of cursor are dx pixels of knob.
  void Drag(TZarvButton* knob, int dx) {
    const QPoint start = knob->mapToGlobal(QPoint(5, 5));
    editor->KnobMouseDown(knob, start);
    editor->SizeKnobMouseMove(knob, start + QPoint(dx, 0));
    editor->KnobMouseUp();
  }

  // Both folders are declared before the forms and so are deleted after them.
  app_test::ProgramFolder folder;
  QTemporaryDir pictures;
  QString logo200;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TADD_IMAGE_FORM> editor;
};

TEST_F(PictureEditor, FirstStartUsesTheBuiltInPicture) {
  Open();
  EXPECT_TRUE(SameBitmap(editor->EditorPicture, editor->DefaultPicture));
  EXPECT_FALSE(editor->KEEPLOOP->isEnabled());
  editor->ADD_TEXT_BUTTONClick();
  ASSERT_EQ(Session().LayerList.size(), 1u);
  TImageLayer* layer = Layer(0);
  EXPECT_TRUE(layer->FileName.isEmpty());
  EXPECT_TRUE(SameBitmap(layer->Picture, editor->DefaultPicture));
  // The test accepts any place from 40 up to, but not including, 60, as it does not depend on one
  // fixed start.
  EXPECT_GE(layer->State.X, 40);
  EXPECT_LT(layer->State.X, 60);
  EXPECT_EQ(layer->State.WidthPercent, 100);
  EXPECT_EQ(layer->State.Opacity, 255);
  // The layer keeps looping on although the box is disabled, since a still picture has nothing to
  // loop.
  EXPECT_TRUE(layer->KeepLooping);
  EXPECT_EQ(editor->Label15->text(), "100");
}

TEST_F(PictureEditor, RemembersTheLogoAndIgnoresOneThatDoesNotLoad) {
  folder.writeSetup(("[Setup]\nlogo=" + logo200 + "\n").toUtf8());
  Open();
  EXPECT_EQ(editor->EditorPicture.Width, 200);
  EXPECT_EQ(Session().ChosenClipArtFile, logo200);
  editor.reset();
  ADD_IMAGE_FORM = nullptr;
  // Without this the good logo from the first half would still be the chosen picture, and the
  // broken one would not be tested.
  Session().ChosenClipArtFile.clear();
  const QString broken = pictures.filePath("broken.png");
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file exists but is no picture, so it is loading that fails and not finding it.
  f.write("no picture");
  f.close();
  folder.writeSetup(("[Setup]\nlogo=" + broken + "\n").toUtf8());
  Open();
  EXPECT_TRUE(SameBitmap(editor->EditorPicture, editor->DefaultPicture));
  // A path that failed to load must not stay as the choice, because Add would then try it again.
  EXPECT_TRUE(Session().ChosenClipArtFile.isEmpty());
  editor->ADD_TEXT_BUTTONClick();
  EXPECT_TRUE(SameBitmap(Layer(0)->Picture, editor->DefaultPicture));
}

TEST_F(PictureEditor, ChosenPictureGoesToTheSelectedLayerAndCancelChangesNothing) {
  Open();
  editor->ADD_TEXT_BUTTONClick();
  BrowserAnswers(logo200, true);
  editor->ChoosePicture();
  TImageLayer* layer = Layer(0);
  EXPECT_EQ(layer->FileName, logo200);
  EXPECT_EQ(layer->Picture.Width, 200);
  EXPECT_EQ(layer->State.PictureWidth, 200);
  EXPECT_EQ(layer->State.PictureHeight, 100);
  // The ratio is the picture's share of the clip's width: 200 / 640 = 0.3125.
  EXPECT_DOUBLE_EQ(layer->State.WidthRatio, 200.0 / 640);
  EXPECT_EQ(Logo(), logo200);

  // Cancel, with another path left in the shared choice: nothing moves.
  const QString other = WritePicture("other.png", 30, 30);
  // The editor has to go by the browser's answer. If it looked at the shared path alone, this
  // leftover would replace the layer's picture.
  Session().ChosenClipArtFile = other;
  BrowserAnswers(QString(), false);
  editor->ChoosePicture();
  EXPECT_EQ(layer->FileName, logo200);
  EXPECT_EQ(editor->EditorPicture.Width, 200);
  EXPECT_EQ(Logo(), logo200);

  // A confirmed picture that does not load changes nothing either.
  BrowserAnswers(pictures.filePath("missing.png"), true);
  editor->ChoosePicture();
  EXPECT_EQ(layer->FileName, logo200);
  EXPECT_EQ(Logo(), logo200);
}

TEST_F(PictureEditor, LoopingFollowsTheAnimationAndTheLoadedLayer) {
  Open();
  BrowserAnswers(WriteAnimated(), true);
  editor->ChoosePicture();  // no layer yet: only the box and the choice
  EXPECT_TRUE(Session().LayerList.empty());
  EXPECT_TRUE(editor->EditorAnimated);
  EXPECT_TRUE(editor->KEEPLOOP->isEnabled());
  editor->ADD_TEXT_BUTTONClick();
  EXPECT_TRUE(Layer(0)->Animated);
  EXPECT_TRUE(editor->KEEPLOOP->isEnabled());
  // Set without the browser, so the editor still holds the animated picture until Add loads this
  // one and updates the box.
  Session().ChosenClipArtFile = logo200;
  editor->ADD_TEXT_BUTTONClick();  // a still picture: looping does not apply
  EXPECT_FALSE(editor->KEEPLOOP->isEnabled());
}

TEST_F(PictureEditor, BlendListShowsAndStoresEachModeByItsName) {
  const struct {
    const char* caption;
    layers::TBlendMode mode;
  } modes[] = {{"Normal", layers::bmNormal},       {"Linear Dodge", layers::bmLinearDodge},
               {"Linear Burn", layers::bmLinearBurn}, {"Multiply", layers::bmMultiply},
               {"Screen", layers::bmScreen},          {"Lighten", layers::bmLighten},
               {"Darken", layers::bmDarken},          {"Exclusion", layers::bmExclusion},
               {"Difference", layers::bmDifference}};
  Open();
  editor->ADD_TEXT_BUTTONClick();
  TImageLayer* layer = Layer(0);
  // Equal counts, together with the lookups below, mean that the list offers no mode that is not
  // tested.
  ASSERT_EQ(editor->Effect_box->count(), int(std::size(modes)));
  // First from the list to the layer; the loop after it goes the other way, where FormActivate
  // loads the layer's mode into the list.
  for (const auto& m : modes) {
    editor->Effect_box->setCurrentIndex(editor->Effect_box->findText(m.caption));
    EXPECT_EQ(layer->State.BlendMode, m.mode) << m.caption;
  }
  for (const auto& m : modes) {
    layer->State.BlendMode = m.mode;
    editor->FormActivate();
    ASSERT_EQ(Session().SelectedLayerIndex, 0);
    EXPECT_EQ(editor->Effect_box->currentText().toStdString(), m.caption);
  }
}

TEST_F(PictureEditor, LockedSizeKnobsMoveTogetherWithinTheirRun) {
  Open();
  editor->ADD_TEXT_BUTTONClick();
  // A knob at 690 means 100 % and 21 pixels are another 100 %, so the run goes from 669 for 0 % to
  // 711 for 200 %.
  Drag(editor->WIDTH_JD, 21);  // both to 711: 200 %
  EXPECT_EQ(Layer(0)->State.WidthPercent, 200);
  EXPECT_EQ(Layer(0)->State.HeightPercent, 200);
  Drag(editor->HEIGHT_JD, -21);  // both back: 100 %
  EXPECT_EQ(editor->WIDTH_JD->x(), 690);
  editor->SIZE_LOCK->OnClick(editor->SIZE_LOCK);  // released
  Drag(editor->WIDTH_JD, 21);
  EXPECT_EQ(editor->WIDTH_JD->x(), 711);
  EXPECT_EQ(editor->HEIGHT_JD->x(), 690);
  editor->SIZE_LOCK->OnClick(editor->SIZE_LOCK);  // down again: width at its end stays
  // The lock would take the width to 721, past its end, so it stays while the height moves alone
  // to 700. That is 31 pixels from the left end: 31 / 21 gives 148 %.
  Drag(editor->HEIGHT_JD, 10);
  EXPECT_EQ(editor->WIDTH_JD->x(), 711);
  EXPECT_EQ(editor->HEIGHT_JD->x(), 700);
  EXPECT_EQ(Layer(0)->State.HeightPercent, 148);
  EXPECT_EQ(editor->Label18->text(), "148");
  // 700 - 40 = 660 lies left of 669. The move is dropped whole, not cut to the end.
  Drag(editor->HEIGHT_JD, -40);  // past the left end: stays
  EXPECT_EQ(editor->HEIGHT_JD->x(), 700);
}

TEST_F(PictureEditor, AutoSizeDisablesTheHeightKnobAndTakesTheRatios) {
  Open();
  Session().ChosenClipArtFile = logo200;
  editor->ADD_TEXT_BUTTONClick();
  editor->AutoSizeCheck->click();
  EXPECT_FALSE(editor->HEIGHT_JD->isEnabled());
  EXPECT_TRUE(Layer(0)->State.AutoSize);
  EXPECT_DOUBLE_EQ(Layer(0)->State.WidthRatio, 200.0 / 640);
  // The height knob is disabled, yet its percentage must follow the width down to 0.
  Drag(editor->WIDTH_JD, -21);  // 0 %, the height with it
  EXPECT_EQ(Layer(0)->State.WidthPercent, 0);
  EXPECT_EQ(Layer(0)->State.HeightPercent, 0);
  // Compared with a tenth of the old ratio, so the test does not insist on an exact zero.
  EXPECT_LT(Layer(0)->State.WidthRatio, 200.0 / 640 / 10);
}

// Between two keyframes with none selected, a size set with the knobs is
// what the preview keeps drawing and what Add stores.
TEST_F(PictureEditor, ASizeSetBetweenKeyframesIsKeptUntilAddStoresIt) {
  Open();
  editor->ADD_TEXT_BUTTONClick();
  editor->Min_BUTTONClick();  // seconds: the 2 s clip is a 100-pixel track
  // The track starts at x = 10 and a second takes 50 pixels, so x = 60 is (60 - 10) / 50 = 1 s.
  // The move comes before the press, as with a real mouse.
  const auto click = [this](int x) {
    editor->TimeLineMouseMove({x, 30});
    editor->TimeLineMouseDown(Qt::LeftButton, false, {x, 30});
    editor->TimeLineMouseUp();
  };
  TImageLayer* layer = Layer(0);
  click(30);  // 0.4 s
  editor->ADD_KEYClick();
  click(90);  // 1.6 s
  editor->ADD_KEYClick();
  Drag(editor->WIDTH_JD, 21);  // this keyframe at 200 %
  ASSERT_EQ(layer->Keys[1]->WidthPercent, 200);
  // Half-way between the keyframes of 100 % and 200 %, so the preview draws 150 %. No keyframe is
  // selected here, hence -1.
  click(60);  // 1 s: half-way
  ASSERT_EQ(layer->State.SelectedKey, -1);
  ASSERT_EQ(layer->State.WidthPercent, 150);

  Drag(editor->WIDTH_JD, editors::kSizeKnobLeft - editor->WIDTH_JD->x());  // to the run's left end: 0 %, the height too
  // A redraw would work out 150 % again from the two keyframes if the size just set were not kept.
  editor->RefreshPreview();
  EXPECT_EQ(layer->State.WidthPercent, 0);
  EXPECT_EQ(layer->State.HeightPercent, 0);
  EXPECT_EQ(editor->Label15->text(), "0");
  editor->ADD_KEYClick();
  ASSERT_EQ(layer->Keys.size(), 3u);
  // Keyframes are ordered by time, so the new one lands between the two and the 200 % one moves
  // from index 1 to 2.
  EXPECT_EQ(layer->Keys[1]->KeyTime, 1000000);
  EXPECT_EQ(layer->Keys[1]->WidthPercent, 0);
  EXPECT_EQ(layer->Keys[1]->HeightPercent, 0);
  EXPECT_EQ(layer->Keys[2]->WidthPercent, 200);
  editor->SEC_buttonClick();
}

TEST_F(PictureEditor, PresetsPlaceThePictureByItsDrawnSize) {
  Open();
  Session().ChosenClipArtFile = logo200;
  editor->ADD_TEXT_BUTTONClick();
  ASSERT_EQ(Layer(0)->State.PictureWidth, 200);
  // Places are in percent of the clip, and the picture fills 31.25 % by 20.83 % of it. The centre
  // is (100 - 31.25) / 2, rounded to 34, and (100 - 20.83) / 2, rounded to 40; the far corner is
  // 68.75 and 79.17, rounded to 69 and 79. The left and top places are a fixed 5.
  const struct {
    int button;
    double x, y;
  } cases[] = {{1, 5, 5}, {5, 34, 40}, {9, 69, 79}, {7, 5, 79}};
  for (const auto& c : cases) {
    editor->PresetButtonClick(c.button);
    EXPECT_EQ(Layer(0)->State.X, c.x) << c.button;
    EXPECT_EQ(Layer(0)->State.Y, c.y) << c.button;
    EXPECT_EQ(editor->IMAGE_x->value(), c.x) << c.button;
  }
}

}  // namespace
