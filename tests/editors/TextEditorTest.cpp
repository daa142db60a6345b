// The text editor over a real clip: new layers, the memo, the list, the
// timeline with its keyframes, playback and the preview drag.
#include <QScrollBar>
#include <QTest>

#include "layers/KeyframeRule.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Settings.h"
#include "tests/editors/EditorTestSupport.h"

namespace {

using editor_test::TextEditorFixture;

using editor_test::TextEditorTest;

// The fixture has already shown the editor here, so these are the values activation leaves behind.
// Times are in microseconds, and the cursor at x 10 stands for time 0 because the track begins 10
// pixels into the timeline. Other tests start from this state and change it through the same
// handlers the controls use, then read back the layer, its keyframes and the shared session.
TEST_F(TextEditorTest, ActivationOpensTheClipAndShowsItsDuration) {
  EXPECT_EQ(Session().PreviewDuration, 10000000);
  EXPECT_EQ(editor->Label12->text(), "00:00:10");
  EXPECT_EQ(editor->Label10->text(), "00:00:00");
  EXPECT_EQ(Session().TimelineCursor, 10);
  EXPECT_EQ(Session().PreviewFrame.size(), QSize(320, 240));
  EXPECT_EQ(editor->TEXT_DISPLAY->Bitmap().size(), QSize(320, 240));
}

// Every dialog control set here differs from a new layer's default, so a value that is wrongly
// carried over shows up. Size, spacing and the two colours must arrive; bold, shadow, arc and
// scale must not.
TEST_F(TextEditorTest, NewLayerTakesOnlyFaceSizeSpacingAndColoursFromTheDialog) {
  dialog->checkbox16->setChecked(true);
  dialog->CheckBox14->setChecked(true);
  dialog->TEXT3D->setChecked(true);
  dialog->Scale_w->setValue(200);
  dialog->fontsizeBox->setEditText(QStringLiteral("36"));
  dialog->LabeledEdit1->setValue(15);
  dialog->Shape12->SetColour(0x00FF00);
  dialog->Shape1->SetColour(0xFF0000);
  editor->ADD_TEXT_BUTTONClick();

  ASSERT_EQ(Session().LayerList.size(), 1u);
  const TMyTEXT_LAYER& s = TextLayer(0)->State;
  // The start position is checked as a range, 10 to 49 across and 30 to 69 down, so tests that
  // need an exact spot set the fields themselves.
  EXPECT_GE(s.X, 10);
  EXPECT_LE(s.X, 49);
  EXPECT_GE(s.Y, 30);
  EXPECT_LE(s.Y, 69);
  EXPECT_EQ(s.Opacity, 255);
  EXPECT_TRUE(s.AlignLeft);
  EXPECT_EQ(s.FontSize, 36);
  EXPECT_EQ(s.LineSpacing, 15);
  EXPECT_EQ(s.Color, 0x00FF00);
  EXPECT_EQ(s.FillColor, 0xFF0000);
  EXPECT_FALSE(s.Bold);
  EXPECT_FALSE(s.Shadow);
  EXPECT_FALSE(s.ArcText);
  EXPECT_EQ(s.ScaleX, 100);
  EXPECT_EQ(TextLayer(0)->Lines, QStringList{"NEW TEXT WATERMARK"});
  EXPECT_EQ(Session().SelectedLayerIndex, 0);
  EXPECT_EQ(editor->layer_list->Count(), 1);
  // Loading the new layer put the dialog back to the layer's values.
  EXPECT_FALSE(dialog->checkbox16->isChecked());
  EXPECT_FALSE(dialog->TEXT3D->isChecked());
  EXPECT_EQ(dialog->Scale_w->value(), 100);
  EXPECT_EQ(editor->text_x->value(), s.X);
  // The label shows opacity in percent: 255 is 100.
  EXPECT_EQ(editor->Label5->text(), "100");
}

TEST_F(TextEditorTest, NewLayerIsDrawnInThePreview) {
  // A deep copy, so that later drawing into the control's bitmap cannot change the picture
  // compared against.
  const QImage before = editor->TEXT_DISPLAY->Bitmap().copy();
  editor->ADD_TEXT_BUTTONClick();
  const TMyTEXT_LAYER& s = TextLayer(0)->State;
  // The hit rectangle is filled in by drawing; an empty one would mean the text was not drawn.
  EXPECT_GT(s.HitRect.Right, s.HitRect.Left);
  EXPECT_NE(editor->TEXT_DISPLAY->Bitmap(), before);
}

TEST_F(TextEditorTest, FirstLayerOfTheListIsDrawnOnTopAndHiddenLayersNotAtAll) {
  editor->ADD_TEXT_BUTTONClick();
  editor->ADD_TEXT_BUTTONClick();
  for (int i = 0; i < 2; ++i) {
    TMyTEXT_LAYER& s = TextLayer(i)->State;
    s.X = 20;
    s.Y = 50;
    s.FontSize = 60;
    // Colours hold blue in the high byte and red in the low one, so 0xFF0000 is blue. QRgb has the
    // opposite order, hence the reads through qGreen and qBlue below.
    s.Color = i == 0 ? 0x00FF00 : 0xFF0000;  // green on top of blue
  }
  // The states were written directly, past the controls, so the picture and the hit rectangles are
  // out of date until this call.
  editor->RefreshPreview();
  // Held by value, so the same area is counted again after the layer is hidden.
  const TRect r = TextLayer(0)->State.HitRect;
  auto count = [&](auto test) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += test(Session().PreviewFrame.pixel(x, y));
    return n;
  };
  // The wide thresholds leave out the blended pixels at the edges of the letters.
  auto green = [](QRgb p) { return qGreen(p) > 200 && qBlue(p) < 60; };
  auto blue = [](QRgb p) { return qBlue(p) > 200 && qGreen(p) < 60; };
  EXPECT_GT(count(green), 50);
  // Both layers have the same text, size and position, so the upper one covers the lower one
  // completely.
  EXPECT_EQ(count(blue), 0);
  Session().LayerList[0]->Visible = false;
  editor->RefreshPreview();
  EXPECT_EQ(count(green), 0);
  EXPECT_GT(count(blue), 50);
}

TEST_F(TextEditorTest, TypingChangesTheSelectedTextAndAnEmptyMemoKeepsTheLastText) {
  editor->ADD_TEXT_BUTTONClick();
  editor->Memo1->setPlainText(QStringLiteral("A\nBC"));
  EXPECT_EQ(TextLayer(0)->Lines, (QStringList{"A", "BC"}));
  editor->Memo1->setPlainText(QStringLiteral("A"));
  // Clearing also reports a change, but with no text in it; the layer keeps its last lines instead
  // of becoming an empty text.
  editor->Memo1->clear();
  EXPECT_EQ(TextLayer(0)->Lines, QStringList{"A"});
}

TEST_F(TextEditorTest, TypingWithAPictureLayerSelectedChangesNothing) {
  editor->ADD_TEXT_BUTTONClick();
  // Goes in at row 0, which moves the text layer to row 1. Activation then selects row 0, so the
  // memo has no text layer to write to.
  Session().LayerList.Insert(0, new TImageLayer(gfx::TFastBMP(8, 8), gfx::TFastBMP(8, 8), QString()));
  editor->FormActivate();
  ASSERT_EQ(Session().SelectedLayerIndex, 0);
  const QImage before = editor->TEXT_DISPLAY->Bitmap().copy();
  // The memo reports the change whatever is selected, so its handler has to check the kind of
  // layer before it writes any lines.
  editor->Memo1->setPlainText(QStringLiteral("changed"));
  EXPECT_EQ(TextLayer(1)->Lines, QStringList{"NEW TEXT WATERMARK"});
  EXPECT_EQ(editor->TEXT_DISPLAY->Bitmap(), before);
}

TEST_F(TextEditorTest, ScrollingNoticeIsShownOncePerInstallation) {
  os::MessageBoxRecorder boxes;
  editor->ADD_TEXT_BUTTONClick();
  editor->CheckBox14->setChecked(true);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  // The wording is compared exactly, including the carriage return in the middle of the sentence.
  EXPECT_EQ(boxes.Shown[0].text,
            "After activated the \"Scrolling\" function, you will can not \ruse \"Tile\" and \"Distorted Text\" "
            "function.");
  EXPECT_TRUE(TextLayer(0)->State.Scrolling);
  // Read back through a separate SettingsFile, so the flag must have been written to the settings
  // and not only be remembered by the editor.
  EXPECT_EQ(os::SettingsFile(folder.path()).ReadText(os::SettingKey::ScrollTip), "1");
  editor->CheckBox14->setChecked(false);
  // Ticked a second time: the stored flag keeps the count of boxes at one.
  editor->CheckBox14->setChecked(true);
  EXPECT_EQ(boxes.Shown.size(), 1u);
}

// A selected keyframe normally takes what the user changes along with the layer. Tile, scrolling
// and fading apply to the whole text, so they must stay out of it.
TEST_F(TextEditorTest, TextOnlyValuesGoIntoTheLayerNotItsKeyframe) {
  editor->ADD_TEXT_BUTTONClick();
  editor->ADD_KEYClick();
  ASSERT_EQ(TextLayer(0)->State.SelectedKey, 0);
  editor->TITLE_box->setCurrentIndex(1);
  editor->SCROLL_HVBox->setCurrentIndex(1);
  editor->bsSkinSpinEdit1->setValue(321);
  editor->checkbox2->setChecked(true);
  const TTextLayer* layer = TextLayer(0);
  EXPECT_TRUE(layer->State.Tile);
  EXPECT_EQ(KindNumber(layer->State.ScrollDirection), 1);
  EXPECT_EQ(layer->State.ScrollWindow, 321);
  EXPECT_TRUE(layer->State.FadeNear);
  EXPECT_FALSE(layer->Keys[0]->Tile);
  EXPECT_FALSE(editor->SCROLL_HVBox->isEditable());
  // Moving there changes the keyframe too.
  editor->text_x->setValue(77);
  EXPECT_EQ(layer->Keys[0]->X, 77);
}

// The points lie on both sides of each edge: x 9 to 34 and y 11 to 34 are inside, one pixel
// further is outside.
TEST_F(TextEditorTest, EyeTogglesOnlyInsideItsIcon) {
  editor->ADD_TEXT_BUTTONClick();
  struct Case {
    QPoint at;
    bool toggles;
  } cases[] = {{{9, 11}, true},  {{34, 34}, true},  {{8, 20}, false}, {{35, 20}, false},
               {{20, 10}, false}, {{20, 35}, false}, {{60, 20}, false}};
  for (const Case& c : cases) {
    // Read afresh for each point, as the toggles add up: the first hides the layer and the second
    // shows it again.
    const bool before = Session().LayerList[0]->Visible;
    editor->layer_listMouseDown(Qt::LeftButton, c.at);
    EXPECT_EQ(Session().LayerList[0]->Visible != before, c.toggles) << c.at.x() << "," << c.at.y();
  }
  // A row beyond the last layer does nothing.
  editor->layer_listMouseDown(Qt::LeftButton, {20, 46 + 20});
}

// After a delete the row above is selected only if this editor can edit it. Above the last text
// there is first another text, which is taken, and later a picture, which leaves nothing selected.
TEST_F(TextEditorTest, DeletingTheLastRowSelectsTheRowAboveOfTheSameKind) {
  editor->ADD_TEXT_BUTTONClick();
  editor->ADD_TEXT_BUTTONClick();
  Session().SelectedLayerIndex = 1;
  editor->layer_list->SetItemIndex(1);
  editor->SpeedButton2Click();
  EXPECT_EQ(Session().LayerList.size(), 1u);
  EXPECT_EQ(Session().SelectedLayerIndex, 0);
  EXPECT_EQ(editor->layer_list->ItemIndex(), 0);

  Session().LayerList.Insert(0, new TImageLayer(gfx::TFastBMP(8, 8), gfx::TFastBMP(8, 8), QString()));
  editor->FormActivate();
  Session().SelectedLayerIndex = 1;
  editor->layer_list->SetItemIndex(1);
  editor->SpeedButton2Click();
  // Row 0 is a picture, so both the shared index and the list go to -1; they have to agree, as the
  // handlers read either.
  EXPECT_EQ(Session().SelectedLayerIndex, -1);
  EXPECT_EQ(editor->layer_list->ItemIndex(), -1);
  editor->SpeedButton2Click();  // nothing selected: nothing happens
  EXPECT_EQ(Session().LayerList.size(), 1u);
}

TEST_F(TextEditorTest, MovingUpAndDownStopsAtTheEnds) {
  editor->ADD_TEXT_BUTTONClick();
  editor->ADD_TEXT_BUTTONClick();
  // The layer is followed by its address, which shows that the layer itself changes place and the
  // selection goes with it.
  TLayer* top = Session().LayerList[0];
  editor->SpeedButton3Click();  // row 0: nothing
  EXPECT_EQ(Session().LayerList[0], top);
  editor->SpeedButton4Click();
  EXPECT_EQ(Session().LayerList[1], top);
  EXPECT_EQ(Session().SelectedLayerIndex, 1);
  editor->SpeedButton4Click();  // last row: nothing
  EXPECT_EQ(Session().LayerList[1], top);
  editor->SpeedButton3Click();
  EXPECT_EQ(Session().LayerList[0], top);
  EXPECT_EQ(Session().SelectedLayerIndex, 0);
}

TEST_F(TextEditorTest, TimelineIsAsWideAsTheScaleAsksAndAClickSeeksThere) {
  ToSeconds();
  editor->TimeLinePaint();
  // Ten seconds at 50 pixels each, with 10 pixels before and after the track: 10 + 500 + 10.
  EXPECT_EQ(editor->TimeLine->width(), 520);
  ClickTimeline(260);
  // (260 - 10) * 20000 microseconds.
  EXPECT_EQ(Session().SeekTarget, 5000000);
  EXPECT_EQ(editor->FrameTime(), 5000000);
  EXPECT_EQ(editor->Label10->text(), "00:00:05");
  // The decoder delivers whole frames, so its picture may be up to one frame, 40000 microseconds,
  // away from the time asked for.
  EXPECT_NEAR(static_cast<double>(Form1->FFDecoder.LastPictureTime()), 5000000, 40000);
  EXPECT_EQ(editor->JD_Button->x(), 243);
  ToMinutes();
  // On the minutes scale the ten seconds get 8 pixels between the same two margins.
  EXPECT_EQ(editor->TimeLine->width(), 28);
}

TEST_F(TextEditorTest, PressesOutsideTheTrackChangeOnlyTheDragState) {
  ToSeconds();
  ClickTimeline(200);
  const int64_t sought = Session().SeekTarget;
  // The track runs from 10 to 510, so these are in the left and the right margin. A press there
  // starts a drag but must not seek.
  for (int x : {5, 515}) {
    editor->TimeLineMouseDown(Qt::LeftButton, false, {x, 30});
    EXPECT_TRUE(Session().MouseDragging);
    editor->TimeLineMouseUp();
    EXPECT_EQ(Session().TimelineCursor, 200);
    EXPECT_EQ(Session().SeekTarget, sought);
  }
}

// Add is offered only where no keyframe is selected and Delete only where one is. Previous and
// Next follow whether there is a keyframe on that side, so the test walks from one end to the
// other and back.
TEST_F(TextEditorTest, KeyframeButtonsFollowTheKeyframeUnderTheCursor) {
  ToSeconds();
  editor->ADD_TEXT_BUTTONClick();
  EXPECT_TRUE(editor->ADD_KEY->isEnabled());
  EXPECT_FALSE(editor->DEL_KEY->isEnabled());
  editor->ADD_KEYClick();
  EXPECT_FALSE(editor->ADD_KEY->isEnabled());
  EXPECT_TRUE(editor->DEL_KEY->isEnabled());
  EXPECT_FALSE(editor->NEXT_KEY->isEnabled());
  EXPECT_FALSE(editor->PRV_KEY->isEnabled());
  ClickTimeline(260);
  editor->ADD_KEYClick();
  EXPECT_TRUE(editor->PRV_KEY->isEnabled());
  EXPECT_FALSE(editor->NEXT_KEY->isEnabled());
  editor->PRV_KEYClick();
  // Keyframe 0 was added at time 0, which is x 10.
  EXPECT_EQ(Session().TimelineCursor, 10);
  EXPECT_TRUE(editor->NEXT_KEY->isEnabled());
  EXPECT_FALSE(editor->PRV_KEY->isEnabled());
  editor->NEXT_KEYClick();
  EXPECT_EQ(Session().TimelineCursor, 260);
  editor->DEL_KEYClick();
  EXPECT_EQ(TextLayer(0)->Keys.size(), 1u);
  // The cursor stays where the deleted keyframe was, so nothing is selected there and Add becomes
  // available again.
  EXPECT_EQ(TextLayer(0)->State.SelectedKey, -1);
  EXPECT_TRUE(editor->ADD_KEY->isEnabled());
  editor->DEL_KEYClick();  // nothing selected: nothing removed
  EXPECT_EQ(TextLayer(0)->Keys.size(), 1u);
}

TEST_F(TextEditorTest, PressingAKeyframePutsItsTimeOnThePixelGrid) {
  ToSeconds();
  editor->ADD_TEXT_BUTTONClick();
  TTextLayer* layer = TextLayer(0);
  // Written straight into the state to get a time that no click could give, as clicks fall on
  // steps of 20000.
  layer->State.KeyTime = 1234567;
  layer->State.X = 33;
  layer->AddKey();
  // The keyframe was added past the editor, so the timeline is painted before it is pressed.
  editor->TimeLinePaint();
  editor->text_x->setValue(5);  // not on the keyframe: the state only
  ClickTimeline(72, 46);
  // 1234567 / 20000 is 61.7, so the keyframe is drawn at pixel 72. Pressing it stores that pixel's
  // time: (72 - 10) * 20000 = 1240000.
  EXPECT_EQ(layer->Keys[0]->KeyTime, 1240000);
  EXPECT_EQ(Session().TimelineCursor, 72);
  EXPECT_EQ(layer->State.SelectedKey, 0);
  // The press loads the keyframe, so its 33 replaces the 5 typed while it was not selected.
  EXPECT_EQ(editor->text_x->value(), 33);
}

TEST_F(TextEditorTest, LaterOfTwoOverlappingKeyframesIsTaken) {
  ToSeconds();
  editor->ADD_TEXT_BUTTONClick();
  TTextLayer* layer = TextLayer(0);
  // 2000000 lies at x 110 and 2200000 at x 120, close enough for their boxes to overlap.
  for (auto [time, x] : {std::pair{2000000, 11.0}, std::pair{2200000, 22.0}}) {
    layer->State.KeyTime = time;
    layer->State.X = x;
    layer->AddKey();
  }
  editor->TimeLinePaint();
  ClickTimeline(115, 46);  // inside both boxes (110 and 120)
  // The cursor goes to the keyframe's own position, not to the 115 that was pressed.
  EXPECT_EQ(Session().TimelineCursor, 120);
  EXPECT_EQ(editor->text_x->value(), 22);
}

TEST_F(TextEditorTest, DraggingAKeyframeMovesItAndShiftDragsACopy) {
  ToSeconds();
  editor->ADD_TEXT_BUTTONClick();
  TTextLayer* layer = TextLayer(0);
  editor->text_x->setValue(40);
  ClickTimeline(60);
  editor->ADD_KEYClick();
  // Kept to tell a moved keyframe from one that was deleted and created again, which would have
  // the same values.
  const TMyTEXT_LAYER* original = layer->Keys[0].get();

  // Without Shift the keyframe itself moves, and stops at the track's ends.
  editor->TimeLineMouseMove({60, 46});
  ASSERT_TRUE(editor->TimelineShowsHand());
  editor->TimeLineMouseDown(Qt::LeftButton, false, {60, 46});
  editor->TimeLineMouseMove({110, 46});
  editor->TimeLineMouseMove({-200, 46});
  editor->TimeLineMouseUp();
  ASSERT_EQ(layer->Keys.size(), 1u);
  EXPECT_EQ(layer->Keys[0].get(), original);
  // The move to x 110 gave 2 s. The one to -200 is outside the track and leaves it there; it does
  // not push the keyframe to time 0.
  EXPECT_EQ(layer->Keys[0]->KeyTime, 2000000);

  // With Shift one copy per press moves; the dragged-from keyframe stays.
  layer->State.X = 99;  // the copy is of the keyframe, not the drawn state
  editor->TimeLineMouseMove({110, 46});
  editor->TimeLineMouseDown(Qt::LeftButton, true, {110, 46});
  editor->TimeLineMouseMove({150, 46});
  // A second move in the same press carries the copy on from 150 to 210. A copy for each move
  // would make three keyframes.
  editor->TimeLineMouseMove({210, 46});
  editor->TimeLineMouseUp();
  ASSERT_EQ(layer->Keys.size(), 2u);
  EXPECT_EQ(layer->Keys[0].get(), original);
  EXPECT_EQ(layer->Keys[0]->KeyTime, 2000000);
  EXPECT_EQ(layer->Keys[1]->KeyTime, 4000000);
  EXPECT_EQ(layer->Keys[1]->X, 40);
  // The copy at 4 s sorts behind the original and becomes the selected one, so later edits go to
  // it.
  EXPECT_EQ(layer->State.SelectedKey, 1);
}

TEST_F(TextEditorTest, DraggedKeyframeIsFollowedPastAnother) {
  ToSeconds();
  editor->ADD_TEXT_BUTTONClick();
  TTextLayer* layer = TextLayer(0);
  ClickTimeline(60);
  editor->ADD_KEYClick();
  ClickTimeline(100);
  editor->ADD_KEYClick();
  // Sorting may change the index of a keyframe but not its address, so the two are told apart by
  // pointer.
  const TMyTEXT_LAYER* first = layer->Keys[0].get();
  const TMyTEXT_LAYER* second = layer->Keys[1].get();
  editor->TimeLineMouseMove({60, 46});
  editor->TimeLineMouseDown(Qt::LeftButton, false, {60, 46});
  // For a moment both keyframes are at (100 - 10) * 20000 = 1800000. A drag that looked its
  // keyframe up by time or by index could carry on with the wrong one.
  editor->TimeLineMouseMove({100, 46});  // lands on the other: sorting keeps order
  editor->TimeLineMouseMove({140, 46});
  editor->TimeLineMouseUp();
  // (140 - 10) * 20000. The keyframe it passed still has its own 1800000.
  EXPECT_EQ(first->KeyTime, 2600000);
  EXPECT_EQ(second->KeyTime, 1800000);
}

// Both knobs run over 160 pixels, from x 551 to 711. Each move must reach the layer's state, the
// selected keyframe and the label or field that shows the value.
TEST_F(TextEditorTest, OpacityAndRotationKnobsWriteTheLayerAndItsKeyframe) {
  editor->ADD_TEXT_BUTTONClick();
  editor->ADD_KEYClick();
  TTextLayer* layer = TextLayer(0);
  const QPoint start = editor->Opacity_JD->mapToGlobal(QPoint(5, 5));
  editor->KnobMouseDown(editor->Opacity_JD, start);
  // A new layer is fully opaque with the knob at the right end, so 160 pixels to the left take it
  // to 0.
  editor->KnobMouseMove(editor->Opacity_JD, start - QPoint(160, 0));
  editor->KnobMouseUp();
  EXPECT_EQ(editor->Opacity_JD->x(), 551);
  EXPECT_EQ(layer->State.Opacity, 0);
  EXPECT_EQ(layer->Keys[0]->Opacity, 0);
  EXPECT_EQ(editor->Label5->text(), "0");

  editor->ROTATE_X->setValue(3);
  const QPoint r = editor->Rotate_JD->mapToGlobal(QPoint(5, 5));
  editor->KnobMouseDown(editor->Rotate_JD, r);
  editor->KnobMouseMove(editor->Rotate_JD, r + QPoint(160, 0));
  editor->KnobMouseMove(editor->Rotate_JD, r + QPoint(400, 0));  // held at the end
  editor->KnobMouseUp();
  EXPECT_EQ(editor->Rotate_JD->x(), 711);
  EXPECT_EQ(layer->State.RotationAngle, 360);
  // The total is the angle times the number of turns: 360 * 3.
  EXPECT_EQ(layer->State.RotationTotal, 1080);
  EXPECT_EQ(layer->Keys[0]->RotationTotal, 1080);

  // Only the angle and the total are in the layer, so loading has to divide: 1080 / 360.
  editor->FormActivate();  // reloads: 1080 at 360 degrees is 3 turns
  EXPECT_EQ(editor->ROTATE_X->value(), 3);
}

TEST_F(TextEditorTest, TurnsAndTileGapFollowTheirControls) {
  editor->ADD_TEXT_BUTTONClick();
  editor->ADD_KEYClick();
  TTextLayer* layer = TextLayer(0);
  const QPoint r = editor->Rotate_JD->mapToGlobal(QPoint(5, 5));
  editor->KnobMouseDown(editor->Rotate_JD, r);
  editor->KnobMouseMove(editor->Rotate_JD, r + QPoint(80, 0));  // half way: 180 degrees
  editor->KnobMouseUp();
  // Here the turns change after the angle, the other way round from the test above. Either control
  // has to work out the total again: 180 * 4 = 720.
  editor->ROTATE_X->setValue(4);
  EXPECT_EQ(layer->State.RotationAngle, 180);
  EXPECT_EQ(layer->State.RotationTotal, 720);
  EXPECT_EQ(layer->Keys[0]->RotationTotal, 720);

  const QPoint t = editor->TITLE_JD->mapToGlobal(QPoint(5, 5));
  editor->KnobMouseDown(editor->TITLE_JD, t);
  // The gap knob has a shorter way than the other two: 72 pixels take it from 639 to its end at
  // 711, which is a gap of 100.
  editor->KnobMouseMove(editor->TITLE_JD, t + QPoint(72, 0));
  editor->KnobMouseUp();
  EXPECT_EQ(editor->TITLE_JD->x(), 711);
  EXPECT_EQ(layer->State.TileGap, 100);
  EXPECT_EQ(editor->Label9->text(), "100");
  EXPECT_EQ(layer->Keys[0]->TileGap, 0);  // the gap is not part of keyframes
}

TEST_F(TextEditorTest, PlaybackWrapsAtTheEndAndStopRewinds) {
  editor->Play_ButtonClick();
  EXPECT_TRUE(editor->PLAY_Timer.isActive());
  EXPECT_TRUE(editor->Play_Button->isHidden());
  // Below any picture time, so the first tick cannot count as a wrap.
  int64_t last = -1;
  bool wrapped = false;
  // The clip has 250 frames, so 270 ticks go past its end; the limit stops the loop if playback
  // does not wrap. The ticks are called directly, without waiting for the timer.
  for (int tick = 0; tick < 270 && !wrapped; ++tick) {
    editor->PLAY_TimerTimer();
    const int64_t t = Form1->FFDecoder.LastPictureTime();
    // Time going backwards is the sign that playback has started again from the beginning.
    if (t < last) wrapped = true;
    last = t;
  }
  EXPECT_TRUE(wrapped);
  // Reaching the end does not stop playback; only Stop does, and it puts knob, cursor and clock
  // back to the start.
  EXPECT_TRUE(editor->PLAY_Timer.isActive());
  editor->Stop_ButtonClick();
  EXPECT_FALSE(editor->PLAY_Timer.isActive());
  EXPECT_EQ(editor->JD_Button->x(), 26);
  EXPECT_EQ(Session().TimelineCursor, 10);
  EXPECT_EQ(editor->Label10->text(), "00:00:00");
}

TEST_F(TextEditorTest, SpeedBoxSetsTheTickInterval) {
  // Before a choice is made the interval is 30, which is none of the values in the box.
  EXPECT_EQ(editor->PLAY_Timer.interval(), 30);
  const int expected[] = {33, 40, 42, 66, 125, 250};
  for (int i : {3, 0, 5}) {
    editor->speed_box->setCurrentIndex(i);
    // The handler is called directly, so the check does not depend on the box sending a signal for
    // the new index.
    editor->speed_boxChange();
    EXPECT_EQ(editor->PLAY_Timer.interval(), expected[i]);
  }
}

TEST_F(TextEditorTest, ClosingTheFontDialogRerunsActivation) {
  ToSeconds();
  editor->ADD_TEXT_BUTTONClick();
  editor->ADD_TEXT_BUTTONClick();
  // The cursor and the selected row are moved off their starting values first; otherwise the reset
  // at the end could not be seen.
  ClickTimeline(200);
  editor->layer_list->SetItemIndex(1);
  editor->LayerListUpdate();
  ASSERT_EQ(Session().SelectedLayerIndex, 1);
  // Queued before the dialog opens: the call below does not return until the dialog closes, and
  // its event loop then runs this click on OK.
  QTimer::singleShot(0, dialog.get(), [this] { dialog->OkClick(); });
  editor->Font_ButtonClick();
  EXPECT_EQ(Session().TimelineCursor, 10);
  EXPECT_EQ(editor->layer_list->ItemIndex(), 0);
  EXPECT_EQ(Session().SelectedLayerIndex, 0);
}

TEST_F(TextEditorTest, DragStateIsClearedOnCloseAndActivation) {
  editor->TimeLineMouseDown(Qt::LeftButton, false, {100, 30});
  ASSERT_TRUE(Session().MouseDragging);
  editor->close();
  EXPECT_FALSE(Session().MouseDragging);
  // Set by hand to stand for a drag that was cut short. Activation has to clear both flags, or the
  // next mouse move would act as part of that drag.
  Session().MouseDragging = true;
  Session().ResumeAfterSeek = true;
  editor->FormActivate();
  EXPECT_FALSE(Session().MouseDragging);
  EXPECT_FALSE(Session().ResumeAfterSeek);
}

// One user session: a text layer dragged in the preview, then animated with
// two keyframes; between them the preview draws it half-way.
TEST_F(TextEditorTest, DraggedAndKeyframedTextIsDrawnHalfWayBetweenItsKeyframes) {
  ToSeconds();
  editor->ADD_TEXT_BUTTONClick();
  TTextLayer* layer = TextLayer(0);
  editor->text_x->setValue(20);
  editor->text_y->setValue(50);
  const TRect hit = layer->State.HitRect;
  ASSERT_GT(hit.Right, hit.Left);

  // Drag the text 32 frame pixels to the right through the preview control.
  TPreviewView* view = editor->TEXT_DISPLAY;
  const double scale = view->Scale();
  const QPoint grab = OverFrame(HitCentre(layer));
  HoverPreview(HitCentre(layer));
  ASSERT_TRUE(editor->PreviewShowsMove());
  QTest::mousePress(view, Qt::LeftButton, {}, grab);
  QTest::mouseMove(view, grab + QPoint(static_cast<int>(std::lround(32 * scale)), 0));
  QTest::mouseRelease(view, Qt::LeftButton, {}, grab + QPoint(static_cast<int>(std::lround(32 * scale)), 0));
  // 32 of 320 pixels are 10 percent, so X goes from 20 to 30. The tolerance covers rounding to
  // whole pixels of the control.
  EXPECT_NEAR(layer->State.X, 30, 0.5);
  EXPECT_NEAR(editor->text_x->value(), layer->State.X, 1e-9);
  EXPECT_NEAR(layer->State.Y, 50, 0.5);

  // Keyframes at 2 s (where it is now) and 6 s (moved to X 70).
  ClickTimeline(110);
  editor->ADD_KEYClick();
  // The drag makes this only about 30. The stored value is used for the midpoint below, which can
  // then be checked exactly.
  const double startX = layer->Keys[0]->X;
  ClickTimeline(310);
  editor->ADD_KEYClick();
  editor->text_x->setValue(70);
  ASSERT_EQ(layer->Keys.size(), 2u);
  EXPECT_EQ(layer->Keys[1]->X, 70);

  ClickTimeline(210);  // 4 s
  EXPECT_EQ(editor->FrameTime(), 4000000);
  // 4 s is half-way between 2 s and 6 s, so X is the mean of the two, about (30 + 70) / 2 = 50.
  EXPECT_NEAR(layer->State.X, (startX + 70) / 2, 1e-9);
  EXPECT_NEAR(layer->State.Y, 50, 0.5);
  EXPECT_EQ(layer->State.SelectedKey, -1);
}

// Built on the plain fixture, whose editor is not shown until the test calls ShowEditor, so the
// file list can be changed first.
class UnreadableClipTest : public TextEditorFixture {};

TEST_F(UnreadableClipTest, AVideoThatCannotBeOpenedIsReportedAndTheEditorCloses) {
  os::MessageBoxRecorder boxes;
  // Names a file that does not exist, and has to be set before ShowEditor, as the clip is opened
  // when the editor is activated.
  Session().FileList[0].FullPath = clipDir.filePath(QStringLiteral("missing.mp4"));
  ShowEditor();
  // The message and the closing need not be finished when ShowEditor returns, so the test waits
  // until both have happened before it reads the box.
  ASSERT_TRUE(app_test::waitFor([&] { return !boxes.Shown.empty() && !editor->isVisible(); }));
  EXPECT_EQ(boxes.Shown[0].text, "Open File Error!");
  EXPECT_EQ(boxes.Shown[0].caption, "Quindle Watermark Velmor");
}

class WideClipTest : public TextEditorFixture {
 protected:
  // Width and height differ from the 320 x 240 of the other tests, so ratios worked out from a
  // fixed size would fail here.
  editor_test::ClipFacts Facts() const override { return {640, 480, 25}; }
};

// The two ratios have different bases: font size is divided by the frame width, 32 / 640, and line
// spacing by its height, 48 / 480.
TEST_F(WideClipTest, AutoSizeStoresTheSizeAsARatioOfTheFrame) {
  ShowEditor();
  editor->ADD_TEXT_BUTTONClick();
  TTextLayer* layer = TextLayer(0);
  layer->State.FontSize = 32;
  layer->State.LineSpacing = 48;
  editor->AutoSizeCheck->setChecked(true);
  EXPECT_TRUE(layer->State.AutoSize);
  EXPECT_DOUBLE_EQ(layer->State.FontSizeRatio, 0.05);
  EXPECT_DOUBLE_EQ(layer->State.LineSpacingRatio, 0.1);

  // Presets use the block the last drawing left: centre of a 640 x 480 frame.
  editor->RefreshPreview();
  editor->PresetClick(5);
  const TMyTEXT_LAYER& s = layer->State;
  // Half the free width as a percentage of the frame, rounded to a whole number. A block 240 wide
  // leaves 400, half of that is 200, and 200 / 640 is 31.25 percent, so the field shows 31.
  EXPECT_EQ(editor->text_x->value(), layers::RoundHalfEven((640.0 - s.BlockWidth) / 2 / 640 * 100));
  EXPECT_EQ(s.X, editor->text_x->value());
}

}  // namespace
