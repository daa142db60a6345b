// Drags in the text editor: the seek knob, the timeline cursor, picking and
// moving layers in the preview; and the scale the editors share.
#include <QTest>

#include <functional>

#include "platform/os/MessageBox.h"
#include "tests/editors/EditorTestSupport.h"

namespace {

using editor_test::TextEditorTest;

// The tests below read the preview through this one pixel: the clip's brightness there tells which
// frame is showing, so a seek is checked by the picture as well as by the stored time.
int LeftColumnGrey() { return qGray(Session().PreviewFrame.pixel(3, 3)); }
// Stretches the video range 16 to 235 to the full grey range 0 to 255, as the decoded preview has
// it: level 16 gives 0, level 235 gives 255.
int ExpectedGrey(int frame) { return (clips::FrameLevel(frame) - 16) * 255 / 219; }

TEST_F(TextEditorTest, ScrubbingShowsTheFrameAtTheCursor) {
  ToSeconds();
  // The middle position comes before the other two so that the seeks go backwards as well as
  // forwards.
  for (int x : {260, 85, 360}) {
    ClickTimeline(x);
    // At this scale the track starts at x 10, a pixel is 20000 microseconds and a frame lasts
    // 40000. So x 260 is frame 125, and x 85 is 37.5, cut to frame 37.
    const int frame = (x - 10) * 20000 / 40000;
    EXPECT_NEAR(LeftColumnGrey(), ExpectedGrey(frame), 6) << x;
  }
}

TEST_F(TextEditorTest, DraggingTheCursorSeeksAndStopsAtTheTrackEnds) {
  ToSeconds();
  // The pointer hovers over the cursor line before the press, as it would for a user; the split
  // pointer shows that the line can be grabbed here.
  editor->TimeLineMouseMove({10, 5});
  ASSERT_TRUE(editor->TimelineShowsSplit());
  editor->TimeLineMouseDown(Qt::LeftButton, false, {10, 5});
  editor->TimeLineMouseMove({110, 5});
  EXPECT_EQ(Session().TimelineCursor, 110);
  // 100 pixels past the track start at 20000 microseconds each is 2 s, which is frame 50.
  EXPECT_EQ(Session().SeekTarget, 2000000);
  EXPECT_NEAR(LeftColumnGrey(), ExpectedGrey(50), 6);
  editor->TimeLineMouseMove({900, 5});  // past the end: ignored
  EXPECT_EQ(Session().TimelineCursor, 110);
  editor->TimeLineMouseUp();
  EXPECT_FALSE(Session().MouseDragging);
}

// The knob moves under the pointer, so a position relative to it would shift during the drag. The
// start point is therefore fixed in global coordinates once and each move is given as a distance
// from it.
TEST_F(TextEditorTest, SeekKnobDragPausesPlaybackAndResumesIt) {
  ToSeconds();
  editor->Play_ButtonClick();
  const QPoint start = editor->JD_Button->mapToGlobal(QPoint(5, 5));
  editor->JD_ButtonMouseDown(start);
  editor->JD_ButtonMouseMove(start + QPoint(216, 0));
  EXPECT_FALSE(editor->PLAY_Timer.isActive());
  EXPECT_EQ(editor->JD_Button->x(), 242);
  // The knob went from 26 to 242. 215 * 23095 is 4965425 microseconds, and on the timeline that is
  // 10 + 4965425 / 20000, about 258, which the cursor check below expects.
  EXPECT_EQ(Session().SeekTarget, 215 * 23095);
  EXPECT_EQ(editor->JD_WIDTH->width(), 242 - 28);
  EXPECT_NEAR(Session().TimelineCursor, 258, 2);
  editor->JD_ButtonMouseMove(start + QPoint(1000, 0));  // held at the end
  EXPECT_LT(editor->JD_Button->x(), 460);
  editor->JD_ButtonMouseUp();
  // Playback was running when the knob was pressed, so the release starts the timer again and
  // clears the flag that remembered it.
  EXPECT_TRUE(editor->PLAY_Timer.isActive());
  EXPECT_FALSE(Session().ResumeAfterSeek);
  editor->Pause_ButtonClick();
}

// The scale belongs to all editors together: a switch in one shows in another that is already
// open, and a later one starts with it. Min_BUTTON leads to the seconds scale and SEC_button back
// to minutes.
TEST_F(TextEditorTest, ScaleSwitchIsSharedByEveryEditor) {
  TADD_TEXT_Form other(&Form1->FFDecoder, folder.path());
  EXPECT_EQ(other.Scale(), editors::TimelineScale::Minutes);
  editor->Min_BUTTONClick();
  EXPECT_EQ(other.Scale(), editors::TimelineScale::Seconds);
  TADD_TEXT_Form later(&Form1->FFDecoder, folder.path());
  EXPECT_EQ(later.Scale(), editors::TimelineScale::Seconds);
  other.SEC_buttonClick();
  EXPECT_EQ(editor->Scale(), editors::TimelineScale::Minutes);
}

TEST_F(TextEditorTest, PreviewPicksTheTopmostLayerUnlessOthersAreFrozen) {
  editor->ADD_TEXT_BUTTONClick();
  editor->ADD_TEXT_BUTTONClick();
  // The fields write to the selected layer, so each row is selected and loaded before its position
  // is set. Both texts end up on the same spot and only their order decides which one is picked.
  for (int i = 0; i < 2; ++i) {
    Session().SelectedLayerIndex = i;
    editor->layer_list->SetItemIndex(i);
    editor->LayerListUpdate();
    editor->text_x->setValue(20);
    editor->text_y->setValue(50);
  }
  editor->RefreshPreview();
  // Taken after the refresh, so the point fits the layers as they were last drawn.
  const QPoint over = OverFrame(HitCentre(TextLayer(0)));
  HoverPreview(HitCentre(TextLayer(0)));
  QTest::mouseClick(editor->TEXT_DISPLAY, Qt::LeftButton, {}, over);
  EXPECT_EQ(Session().SelectedLayerIndex, 0);

  // Frozen with row 1 selected: only row 1 reacts.
  Session().SelectedLayerIndex = 1;
  editor->layer_list->SetItemIndex(1);
  editor->LayerListUpdate();
  editor->lock_1Click();
  EXPECT_TRUE(editor->FreezeOthers());
  // The same point hit row 0 a moment ago. With the others frozen the click passes through to row
  // 1, although row 0 lies on top.
  QTest::mouseClick(editor->TEXT_DISPLAY, Qt::LeftButton, {}, over);
  EXPECT_EQ(Session().SelectedLayerIndex, 1);
  editor->lock_2Click();
  EXPECT_FALSE(editor->FreezeOthers());

  // A tiled or hidden layer is never picked.
  TextLayer(0)->State.Tile = true;
  // Nothing is frozen any more, so without Tile this click would select row 0 as the first one
  // did.
  QTest::mouseClick(editor->TEXT_DISPLAY, Qt::LeftButton, {}, over);
  EXPECT_EQ(Session().SelectedLayerIndex, 1);
}

TEST_F(TextEditorTest, ShiftDragMovesAlongTheAxisFarthestFromItsStart) {
  editor->ADD_TEXT_BUTTONClick();
  editor->text_x->setValue(20);
  editor->text_y->setValue(50);
  TTextLayer* layer = TextLayer(0);
  const QPointF centre = HitCentre(layer);
  HoverPreview(centre);
  ASSERT_TRUE(editor->PreviewShowsMove());
  QTest::mousePress(editor->TEXT_DISPLAY, Qt::LeftButton, {}, OverFrame(centre));
  ASSERT_TRUE(Session().MouseDragging);
  // Offsets are in frame pixels and OverFrame turns them into positions on the control. Two pixels
  // of 240 are about 0.8 percent, enough to take Y off 50.
  QTest::mouseMove(editor->TEXT_DISPLAY, OverFrame(centre + QPointF(2, 2)));  // no Shift: both move
  const double x1 = layer->State.X;
  const double y1 = layer->State.Y;
  EXPECT_NE(y1, 50);
  // Shift held: the lock starts here; farther along x than y moves x only.
  editor->PreviewMouseMove(true, OverFrame(centre + QPointF(2, 2)));
  // QTest::mouseMove cannot carry Shift, so the handler is called directly. From the lock's start
  // this point is 32 pixels along x and 8 along y, so x wins.
  editor->PreviewMouseMove(true, OverFrame(centre + QPointF(34, 10)));
  EXPECT_GT(layer->State.X, x1);
  EXPECT_EQ(layer->State.Y, y1);
  const double x2 = layer->State.X;
  // Now 8 along x and 58 along y. The axis is chosen anew on each move, and X keeps the value it
  // had reached instead of going back to x1.
  editor->PreviewMouseMove(true, OverFrame(centre + QPointF(10, 60)));  // now farther along y
  EXPECT_EQ(layer->State.X, x2);
  EXPECT_GT(layer->State.Y, y1);
  QTest::mouseRelease(editor->TEXT_DISPLAY, Qt::LeftButton, {}, OverFrame(centre + QPointF(10, 60)));
  EXPECT_FALSE(Session().ShiftLockActive);
  EXPECT_FALSE(Session().MouseDragging);
}

// With the cursor between two keyframes and none selected, the user's move
// of the text stays: the preview keeps drawing it where the fields say and
// Add stores it there.
TEST_F(TextEditorTest, AMoveBetweenKeyframesIsKeptUntilAddStoresIt) {
  struct MoveCase {
    const char* how;
    std::function<void(TTextLayer*)> move;
    double x, y;  // where it goes, from X 40 and Y 50
  };
  const MoveCase cases[] = {
      {"dragged in the preview",
       [this](TTextLayer* layer) {
         const QPoint grab = OverFrame(HitCentre(layer));
         // 32 frame pixels are 10 percent of the 320 wide frame, which takes X from 40 to 50. The
         // scale converts them to pixels of the control, and rounding to whole ones is why the
         // position is checked to 0.5.
         const QPoint to = grab + QPoint(static_cast<int>(std::lround(32 * editor->TEXT_DISPLAY->Scale())), 0);
         HoverPreview(HitCentre(layer));
         ASSERT_TRUE(editor->PreviewShowsMove());
         QTest::mousePress(editor->TEXT_DISPLAY, Qt::LeftButton, {}, grab);
         QTest::mouseMove(editor->TEXT_DISPLAY, to);
         QTest::mouseRelease(editor->TEXT_DISPLAY, Qt::LeftButton, {}, to);
       },
       50, 50},
      {"typed into the fields",
       [this](TTextLayer*) {
         editor->text_x->setValue(25);
         editor->text_y->setValue(30);
       },
       25, 30},
  };
  ToSeconds();
  for (const MoveCase& c : cases) {
    editor->ADD_TEXT_BUTTONClick();
    // The second case adds a layer of its own; the three keyframes expected below are counted on
    // that one.
    TTextLayer* layer = TextLayer(0);
    editor->text_x->setValue(20);
    editor->text_y->setValue(50);
    ClickTimeline(110);  // 2 s
    editor->ADD_KEYClick();
    ClickTimeline(310);  // 6 s
    editor->ADD_KEYClick();
    // The keyframe at 6 s has just been added and is selected, so 60 goes into it and not only
    // into the drawn state.
    editor->text_x->setValue(60);
    ClickTimeline(210);  // 4 s: half-way, no keyframe under the cursor
    ASSERT_EQ(layer->State.SelectedKey, -1) << c.how;
    // Half-way between X 20 at 2 s and X 60 at 6 s.
    ASSERT_NEAR(layer->State.X, 40, 1e-9) << c.how;
    const double left = layer->State.HitRect.Left;

    c.move(layer);
    editor->RefreshPreview();
    EXPECT_NEAR(editor->text_x->value(), c.x, 0.5) << c.how;
    EXPECT_NEAR(editor->text_y->value(), c.y, 0.5) << c.how;
    EXPECT_NEAR(layer->State.X, editor->text_x->value(), 1e-9) << c.how;
    EXPECT_NEAR(layer->State.Y, editor->text_y->value(), 1e-9) << c.how;
    // X is a percentage of the frame width: the drag to 50 moves the drawn text by 10 * 320 / 100
    // = 32 pixels, the typed 25 by -48.
    EXPECT_NEAR(layer->State.HitRect.Left - left, (c.x - 40) * 320 / 100, 1.5) << c.how;

    editor->ADD_KEYClick();
    ASSERT_EQ(layer->Keys.size(), 3u) << c.how;
    // Keyframes are kept in order of time, so the one stored at 4 s comes between the other two.
    EXPECT_EQ(layer->Keys[1]->KeyTime, 4000000) << c.how;
    EXPECT_NEAR(layer->Keys[1]->X, editor->text_x->value(), 1e-9) << c.how;
    EXPECT_NEAR(layer->Keys[1]->Y, editor->text_y->value(), 1e-9) << c.how;
    EXPECT_EQ(layer->Keys[0]->X, 20) << c.how;
    EXPECT_EQ(layer->Keys[2]->X, 60) << c.how;
  }
}

// A move that is not stored is given up when the cursor moves on.
TEST_F(TextEditorTest, AMoveBetweenKeyframesIsGivenUpWhenTheCursorMoves) {
  ToSeconds();
  editor->ADD_TEXT_BUTTONClick();
  TTextLayer* layer = TextLayer(0);
  editor->text_x->setValue(20);
  ClickTimeline(110);
  editor->ADD_KEYClick();
  ClickTimeline(310);
  editor->ADD_KEYClick();
  editor->text_x->setValue(60);
  ClickTimeline(210);
  // No keyframe is selected at 4 s, so this changes the drawn state alone and both keyframes keep
  // their X.
  editor->text_x->setValue(25);
  EXPECT_NEAR(layer->State.X, 25, 1e-9);
  ClickTimeline(260);  // 5 s
  // Three quarters of the way from 20 at 2 s to 60 at 6 s: 20 + 40 * 3 / 4 = 50. The typed 25 has
  // no part in it.
  EXPECT_NEAR(layer->State.X, 50, 1e-9);
  ClickTimeline(210);
  EXPECT_NEAR(layer->State.X, 40, 1e-9);
}

TEST_F(TextEditorTest, LoadingALayerThatScrollsShowsTheNoticeOnce) {
  os::MessageBoxRecorder boxes;
  editor->ADD_TEXT_BUTTONClick();
  TextLayer(0)->State.Scrolling = true;
  // The box is off while the layer scrolls, so activation has to tick it when it loads the layer,
  // and that change brings up the notice.
  editor->CheckBox14->setChecked(false);
  editor->FormActivate();
  EXPECT_TRUE(editor->CheckBox14->isChecked());
  EXPECT_EQ(boxes.Shown.size(), 1u);
  EXPECT_TRUE(TextLayer(0)->State.Scrolling);
}

}  // namespace
