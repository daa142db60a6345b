// The shape editor's preview machine on a 640 x 480 frame: drawing every
// kind, discarding short shapes, hovering, picking and dragging.
#include <gtest/gtest.h>

#include "compose/Session.h"
#include "editors/ShapeEditModel.h"
#include "layers/KeyframeRule.h"
#include "tests/editors/SharedStateReset.h"

using gfx::TFixedPoint;
using shape_edit::Button;
using shape_edit::Cursor;
using shape_edit::Mode;

namespace {

constexpr int W = 640;
constexpr int H = 480;

// Points are held in 16.16 fixed point, 65536 units to a pixel, so Px(300, 200) is {19660800,
// 13107200}. Comparisons with it are exact: a point that kept a fraction of a pixel would fail
// them.
TFixedPoint Px(int x, int y) { return {x * 65536, y * 65536}; }

// The model and the tests share one global session, so it is reset on both sides of every test.
// Pointers returned by Add and Line refer to layers in that session's list and are of use only
// while the layer stays there.
class ShapeEditModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor_test::ResetSharedState();
    // The frame size has to be known before any drawing, because positions are stored as
    // percentages of it and the pick size depends on its width.
    model.SetFrameSize(W, H);
  }
  void TearDown() override { editor_test::ResetSharedState(); }

  TSignLayer* Add(int kind) {
    shape_edit::ShapeOptions options;
    options.Kind = KindFromNumber<TShapeKind>(kind);
    TSignLayer* shape = shape_edit::NewShape(options);
    model.Add(shape);
    return shape;
  }
  // Moves to the point first, since a press acts on what the last move found under the pointer.
  // Only the outcome of the press is returned; those of the move and the release are dropped.
  shape_edit::Outcome Click(Button button, QPointF at) {
    model.Move(false, at);
    shape_edit::Outcome out = model.Press(button, at);
    model.Release();
    return out;
  }
  // A finished line segment through `points`, selected as a press selects it.
  TSignLayer* Line(std::initializer_list<QPoint> points) {
    // Kind 0 is the line. The closing right click first drags the rubber band to (0, 0) and then
    // drops it, so the shape ends with exactly the points passed in.
    TSignLayer* shape = Add(0);
    for (QPoint p : points) Click(Button::Left, p);
    Click(Button::Right, QPointF(0, 0));
    return shape;
  }
  // Hover, press, move by each step, release; with Shift on every move.
  void Drag(QPointF from, std::initializer_list<QPointF> steps, bool shift = false) {
    // The hover is made without Shift even when `shift` is set, so an axis lock can begin only
    // with the first step after the press.
    model.Move(false, from);
    model.Press(Button::Left, from);
    for (QPointF step : steps) model.Move(shift, step);
    model.Release();
  }

  shape_edit::PreviewModel model;
};

TEST_F(ShapeEditModelTest, TwoClickLineKeepsExactlyItsTwoPointsAndTheirCorner) {
  TSignLayer* shape = Add(0);
  EXPECT_EQ(model.State(), Mode::Armed);
  EXPECT_EQ(model.PreviewCursor(), Cursor::Cross);
  EXPECT_TRUE(shape->Drawing);

  Click(Button::Left, {300.4, 200.5});  // rounds to (300, 200): halves to even
  EXPECT_EQ(model.State(), Mode::Drawing);
  model.Move(false, {100.6, 330});
  Click(Button::Left, {100.6, 330});
  model.Move(false, {500, 20});  // rubber band to C, dropped by the right press
  const shape_edit::Outcome out = Click(Button::Right, {500, 20});

  EXPECT_TRUE(out.DrawingEnded);
  EXPECT_FALSE(out.Discarded);
  ASSERT_EQ(Session().LayerList.size(), 1u);
  EXPECT_EQ(shape->State.Points, (gfx::TArrayOfFixedPoint{Px(300, 200), Px(101, 330)}));
  // A line's position is the top left corner of its bounding box, taken per axis, and need not be
  // one of its points. Here X comes from the second point, 101 / 640 * 100 = 15.78125, and Y from
  // the first, 200 / 480 * 100 = 41.67.
  EXPECT_DOUBLE_EQ(shape->State.X, 101.0 / W * 100);
  EXPECT_DOUBLE_EQ(shape->State.Y, 200.0 / H * 100);
  EXPECT_FALSE(shape->Drawing);
  EXPECT_EQ(model.State(), Mode::Idle);
  EXPECT_EQ(model.PreviewCursor(), Cursor::Default);
  EXPECT_EQ(model.DrawnShape(), nullptr);
}

TEST_F(ShapeEditModelTest, RubberBandPointFollowsTheMouse) {
  TSignLayer* shape = Add(1);
  Click(Button::Left, {10, 10});
  const shape_edit::Outcome out = model.Move(false, {40, 60});
  EXPECT_TRUE(out.Refresh);
  // One press already leaves two points: the fixed one and a second that follows the mouse. A move
  // overwrites that last point and does not append, so the count stays at two.
  EXPECT_EQ(shape->State.Points, (gfx::TArrayOfFixedPoint{Px(10, 10), Px(40, 60)}));
}

// `leftPresses` counts the left clicks made before the closing right click. `points` is compared
// only when the shape is kept.
struct DrawCase {
  const char* what;
  int kind;
  int leftPresses;
  bool kept;
  size_t points;
};

// A line needs two placed points and a curve three, not counting the rubber band, which is
// dropped. A rectangle or circle needs one, because the right press itself supplies the opposite
// corner.
TEST_F(ShapeEditModelTest, RightPressKeepsOnlyShapesWithEnoughPoints) {
  const DrawCase cases[] = {
      {"line, no left press", 0, 0, false, 0}, {"line, one point", 0, 1, false, 0},
      {"line, three points", 0, 3, true, 3},   {"curve, two points", 1, 2, false, 0},
      {"curve, three points", 1, 3, true, 3},  {"rectangle, no corner", 2, 0, false, 0},
      {"rectangle, one corner", 2, 1, true, 2}, {"circle, no corner", 3, 0, false, 0},
      {"circle, one corner", 3, 1, true, 2},
  };
  for (const DrawCase& c : cases) {
    // The list is emptied for each case, but the model is the same one throughout. The Idle check
    // at the end of a case is therefore also the starting condition of the next.
    editor_test::ResetSharedState();
    Add(c.kind);
    // Every click lands somewhere else, at (20, 40), (50, 47) and (80, 54), so no case depends on
    // how coinciding points are treated.
    for (int i = 0; i < c.leftPresses; ++i) Click(Button::Left, QPointF(20 + 30 * i, 40 + 7 * i));
    const shape_edit::Outcome out = Click(Button::Right, {5, 5});
    EXPECT_EQ(out.Discarded, !c.kept) << c.what;
    ASSERT_EQ(Session().LayerList.size(), c.kept ? 1u : 0u) << c.what;
    if (c.kept) EXPECT_EQ(static_cast<TSignLayer*>(Session().LayerList[0])->State.Points.size(), c.points) << c.what;
    EXPECT_EQ(Session().SelectedLayerIndex, c.kept ? 0 : -1) << c.what;
    EXPECT_EQ(model.State(), Mode::Idle) << c.what;
  }
}

TEST_F(ShapeEditModelTest, RectangleAndCircleEndOnTheirSecondCorner) {
  for (int kind : {2, 3}) {
    editor_test::ResetSharedState();
    TSignLayer* shape = Add(kind);
    Click(Button::Left, {100, 120});
    const shape_edit::Outcome out = Click(Button::Left, {260, 300});
    EXPECT_TRUE(out.DrawingEnded) << kind;
    EXPECT_EQ(model.State(), Mode::Idle) << kind;
    EXPECT_FALSE(shape->Drawing) << kind;
    EXPECT_EQ(shape->State.Points, (gfx::TArrayOfFixedPoint{Px(100, 120), Px(260, 300)})) << kind;
    // Unlike a line, a rectangle or circle keeps the 50 % position it was created with. A position
    // taken from its corner (100, 120) would read 15.625 and 25.
    EXPECT_DOUBLE_EQ(shape->State.X, 50.0);
    EXPECT_DOUBLE_EQ(shape->State.Y, 50.0);
    // A later right press is an ordinary press and keeps the shape.
    Click(Button::Right, {5, 5});
    EXPECT_EQ(Session().LayerList.size(), 1u) << kind;
    EXPECT_EQ(shape->State.Points.size(), 2u) << kind;
  }
}

TEST_F(ShapeEditModelTest, RightPressEndsAFollowingRectangleOrCircleAtThePointer) {
  for (int kind : {2, 3}) {
    editor_test::ResetSharedState();
    TSignLayer* shape = Add(kind);
    Click(Button::Left, {100, 120});
    model.Move(false, {230, 280});
    const shape_edit::Outcome out = Click(Button::Right, {240.4, 290.6});
    EXPECT_TRUE(out.DrawingEnded) << kind;
    EXPECT_FALSE(out.Discarded) << kind;
    ASSERT_EQ(Session().LayerList.size(), 1u) << kind;
    // The second corner is where the button goes down, rounded from (240.4, 290.6) to (240, 291),
    // and not the (230, 280) of the earlier move.
    EXPECT_EQ(shape->State.Points, (gfx::TArrayOfFixedPoint{Px(100, 120), Px(240, 291)})) << kind;
    EXPECT_FALSE(shape->Drawing) << kind;
    EXPECT_EQ(model.State(), Mode::Idle) << kind;
    EXPECT_EQ(model.PreviewCursor(), Cursor::Default) << kind;
    // Esc still gives the shape up.
    editor_test::ResetSharedState();
    Add(kind);
    Click(Button::Left, {100, 120});
    model.Move(false, {230, 280});
    // Click has already released the button, so the dragging flag is raised by hand to stand for a
    // mouse still in use when Esc arrives.
    Session().MouseDragging = true;
    EXPECT_TRUE(model.Escape().Discarded) << kind;
    EXPECT_TRUE(Session().LayerList.empty()) << kind;
  }
}

TEST_F(ShapeEditModelTest, DiscardingBeforeAnyPointGivesBackTheFormerList) {
  TSignLayer* first = Line({{10, 10}, {90, 10}});
  // The former selection is set explicitly, so that the index checked at the end is known to be
  // the one restored.
  Session().SelectedLayerIndex = 0;
  Add(3);
  ASSERT_EQ(Session().LayerList.size(), 2u);
  const shape_edit::Outcome out = Click(Button::Right, {0, 0});
  EXPECT_TRUE(out.Discarded);
  // New layers go to the front, so the selected index is 0 before and after the discard but names
  // a different layer. Comparing indexes alone would miss this change.
  EXPECT_TRUE(out.SelectionChanged);
  ASSERT_EQ(Session().LayerList.size(), 1u);
  EXPECT_EQ(Session().LayerList[0], first);
  EXPECT_EQ(Session().SelectedLayerIndex, 0);
}

TEST_F(ShapeEditModelTest, EscapeEndsOnlyARunningDrawing) {
  TSignLayer* shape = Add(0);
  // While armed, with no point placed yet, Esc is refused and the shape goes on waiting for its
  // first click.
  EXPECT_FALSE(model.Escape().DrawingEnded);
  EXPECT_EQ(model.State(), Mode::Armed);
  EXPECT_TRUE(shape->Drawing);

  Click(Button::Left, {10, 10});
  Click(Button::Left, {50, 10});
  model.Move(false, {80, 80});
  // Raised by hand because Click has released the button; otherwise the last check would pass even
  // if Escape never lowered the flag.
  Session().MouseDragging = true;
  EXPECT_TRUE(model.Escape().DrawingEnded);
  // The two clicked points stay and the rubber band at (80, 80) goes, just as with a right press.
  EXPECT_EQ(shape->State.Points, (gfx::TArrayOfFixedPoint{Px(10, 10), Px(50, 10)}));
  EXPECT_FALSE(shape->Drawing);
  EXPECT_FALSE(Session().MouseDragging);
}

TEST_F(ShapeEditModelTest, ClosingOrAddingEndsTheDrawingAsARightPress) {
  TSignLayer* first = Add(0);
  Click(Button::Left, {10, 10});
  Click(Button::Left, {50, 10});
  // Adding a shape first ends the running one by the right press rule: the line holds two placed
  // points and a rubber band, loses the latter and is kept.
  TSignLayer* second = Add(1);
  EXPECT_FALSE(first->Drawing);
  EXPECT_EQ(first->State.Points.size(), 2u);
  EXPECT_EQ(model.DrawnShape(), second);

  const shape_edit::Outcome out = model.EndDrawing();  // armed: the new curve goes
  EXPECT_TRUE(out.DrawingEnded);
  EXPECT_TRUE(out.Discarded);
  ASSERT_EQ(Session().LayerList.size(), 1u);
  EXPECT_EQ(Session().LayerList[0], first);
  EXPECT_EQ(model.State(), Mode::Idle);
  // Ending with nothing being drawn is allowed and reports that nothing ended, so a caller need
  // not check the state first.
  EXPECT_FALSE(model.EndDrawing().DrawingEnded);
}

TEST_F(ShapeEditModelTest, OtherButtonsWhileDrawingChangeNothing) {
  TSignLayer* shape = Add(0);
  Click(Button::Left, {10, 10});
  Click(Button::Other, {200, 200});
  EXPECT_EQ(model.State(), Mode::Drawing);
  // The two points are the one placed by the left click and the rubber band. A third would mean
  // that the other button had placed a point.
  EXPECT_EQ(shape->State.Points.size(), 2u);
  EXPECT_EQ(Session().SelectedLayerIndex, 0);
}

TEST_F(ShapeEditModelTest, PickHalfSizeGrowsWithTheFrameWidth) {
  // Every row fits 7 plus width / 320 rounded half to even. 480 gives 1.5, so 2 and 9; 800 gives
  // 2.5, so also 2 and 9; 2400 gives 7.5, so 8 and 15; 160 gives 0.5, so 0 and 7. Rounding halves
  // up would break the 800 and 160 rows.
  const std::pair<int, int> cases[] = {{1920, 13}, {800, 9}, {640, 9}, {480, 9}, {2400, 15}, {160, 7}};
  for (auto [width, half] : cases) EXPECT_EQ(shape_edit::PickHalfSize(width), half) << width;
}

// Two tolerances are at work: the hover square reaches 7 pixels whatever the frame, while a press
// reaches PickHalfSize, 13 on this 1920 frame.
TEST_F(ShapeEditModelTest, HoverShowsTheHandWithinSevenPixelsAndAPressPicksWithinThePickSize) {
  model.SetFrameSize(1920, 1080);
  TSignLayer* shape = Line({{100, 100}, {400, 100}});
  Click(Button::Left, {250, 100});  // selects the line
  ASSERT_TRUE(shape->Selected);

  model.Move(false, {406.5, 100});
  EXPECT_EQ(model.PreviewCursor(), Cursor::Hand) << "6 px off (rounded to 406 or 407 -> 406)";
  model.Move(false, {407, 100});
  EXPECT_EQ(model.PreviewCursor(), Cursor::Hand) << "7 px off: on the square's edge, within the tolerance";
  model.Move(false, {408, 100});
  EXPECT_EQ(model.PreviewCursor(), Cursor::Default) << "8 px off is outside the hover square and the line";

  // With the hand shown, a press picks within 13 pixels on a 1920 frame.
  model.Move(false, {94, 94});
  ASSERT_EQ(model.PreviewCursor(), Cursor::Hand);
  // The press is 13 pixels off on both axes, about 18 in a straight line, and still picks the
  // point: the area is a square, not a circle. No move comes before it, so the hand from (94, 94)
  // still holds.
  model.Press(Button::Left, {87, 113});
  EXPECT_EQ(shape->SelectedPoint, 0);
  EXPECT_EQ(model.State(), Mode::MovingPoint);
  model.Release();
  // Cleared by hand, since the value left by the earlier pick would hide whether the next press
  // picks anything.
  shape->SelectedPoint = -1;
  // 14 pixels to the left of the point is one beyond the tolerance.
  model.Press(Button::Left, {86, 100});
  EXPECT_EQ(shape->SelectedPoint, -1);
  model.Release();
}

TEST_F(ShapeEditModelTest, PressOnEmptyPreviewClearsTheSelection) {
  TSignLayer* shape = Line({{100, 100}, {400, 100}});
  // Two pixels below the line still counts as a hit on it.
  Click(Button::Left, {250, 102});
  EXPECT_TRUE(shape->Selected);
  const shape_edit::Outcome out = Click(Button::Left, {250, 300});
  EXPECT_TRUE(out.Refresh);
  EXPECT_FALSE(shape->Selected);
}

TEST_F(ShapeEditModelTest, WholeShapeDragMovesEveryPointAndThePosition) {
  TSignLayer* shape = Line({{100, 100}, {200, 150}, {300, 90}});
  const double x0 = shape->State.X, y0 = shape->State.Y;
  // The press is at the middle of the first segment, away from the points, so the whole shape
  // moves. The steps add up to (10, -5), applied to each point.
  Drag({150, 125}, {{155, 122}, {160, 120}});
  EXPECT_TRUE(shape->Selected);
  EXPECT_EQ(shape->State.Points, (gfx::TArrayOfFixedPoint{Px(110, 95), Px(210, 145), Px(310, 85)}));
  // The stored percentage is turned into whole pixels, shifted and turned back: 15.625 % is 100,
  // plus 10 is 110, which gives 17.1875 %.
  EXPECT_DOUBLE_EQ(shape->State.X, (layers::RoundHalfEven(x0 / 100 * W) + 10) / double(W) * 100);
  EXPECT_DOUBLE_EQ(shape->State.Y, (layers::RoundHalfEven(y0 / 100 * H) - 5) / double(H) * 100);
  EXPECT_EQ(model.State(), Mode::Idle);
  EXPECT_FALSE(Session().MouseDragging);
}

TEST_F(ShapeEditModelTest, DragsWithAKeyframeUnderTheCursor) {
  TSignLayer* shape = Line({{100, 100}, {200, 100}});
  shape->AddKey();
  // The keyframe's points lie well away from the current ones, so the checks can tell which of the
  // two sets a drag has changed.
  shape->Keys[0]->Points = {Px(50, 50), Px(60, 60)};
  shape->State.SelectedKey = 0;

  Drag({150, 100}, {{160, 95}});
  EXPECT_EQ(shape->Keys[0]->Points, (gfx::TArrayOfFixedPoint{Px(60, 45), Px(70, 55)})) << "keyframe moved";
  EXPECT_EQ(shape->State.Points, (gfx::TArrayOfFixedPoint{Px(100, 100), Px(200, 100)})) << "current kept";

  // A point drag moves the current point and puts the keyframe's on it.
  model.Move(false, {200, 100});
  ASSERT_EQ(model.PreviewCursor(), Cursor::Hand);
  Drag({200, 100}, {{203, 108}});
  EXPECT_EQ(shape->State.Points[1], Px(203, 108));
  // A point drag copies the current point into the keyframe and does not shift the keyframe's own:
  // it goes from (70, 55) straight to (203, 108), while its other point stays.
  EXPECT_EQ(shape->Keys[0]->Points[1], Px(203, 108));
  EXPECT_EQ(shape->Keys[0]->Points[0], Px(60, 45));

  shape->State.SelectedKey = -1;
  // The line now runs from (100, 100) to (203, 108), so at x = 150 it lies near y = 104. With no
  // keyframe selected the drag changes the current points alone.
  Drag({150, 104}, {{150, 114}});
  EXPECT_EQ(shape->State.Points[0], Px(100, 110));
  EXPECT_EQ(shape->Keys[0]->Points[0], Px(60, 45));
}

TEST_F(ShapeEditModelTest, ShiftLocksTheDragToTheLongerAxisFromTheFirstShiftMove) {
  // `first` is where the line's first point, drawn at (100, 100), should end. Each first step
  // repeats the press position, so the lock starts there with no movement and the second step
  // decides the axis: 20 against 4 is horizontal, 2 against 20 vertical, and a tie goes to
  // vertical.
  struct Case {
    const char* what;
    std::initializer_list<QPointF> steps;
    TFixedPoint first;
  };
  const Case cases[] = {
      {"10 right and 10 down: vertical", {{150, 100}, {160, 110}}, Px(100, 110)},
      {"mostly right: horizontal", {{150, 100}, {170, 104}}, Px(120, 100)},
      {"mostly down: vertical", {{150, 100}, {152, 120}}, Px(100, 120)},
  };
  for (const Case& c : cases) {
    editor_test::ResetSharedState();
    TSignLayer* shape = Line({{100, 100}, {200, 100}});
    Drag({150, 100}, c.steps, true);
    EXPECT_EQ(shape->State.Points[0], c.first) << c.what;
    EXPECT_FALSE(Session().ShiftLockActive) << c.what;
  }
  // A point drag locks the same way and moves only that point.
  editor_test::ResetSharedState();
  TSignLayer* shape = Line({{100, 100}, {200, 100}});
  // The line is selected first and its end hovered next, so that the drag takes the point and not
  // the whole line.
  Click(Button::Left, {150, 100});
  model.Move(false, {100, 100});
  Drag({100, 100}, {{100, 100}, {104, 130}}, true);
  EXPECT_EQ(shape->State.Points, (gfx::TArrayOfFixedPoint{Px(100, 130), Px(200, 100)}));
}

TEST_F(ShapeEditModelTest, RotatedShapePicksNoPointButMovesWhole) {
  TSignLayer* shape = Line({{100, 100}, {200, 100}});
  Click(Button::Left, {150, 100});
  shape->State.RotationTotal = 90;
  shape->State.RotationAngle = 90;
  model.Move(false, {202, 100});
  EXPECT_EQ(model.PreviewCursor(), Cursor::Hand);
  // The hand shows over the end point of a turned shape, yet the press picks no point and, being
  // off the line's body, moves nothing.
  Drag({202, 100}, {{230, 130}});
  EXPECT_EQ(shape->SelectedPoint, -1);
  EXPECT_EQ(shape->State.Points, (gfx::TArrayOfFixedPoint{Px(100, 100), Px(200, 100)}));

  Drag({150, 100}, {{150, 120}});
  EXPECT_EQ(shape->State.Points, (gfx::TArrayOfFixedPoint{Px(100, 120), Px(200, 120)}));
}

TEST_F(ShapeEditModelTest, FreezeOthersLimitsHoverAndPressToTheSelectedShape) {
  TSignLayer* lower = Line({{100, 300}, {300, 300}});
  TSignLayer* upper = Line({{100, 100}, {300, 100}});
  ASSERT_EQ(Session().LayerList[0], upper);
  Click(Button::Left, {200, 300});
  ASSERT_EQ(Session().SelectedLayerIndex, 1);
  model.SetFreezeOthers(true);
  model.Move(false, {200, 100});
  // The pointer is right on the upper line, but with the others frozen it is treated as empty
  // space.
  EXPECT_EQ(model.PreviewCursor(), Cursor::Default);
  Click(Button::Left, {200, 100});
  EXPECT_FALSE(upper->Selected);
  EXPECT_EQ(Session().SelectedLayerIndex, 1);
  model.SetFreezeOthers(false);
  Click(Button::Left, {200, 100});
  EXPECT_TRUE(upper->Selected);
  EXPECT_FALSE(lower->Selected);
  EXPECT_EQ(Session().SelectedLayerIndex, 0);
}

TEST_F(ShapeEditModelTest, HiddenShapesAreNoCandidates) {
  TSignLayer* shape = Line({{100, 100}, {300, 100}});
  shape->Visible = false;
  Click(Button::Left, {200, 100});
  EXPECT_FALSE(shape->Selected);
}

TEST_F(ShapeEditModelTest, DrawingHintIsDueOnceAfterAnAdd) {
  // The flag is shared by all models and outlives each of them, so an earlier test may have left
  // it set.
  shape_edit::PreviewModel::HintShown() = false;
  EXPECT_FALSE(model.HintDue(true)) << "no shape yet";
  Add(0);
  EXPECT_FALSE(model.HintDue(false)) << "no selected row";
  EXPECT_TRUE(model.HintDue(true));
  EXPECT_FALSE(model.HintDue(true));
  model.EndDrawing();
  Add(2);
  EXPECT_FALSE(model.HintDue(true));
}

TEST_F(ShapeEditModelTest, DrawingHintNeedsTheSelectedLayerToBeAShape) {
  shape_edit::PreviewModel::HintShown() = false;
  Add(0);
  // An index past the end of the list must simply give no hint, without the list being read there.
  Session().SelectedLayerIndex = 5;
  EXPECT_FALSE(model.HintDue(true));
  Session().LayerList.PushBack(new TTextLayer({QStringLiteral("x")}));
  Session().SelectedLayerIndex = 1;
  EXPECT_FALSE(model.HintDue(true));
  Session().SelectedLayerIndex = 0;
  // The refused calls above did not use up the hint; only a call that answers true does.
  EXPECT_TRUE(model.HintDue(true));
}

TEST_F(ShapeEditModelTest, NewShapeTakesOnlyTheOptionsOfItsKind) {
  shape_edit::ShapeOptions o;
  // The values differ between kinds, so an option taken from the wrong group shows up in the
  // checks.
  o.LineColor = 0x112233;
  o.LineWidth = 5;
  o.LineArrow = true;
  o.LineArrowSize = 12;
  o.LineClose = true;
  o.LineFill = true;
  o.LineFillColor = 0x445566;
  o.CurveArrow = true;
  o.CurveArrowSize = 20;
  o.RectFill = true;
  o.RectFillColor = 0x778899;
  o.CircleFill = true;
  o.CircleFillColor = 0xAABBCC;
  struct Expect {
    bool arrow;
    int32_t arrowSize;
    bool closed, fill;
    TColor fillColor;
  };
  // Rows are in kind number order, since the loop indexes them by kind: line, curve, rectangle,
  // circle. Options a kind lacks must come out as 0 or false, as with the curve's fill.
  const Expect expected[] = {{true, 12, true, true, 0x445566},
                             {true, 20, false, false, 0},
                             {false, 0, false, true, 0x778899},
                             {false, 0, false, true, 0xAABBCC}};
  for (int kind = 0; kind < 4; ++kind) {
    o.Kind = KindFromNumber<TShapeKind>(kind);
    TSignLayer* s = shape_edit::NewShape(o);
    const Expect& e = expected[kind];
    EXPECT_EQ(KindNumber(s->ShapeKind), kind);
    EXPECT_EQ(s->State.LineColor, 0x112233) << kind;
    EXPECT_EQ(s->State.LineWidth, 5) << kind;
    EXPECT_EQ(s->State.Opacity, 255) << kind;
    EXPECT_DOUBLE_EQ(s->State.X, 50.0) << kind;
    EXPECT_EQ(s->State.Arrow, e.arrow) << kind;
    EXPECT_EQ(s->State.ArrowSize, e.arrowSize) << kind;
    EXPECT_EQ(s->State.Closed, e.closed) << kind;
    EXPECT_EQ(s->State.Fill, e.fill) << kind;
    EXPECT_EQ(s->State.FillColor, e.fillColor) << kind;
    // A new shape already holds one point, the one the first click will place.
    EXPECT_EQ(s->State.Points.size(), 1u) << kind;
    EXPECT_EQ(s->State.SelectedKey, -1) << kind;
    // These shapes never enter the session's list, so the test has to release them itself.
    s->Release();
  }
}

}  // namespace
