// The shape editor over a real 640 x 480 clip: drawing with the mouse on
// its preview, the controls locked while drawing, Esc, closing, the kind
// radios and options, the colour swatches and the shapes in the preview.
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "compose/Session.h"
#include "app/MainForm.h"
#include "app/Windows.h"
#include "editors/AddSignForm.h"
#include "layers/KeyframeRule.h"
#include "tests/app/AppTestSupport.h"
#include "tests/editors/SharedStateReset.h"
#include "tests/platform/media/support/ClipGenerator.h"

namespace {

using gfx::TFixedPoint;

TFixedPoint Px(int x, int y) { return {x * 65536, y * 65536}; }

// Each test runs a real main form and editor window over a generated clip. Mouse input is sent to
// the preview as Qt events, while timeline and knob input calls the editor's handlers directly.
// Results are read from the session, the controls and the rendered preview frame.
class ShapeEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The form comes first because the editor is given the address of its decoder, and so the form
    // has to outlive the editor.
    form = std::make_unique<TForm1>(folder.path());
    ASSERT_TRUE(form->FormCreate());
    Form1 = form.get();
    clips::ClipRecipe recipe;
    recipe.Width = 640;
    recipe.Height = 480;
    recipe.FrameCount = 25;
    recipe.WithAudio = false;
    const QString path = clipDir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_EQ(clips::WriteClip(path.toStdString(), recipe), "");
    TList_item item;
    item.FullPath = path;
    // Times are in microseconds: this is one second, which fills timeline columns 10 to 60 at 20
    // ms a pixel.
    item.Duration = 1000000;
    item.VideoWidth = 640;
    item.VideoHeight = 480;
    Session().FileList.push_back(item);
    Session().SelectedFileIndex = 0;
    editor = std::make_unique<TADD_SIGN_FORM>(&Form1->FFDecoder);
    ADD_SIGN_FORM = editor.get();
    // Stands in for the modal colour dialog, which would block the test. It records the colour the
    // dialog would open with and answers `nextColour`, where an empty value acts as Cancel.
    editor->ChooseColour = [this](TColor start) {
      dialogStarts.push_back(start);
      return nextColour;
    };
    ASSERT_TRUE(app_test::showAndWaitExposed(*editor));
    // Showing the editor must have loaded a frame at full clip size; the pixel checks in the tests
    // rely on frame coordinates matching the clip's.
    ASSERT_EQ(Session().PreviewFrame.size(), QSize(640, 480));
  }

  void TearDown() override {
    // The editor may be null here if an assertion stopped SetUp early. The rest undoes SetUp in
    // reverse: the editor goes before the session is reset and before the form whose decoder it
    // uses.
    if (editor) editor->hide();
    ADD_SIGN_FORM = nullptr;
    editor.reset();
    editor_test::ResetSharedState();
    Form1 = nullptr;
    form.reset();
  }

  // The preview-control point over frame pixel (x, y), and back.
  QPoint Control(double x, double y) const {
    const TPreviewView* view = editor->SIGN_DISPLAY;
    return (view->Offset() + QPointF(x, y) * view->Scale()).toPoint();
  }
  // Rounds half to even on the way back. The trip is not exact when the preview is scaled: at a
  // scale of 0.5 with no offset, pixel 101 falls on 50.5, becomes control pixel 51 and returns as
  // 102. Tests that need exact points therefore compare with what this returns, not with what they
  // asked for.
  QPoint FramePixel(QPoint control) const {
    const TPreviewView* view = editor->SIGN_DISPLAY;
    const QPointF f = (QPointF(control) - view->Offset()) / view->Scale();
    return {static_cast<int>(layers::RoundHalfEven(f.x())), static_cast<int>(layers::RoundHalfEven(f.y()))};
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods = {}) {
    QWidget* view = editor->SIGN_DISPLAY;
    // Qt reports the buttons still held after the event, so a release carries none. A move passes
    // its button here to count as a drag, or NoButton to count as a hover.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held, mods);
    // sendEvent delivers at once, so the editor has handled the event by the time this returns and
    // no event loop has to run.
    QApplication::sendEvent(view, &event);
  }
  // Moves to, presses and releases at a frame pixel; returns the frame
  // pixel the editor saw.
  QPoint Click(double x, double y, Qt::MouseButton button = Qt::LeftButton) {
    const QPoint c = Control(x, y);
    Mouse(QEvent::MouseMove, c, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, c, button);
    Mouse(QEvent::MouseButtonRelease, c, button);
    return FramePixel(c);
  }
  // Esc as the user gives it: to whichever control has the focus.
  void Esc() {
    QWidget* focus = editor->focusWidget();
    QTest::keyClick(focus ? focus : editor.get(), Qt::Key_Escape);
  }
  // Gives null when the layer at that index is not a shape.
  TSignLayer* Shape(int i) { return dynamic_cast<TSignLayer*>(Session().LayerList.at(i)); }
  // Adds a shape of `radio`'s kind and draws it through `points`; a right
  // press ends it unless a second corner already did.
  TSignLayer* Draw(QRadioButton* radio, std::initializer_list<QPointF> points) {
    radio->click();
    editor->ADD_Sign_BUTTONClick();
    // A new shape goes to the front of the list, so it is at index 0 as soon as the button has
    // been handled.
    TSignLayer* shape = Shape(0);
    for (QPointF p : points) Click(p.x(), p.y());
    // A rectangle or circle is finished by its second point. A right press then would be an
    // ordinary press on the preview, hence the check.
    if (editor->Model().DrawingInProgress()) Click(5, 5, Qt::RightButton);
    return shape;
  }
  // Presses the timeline at x (in seconds, 20 ms a pixel after 10).
  void Timeline(int x) {
    // Column 35 is (35 - 10) * 20 ms = 0.5 s. Row 30 places the cursor; the keyframe marks are
    // pressed at row 46 instead. The figures hold only with the seconds scale showing.
    editor->TimeLineMouseMove({x, 30});
    editor->TimeLineMouseDown(Qt::LeftButton, false, {x, 30});
    editor->TimeLineMouseUp();
  }
  // Drags a shape from one frame pixel to another.
  void DragShape(QPointF from, QPointF to) {
    // Hovers first without a button, because the press acts on what the last move found there.
    Mouse(QEvent::MouseMove, Control(from.x(), from.y()), Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, Control(from.x(), from.y()), Qt::LeftButton);
    Mouse(QEvent::MouseMove, Control(to.x(), to.y()), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, Control(to.x(), to.y()), Qt::LeftButton);
  }
  // The rows a drag from frame row y0 to y1 moves by, as the editor sees
  // the pointer through the scaled preview.
  int RowsMoved(double y0, double y1) const { return FramePixel(Control(0, y1)).y() - FramePixel(Control(0, y0)).y(); }
  void DragKnob(TZarvButton* knob, int dx) {
    // The start is converted to global coordinates once, so it stays fixed even though the knob
    // moves along under the pointer.
    const QPoint start = knob->mapToGlobal(QPoint(5, 5));
    editor->KnobMouseDown(knob, start);
    editor->KnobMouseMove(knob, start + QPoint(dx, 0));
    editor->KnobMouseUp();
  }
  // A wide line from (100, 100) to (300, 100), keyed at 0 s there and at
  // 0.5 s 100 pixels to the right and turned by `laterTurn`; the cursor at
  // 0.24 s between them, where it starts at (148, 100), with no keyframe
  // selected. `unturned` gets its points there before they are turned.
  TSignLayer* LineBetweenKeyframes(int laterTurn, gfx::TArrayOfFixedPoint& unturned) {
    // Timeline's 20 ms a pixel applies to the seconds scale, so the minutes scale is left first.
    if (editor->Scale() == editors::TimelineScale::Minutes) editor->Min_BUTTONClick();
    // Callers run this in a loop over one session. Hidden lines from earlier rounds can be neither
    // picked nor painted over the pixels being checked.
    for (TLayer* earlier : Session().LayerList) earlier->Visible = false;
    editor->LINE_WIDTH->setValue(6);
    TSignLayer* line = Draw(editor->line_radio, {{100, 100}, {300, 100}});
    Timeline(10);
    editor->ADD_KEYClick();
    Timeline(35);
    editor->ADD_KEYClick();
    // Add has selected the new keyframe, so this drag moves that one alone and the keyframe at 0 s
    // stays at (100, 100).
    DragShape({200, 100}, {300, 100});
    Timeline(22);
    // Column 22 is 0.24 s, 24/50 of the way, so the first point is at 100 + 100 * 24 / 50 = 148.
    // The points are read before any turn, because the current points of a turned line are no
    // longer the ones keyframes hold.
    unturned = line->State.Points;
    if (laterTurn != 0) {
      // Row 46 presses the mark of the second keyframe to select it again, so the knob turns that
      // keyframe. Moving the cursor back to column 22 then leaves none selected.
      editor->TimeLineMouseMove({35, 46});
      editor->TimeLineMouseDown(Qt::LeftButton, false, {35, 46});
      editor->TimeLineMouseUp();
      // KnobAtRotationAngle gives a position, whereas DragKnob wants a distance, hence the
      // subtraction of the knob's left end.
      DragKnob(editor->Rotate_JD, editors::KnobAtRotationAngle(laterTurn) - editors::kValueKnobLeft);
      Timeline(22);
    }
    return line;
  }
  // Takes the points by value, so the caller's copy is unchanged. `dy` is in frame pixels, and a
  // positive value means further down.
  static gfx::TArrayOfFixedPoint Lowered(gfx::TArrayOfFixedPoint points, int dy) {
    for (TFixedPoint& p : points) p.Y += dy * 65536;
    return points;
  }
  static bool Red(QPoint p) {
    const QRgb c = Session().PreviewFrame.pixel(p);
    // Red has to lead both other channels by more than 40, so greys of any brightness fail: (255,
    // 0, 0) passes and (90, 60, 60) does not.
    return qRed(c) > qGreen(c) + 40 && qRed(c) > qBlue(c) + 40;
  }
  std::vector<QWidget*> LockedControls() const {
    return {editor->layer_list, editor->SpeedButton2, editor->SpeedButton3, editor->SpeedButton4,
            editor->ADD_KEY,    editor->DEL_KEY,      editor->NEXT_KEY,     editor->PRV_KEY,
            editor->TimeLine,   editor->Play_Button,  editor->Stop_Button,  editor->JD_Button,
            editor->speed_box,  editor->ADD_Sign_BUTTON};
  }

  // The folders are declared before the windows and so are destroyed after them, when nothing uses
  // their files any more.
  app_test::ProgramFolder folder;
  QTemporaryDir clipDir;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TADD_SIGN_FORM> editor;
  std::optional<TColor> nextColour;
  std::vector<TColor> dialogStarts;
};

TEST_F(ShapeEditorTest, MouseDrawsALineWhileTheListAndTimelineAreLocked) {
  editor->line_radio->click();
  editor->ADD_Sign_BUTTONClick();
  // The grab starts when the shape is added, before the first click, so that the preview keeps
  // receiving the mouse wherever it goes.
  EXPECT_EQ(QWidget::mouseGrabber(), editor->SIGN_DISPLAY);
  EXPECT_EQ(editor->SIGN_DISPLAY->cursor().shape(), Qt::CrossCursor);
  for (QWidget* w : LockedControls()) EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();

  const QPoint a = Click(120, 90);
  const QPoint b = Click(400, 300);
  Mouse(QEvent::MouseMove, Control(600, 20), Qt::NoButton);
  Click(600, 20, Qt::RightButton);

  ASSERT_EQ(Session().LayerList.size(), 1u);
  TSignLayer* shape = Shape(0);
  // Compared with the pixels returned by Click, since the scaled preview may shift the requested
  // ones slightly.
  EXPECT_EQ(shape->State.Points, (gfx::TArrayOfFixedPoint{Px(a.x(), a.y()), Px(b.x(), b.y())}));
  EXPECT_DOUBLE_EQ(shape->State.X, std::min(a.x(), b.x()) / 640.0 * 100);
  // The position control shows two decimals, so the exact percentage is rounded alike before the
  // comparison; 18.90625 would show as 18.91.
  EXPECT_DOUBLE_EQ(editor->sign_x->value(), std::round(shape->State.X * 100) / 100);
  EXPECT_FALSE(shape->Drawing);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  for (QWidget* w : LockedControls()) EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
  EXPECT_EQ(editor->layer_list->Count(), 1);
}

TEST_F(ShapeEditorTest, PointerIsKeptInsideThePreviewWhileDrawing) {
  editor->ADD_Sign_BUTTONClick();
  Click(100, 100);
  // Far outside the preview, as the grab still reports it.
  Mouse(QEvent::MouseMove, QPoint(-300, 900), Qt::NoButton);
  // Each axis is clamped separately: x = -300 goes to column 0 and y = 900 to the last row. The
  // point checked is the rubber band, the last in the list.
  const QPoint corner = FramePixel(QPoint(0, editor->SIGN_DISPLAY->height() - 1));
  EXPECT_EQ(Shape(0)->State.Points.back(), Px(corner.x(), corner.y()));
}

TEST_F(ShapeEditorTest, RightPressBeforeAnyPointDiscardsTheShape) {
  EXPECT_EQ(editor->layer_list->Count(), 0);
  editor->ADD_Sign_BUTTONClick();
  Click(100, 100, Qt::RightButton);
  EXPECT_TRUE(Session().LayerList.empty());
  EXPECT_EQ(Session().SelectedLayerIndex, -1);
  EXPECT_EQ(editor->layer_list->Count(), 0);

  TSignLayer* kept = Draw(editor->R_RADIO, {{10, 10}, {90, 90}});
  editor->ADD_Sign_BUTTONClick();
  // The shape is listed as soon as it is added, before it has a point, so discarding it has to
  // take the row away again and select the former one.
  EXPECT_EQ(editor->layer_list->Count(), 2);
  Click(300, 300, Qt::RightButton);
  ASSERT_EQ(Session().LayerList.size(), 1u);
  EXPECT_EQ(Session().LayerList[0], kept);
  EXPECT_EQ(Session().SelectedLayerIndex, 0);
  EXPECT_EQ(editor->layer_list->Count(), 1);
  EXPECT_EQ(editor->layer_list->ItemIndex(), 0);
}

TEST_F(ShapeEditorTest, EscapeWaitsWhileArmedAndEndsARunningDrawing) {
  editor->ADD_Sign_BUTTONClick();
  Esc();
  // Esc must not fall through to the window while a shape waits for its first point: the editor
  // stays open, still armed and still holding the mouse.
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->Model().State(), shape_edit::Mode::Armed);
  EXPECT_EQ(QWidget::mouseGrabber(), editor->SIGN_DISPLAY);

  Click(50, 50);
  Click(150, 80);
  Esc();
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->Model().State(), shape_edit::Mode::Idle);
  ASSERT_EQ(Session().LayerList.size(), 1u);
  // No kind was chosen, so this is a line, for which two placed points are enough to be kept.
  EXPECT_EQ(Shape(0)->State.Points.size(), 2u);
  EXPECT_FALSE(Shape(0)->Drawing);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(ShapeEditorTest, ClosingEndsTheDrawingAndClearsTheSelection) {
  TSignLayer* done = Draw(editor->R_RADIO, {{10, 10}, {200, 100}});
  Click(100, 100);  // the rectangle's lower side selects it
  ASSERT_TRUE(done->Selected);
  editor->BZ_RADIO->click();
  editor->ADD_Sign_BUTTONClick();
  Click(300, 300);
  // Closing in mid-drawing has to free the mouse as well; a grab left on a hidden preview would
  // keep taking the application's mouse input.
  editor->close();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  ASSERT_EQ(Session().LayerList.size(), 1u) << "a curve of one point goes";
  EXPECT_FALSE(Shape(0)->Drawing);
  EXPECT_FALSE(Shape(0)->Selected);
}

TEST_F(ShapeEditorTest, LosingTheFocusEndsTheDrawing) {
  editor->ADD_Sign_BUTTONClick();
  Click(50, 50);
  Click(150, 80);
  QWidget other;
  other.resize(100, 100);
  ASSERT_TRUE(app_test::showAndWaitExposed(other));
  other.activateWindow();
  // The change of active window arrives through the event loop, so the test has to wait for it and
  // cannot check at once.
  ASSERT_TRUE(app_test::waitFor([&] { return !editor->Model().DrawingInProgress(); }));
  EXPECT_EQ(Shape(0)->State.Points.size(), 2u);
  EXPECT_FALSE(Shape(0)->Drawing);
}

TEST_F(ShapeEditorTest, KindRadiosSwitchTheOptionControls) {
  struct Case {
    QRadioButton* radio;
    std::vector<QWidget*> enabled;
  };
  const std::vector<QWidget*> line = {editor->line_arrow, editor->line_arrow_size, editor->line_close,
                                      editor->line_fill, editor->line_color};
  const std::vector<QWidget*> curve = {editor->curve_arrow, editor->curve_arrow_size};
  const std::vector<QWidget*> rect = {editor->R_FILL, editor->R_FILLCOLOR};
  const std::vector<QWidget*> circle = {editor->CIR_FILL, editor->CIR_FILLCOLOR};
  std::vector<QWidget*> all;
  for (const auto* group : {&line, &curve, &rect, &circle}) all.insert(all.end(), group->begin(), group->end());
  for (QWidget* w : all) EXPECT_TRUE(w->isEnabled()) << "all enabled when first shown";

  // The line comes last, so its controls have to be switched back on after the other kinds had
  // them off.
  const Case cases[] = {{editor->BZ_RADIO, curve}, {editor->R_RADIO, rect}, {editor->CIR_RADIO, circle},
                        {editor->line_radio, line}};
  for (const Case& c : cases) {
    c.radio->click();
    for (QWidget* w : all) {
      // Every control is checked for every kind, which also catches one left enabled from the
      // previous choice.
      const bool expected = std::find(c.enabled.begin(), c.enabled.end(), w) != c.enabled.end();
      EXPECT_EQ(w->isEnabled(), expected) << c.radio->text().toStdString() << " / " << w->metaObject()->className();
    }
  }
}

TEST_F(ShapeEditorTest, ArrowAndClosedExcludeEachOtherOnTheSelectedLine) {
  // Set before drawing, so the line is created closed and there is something for the arrow to
  // clear.
  editor->line_close->setChecked(true);
  TSignLayer* line = Draw(editor->line_radio, {{100, 100}, {300, 100}, {300, 300}});
  ASSERT_TRUE(line->State.Closed);
  editor->layer_list->SetItemIndex(0);
  // Ticking one box has to clear the other both in the control and in the shape. The fill controls
  // follow the closed state, as only a closed line can be filled, and the arrow size follows the
  // arrow.
  editor->line_arrow->setChecked(true);
  EXPECT_FALSE(editor->line_close->isChecked());
  EXPECT_FALSE(line->State.Closed);
  EXPECT_TRUE(line->State.Arrow);
  EXPECT_FALSE(editor->line_fill->isEnabled());
  editor->line_close->setChecked(true);
  EXPECT_FALSE(line->State.Arrow);
  EXPECT_TRUE(line->State.Closed);
  EXPECT_FALSE(editor->line_arrow_size->isEnabled());
  EXPECT_TRUE(editor->line_fill->isEnabled());

  // With the line's row selected, changes to the spin boxes go straight into its state.
  editor->LINE_WIDTH->setValue(9);
  editor->line_arrow_size->setValue(21);
  EXPECT_EQ(line->State.LineWidth, 9);
  EXPECT_EQ(line->State.ArrowSize, 21);
}

TEST_F(ShapeEditorTest, ColourSwatchesUseTheDialogAndServeTheNextShape) {
  // Colours hold red in the low byte, so 0x00FF00 is green and 0x0000FF is red.
  nextColour = 0x00FF00;
  editor->SwatchMouseUp(editor->DRAW_COLOR, Qt::LeftButton);
  EXPECT_EQ(editor->DRAW_COLOR->Colour(), 0x00FF00) << "no shape: only the swatch";
  nextColour = 0x123456;
  editor->SwatchMouseUp(editor->R_FILLCOLOR, Qt::RightButton);
  EXPECT_EQ(dialogStarts.size(), 1u) << "a right release opens nothing";
  editor->SwatchMouseUp(editor->R_FILLCOLOR, Qt::LeftButton);
  ASSERT_EQ(dialogStarts.size(), 2u);
  EXPECT_EQ(dialogStarts[1], 0x00FF00) << "the dialog starts at the colour last chosen";

  editor->R_FILL->setChecked(true);
  TSignLayer* rect = Draw(editor->R_RADIO, {{10, 10}, {200, 100}});
  EXPECT_EQ(rect->State.LineColor, 0x00FF00);
  EXPECT_EQ(rect->State.FillColor, 0x123456);

  nextColour = std::nullopt;
  editor->SwatchMouseUp(editor->R_FILLCOLOR, Qt::LeftButton);
  EXPECT_EQ(rect->State.FillColor, 0x123456) << "Cancel changes nothing";
  nextColour = 0x0000FF;
  // The rectangle is still the selected layer, so the chosen colour now goes into it as well as
  // into the swatch, and its line colour stays as it was.
  editor->SwatchMouseUp(editor->R_FILLCOLOR, Qt::LeftButton);
  EXPECT_EQ(rect->State.FillColor, 0x0000FF);
  EXPECT_EQ(rect->State.LineColor, 0x00FF00);
  editor->CIR_RADIO->click();
  const size_t opened = dialogStarts.size();
  editor->SwatchMouseUp(editor->R_FILLCOLOR, Qt::LeftButton);
  EXPECT_EQ(dialogStarts.size(), opened) << "a disabled swatch takes no release";
}

TEST_F(ShapeEditorTest, SelectingARowLoadsTheShapeIntoTheControls) {
  editor->CIR_FILL->setChecked(true);
  editor->LINE_WIDTH->setValue(6);
  TSignLayer* circle = Draw(editor->CIR_RADIO, {{100, 100}, {300, 250}});
  editor->CIR_FILL->setChecked(false);  // writes into the circle
  EXPECT_FALSE(circle->State.Fill);
  // Written straight into the state so that the shape and the controls disagree. The later checks
  // then pass only if selecting the row really loads from the shape.
  circle->State.Fill = true;
  editor->LINE_WIDTH->setValue(2);
  // Setting the width control to 2 also wrote into the circle, so its 6 is put back here.
  circle->State.LineWidth = 6;
  Draw(editor->line_radio, {{10, 400}, {600, 400}});
  ASSERT_EQ(Session().LayerList[1], circle);

  editor->layer_list->setFocus();
  // A real key press on the focused list goes through the list's own selection handling. The new
  // line is row 0, so Down reaches the circle on row 1.
  QTest::keyClick(editor->layer_list, Qt::Key_Down);
  EXPECT_EQ(Session().SelectedLayerIndex, 1);
  EXPECT_TRUE(circle->Selected);
  EXPECT_FALSE(Shape(0)->Selected);
  EXPECT_TRUE(editor->CIR_RADIO->isChecked());
  EXPECT_TRUE(editor->CIR_FILL->isChecked());
  EXPECT_TRUE(editor->CIR_FILL->isEnabled());
  EXPECT_FALSE(editor->line_arrow->isEnabled());
  EXPECT_EQ(editor->LINE_WIDTH->value(), 6);
}

TEST_F(ShapeEditorTest, ChoosingAnotherKindsRowDeselectsTheShapes) {
  Session().LayerList.PushBack(new TTextLayer({QStringLiteral("text")}));
  // The text layer was put in the list without the editor knowing, so the editor is activated
  // again to take it in.
  editor->FormActivate();
  TSignLayer* line = Draw(editor->line_radio, {{100, 100}, {300, 100}});
  Click(200, 100);
  ASSERT_TRUE(line->Selected);
  editor->layer_list->setFocus();
  QTest::keyClick(editor->layer_list, Qt::Key_Down);
  EXPECT_EQ(Session().SelectedLayerIndex, 1);
  // Moving to a row of another kind has to clear the shape's own flag too, which is separate from
  // the selected index.
  EXPECT_FALSE(line->Selected);
  QTest::keyClick(editor->layer_list, Qt::Key_Up);
  EXPECT_TRUE(line->Selected);
}

TEST_F(ShapeEditorTest, PreviewShowsTheShapeAsItWillBeConverted) {
  editor->R_FILL->setChecked(true);
  nextColour = 0xFF0000;  // blue, red in the low byte
  editor->SwatchMouseUp(editor->R_FILLCOLOR, Qt::LeftButton);
  Draw(editor->R_RADIO, {{100, 100}, {300, 250}});
  // Clears the selection so that no handle is drawn over the sampled pixels.
  Click(500, 400);  // nothing there: no handles
  const QRgb inside = Session().PreviewFrame.pixel(200, 175);
  // The limits of 40 and 215 leave room for small colour differences while still telling solid
  // blue from the picture behind it.
  EXPECT_LT(qRed(inside), 40);
  EXPECT_LT(qGreen(inside), 40);
  EXPECT_GT(qBlue(inside), 215);
  EXPECT_EQ(editor->SIGN_DISPLAY->Bitmap().pixel(200, 175), inside);

  // Dragging the rectangle by its side moves what the preview shows.
  Mouse(QEvent::MouseMove, Control(200, 100), Qt::NoButton);
  EXPECT_EQ(editor->SIGN_DISPLAY->cursor().shape(), Qt::SizeAllCursor);
  Mouse(QEvent::MouseButtonPress, Control(200, 100), Qt::LeftButton);
  // The drag goes 200 pixels down, so the rectangle's rows 100 to 250 become 300 to 450. The old
  // centre (200, 175) is uncovered and (200, 375) is the new one.
  Mouse(QEvent::MouseMove, Control(200, 300), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Control(200, 300), Qt::LeftButton);
  EXPECT_LT(qBlue(Session().PreviewFrame.pixel(200, 175)), 215);
  EXPECT_GT(qBlue(Session().PreviewFrame.pixel(200, 375)), 215);
}

TEST_F(ShapeEditorTest, HoverOverAPointOfTheSelectedShapeShowsTheHand) {
  Draw(editor->line_radio, {{100, 100}, {300, 100}});
  Click(200, 100);
  // Two pixels right of and one below the end point, well within the hover square.
  Mouse(QEvent::MouseMove, Control(302, 101), Qt::NoButton);
  EXPECT_EQ(editor->SIGN_DISPLAY->cursor().shape(), Qt::PointingHandCursor);
  Mouse(QEvent::MouseMove, Control(200, 250), Qt::NoButton);
  EXPECT_EQ(editor->SIGN_DISPLAY->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ShapeEditorTest, PressingAKeyframeLoadsItsLineAndOptions) {
  if (editor->Scale() == editors::TimelineScale::Minutes) editor->Min_BUTTONClick();
  TSignLayer* line = Draw(editor->line_radio, {{100, 100}, {300, 100}});
  line->State.KeyTime = 400000;  // 20 ms a pixel after the 10-pixel margin: x 30
  line->AddKey();
  // The keyframe gets values that the current state does not have, so the controls can show them
  // only by loading from the keyframe.
  TMySign_LAYER& key = *line->Keys[0];
  key.LineColor = 0x00FF00;
  key.LineWidth = 7;
  key.Arrow = true;
  key.ArrowSize = 15;
  // The keyframe was added behind the editor's back, so the timeline is painted by hand before its
  // mark is hovered.
  editor->TimeLinePaint();
  editor->TimeLineMouseMove({30, 46});
  ASSERT_TRUE(editor->TimelineShowsHand());
  editor->TimeLineMouseDown(Qt::LeftButton, false, {30, 46});
  editor->TimeLineMouseUp();
  EXPECT_EQ(line->State.SelectedKey, 0);
  EXPECT_EQ(editor->DRAW_COLOR->Colour(), 0x00FF00);
  EXPECT_EQ(editor->LINE_WIDTH->value(), 7);
  EXPECT_TRUE(editor->line_arrow->isChecked());
  EXPECT_EQ(editor->line_arrow_size->value(), 15);
  EXPECT_FALSE(editor->line_fill->isEnabled());
  EXPECT_EQ(line->State.LineWidth, 2) << "loading writes nothing back";
  EXPECT_FALSE(line->State.Arrow);
  editor->SEC_buttonClick();
}

TEST_F(ShapeEditorTest, DraggingOnASecondKeyframeAnimatesTheShape) {
  if (editor->Scale() == editors::TimelineScale::Minutes) editor->Min_BUTTONClick();
  auto timeline = [&](int x) {
    editor->TimeLineMouseMove({x, 30});
    editor->TimeLineMouseDown(Qt::LeftButton, false, {x, 30});
    editor->TimeLineMouseUp();
  };
  editor->R_FILL->setChecked(true);
  nextColour = 0xFF0000;
  editor->SwatchMouseUp(editor->R_FILLCOLOR, Qt::LeftButton);
  TSignLayer* rect = Draw(editor->R_RADIO, {{100, 100}, {200, 200}});
  editor->ADD_KEYClick();  // at 0 s
  timeline(35);            // 0.5 s
  editor->ADD_KEYClick();
  ASSERT_EQ(rect->Keys.size(), 2u);
  ASSERT_EQ(rect->State.SelectedKey, 1);

  Mouse(QEvent::MouseMove, Control(150, 100), Qt::NoButton);
  Mouse(QEvent::MouseButtonPress, Control(150, 100), Qt::LeftButton);
  Mouse(QEvent::MouseMove, Control(350, 100), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Control(350, 100), Qt::LeftButton);
  // Measured from the keyframe instead of assumed to be 200, since scaling may make the drag a
  // pixel longer or shorter. The sample points below build on the measured value.
  const int moved = rect->Keys[1]->Points[0].X / 65536 - 100;
  EXPECT_NEAR(moved, 200, 1);
  EXPECT_EQ(rect->Keys[0]->Points[0], Px(100, 100)) << "the first keyframe stays";

  auto blue = [](QPoint p) { return qBlue(Session().PreviewFrame.pixel(p)) > 215 && qRed(Session().PreviewFrame.pixel(p)) < 40; };
  EXPECT_TRUE(blue({150 + moved, 150}));
  EXPECT_FALSE(blue({150, 150}));
  timeline(22);  // 0.24 s: about half way
  // For a move of 200 this is 100 + 200 * 24 / 50 = 196, so the square covers columns 196 to 296.
  // The samples are 50 inside its left edge, 10 before it and 10 past the right one.
  const int half = 100 + moved * 24 / 50;
  EXPECT_TRUE(blue({half + 50, 150}));
  EXPECT_FALSE(blue({half - 10, 150}));
  EXPECT_FALSE(blue({half + 110, 150}));
  editor->SEC_buttonClick();
}

// With the cursor between two keyframes and none selected, what the user
// does to the whole shape stays: the preview keeps drawing it and Add
// stores it, the line's points unturned as keyframes hold them.
TEST_F(ShapeEditorTest, AnEditBetweenKeyframesIsKeptUntilAddStoresIt) {
  struct EditCase {
    const char* how;
    int laterTurn;  // of the keyframe at 0.5 s
    std::function<void()> edit;
    int dy;
    int32_t opacity;
    std::optional<int64_t> rotation;  // none: as the keyframes turn it there
    QPoint shows;                     // a pixel the edited line covers
    std::optional<QPoint> clear;      // one the unedited line covered
  };
  // `shows` and `clear` follow from the edit. A drag of 80 rows takes the line from (248, 100) to
  // (248, 180). Turned to 270 degrees, the 200 pixel line stands upright below its corner (148,
  // 100), so (148, 250) is covered and the former middle (248, 100) is not. Opacity leaves the
  // line where it is, so no pixel has to clear.
  const EditCase cases[] = {
      {"dragged in the preview", 0, [this] { DragShape({248, 100}, {248, 180}); }, RowsMoved(100, 180), 255, 0,
       {248, 180}, QPoint(248, 100)},
      // Turned about 43 degrees there, counterclockwise.
      {"dragged, the keyframes turned", 90, [this] { DragShape({178, 72}, {178, 152}); }, RowsMoved(72, 152), 255,
       std::nullopt, {192, 139}, QPoint(192, 59)},
      {"opacity knob", 0, [this] { DragKnob(editor->Opacity_JD, -80); }, 0, editors::OpacityAtKnob(631), 0,
       {248, 100}, std::nullopt},
      {"rotation knob", 0, [this] { DragKnob(editor->Rotate_JD, 120); }, 0, 255, 270, {148, 250}, QPoint(248, 100)},
  };
  for (const EditCase& c : cases) {
    gfx::TArrayOfFixedPoint unturned;
    TSignLayer* line = LineBetweenKeyframes(c.laterTurn, unturned);
    ASSERT_EQ(line->Keys.size(), 2u) << c.how;
    ASSERT_EQ(line->State.SelectedKey, -1) << c.how;
    ASSERT_NEAR(unturned[0].X / 65536.0, 148, 1) << c.how;
    // Read before the edit, so a case without a value of its own requires that the edit leaves the
    // interpolated angle as it is.
    const int64_t rotation = c.rotation.value_or(line->State.RotationTotal);
    // A copy, because Add will insert a keyframe before this one and move it to index 2, where it
    // is compared again.
    const TMySign_LAYER later = *line->Keys[1];
    // A deep copy, so later drawing into the session's frame cannot change the picture kept for
    // comparison.
    const QImage unedited = Session().PreviewFrame.copy();

    c.edit();
    // A refresh is the step that could work the shape out from its keyframes again and lose the
    // edit, so the checks come after it.
    editor->RefreshPreview();
    EXPECT_EQ(line->State.Opacity, c.opacity) << c.how;
    EXPECT_EQ(line->State.RotationTotal, rotation) << c.how;
    EXPECT_EQ(line->State.Points[0], Lowered(unturned, c.dy)[0]) << c.how;
    EXPECT_TRUE(Session().PreviewFrame != unedited) << c.how;
    EXPECT_TRUE(Red(c.shows)) << c.how;
    if (c.clear) {
      EXPECT_FALSE(Red(*c.clear)) << c.how;
    }
    const QImage edited = Session().PreviewFrame.copy();

    editor->ADD_KEYClick();
    ASSERT_EQ(line->Keys.size(), 3u) << c.how;
    // Keyframes are kept in time order: the new one at 0.24 s goes between 0 s and 0.5 s, at index
    // 1.
    const TMySign_LAYER& added = *line->Keys[1];
    EXPECT_EQ(added.KeyTime, editor->FrameTime()) << c.how;
    EXPECT_EQ(added.Points, Lowered(unturned, c.dy)) << c.how;
    EXPECT_EQ(added.Opacity, c.opacity) << c.how;
    EXPECT_EQ(added.RotationTotal, rotation) << c.how;
    // Storing the edit must leave both neighbours as they were, including the points, opacity and
    // angle of the later one.
    EXPECT_EQ(line->Keys[0]->Points[0], Px(100, 100)) << c.how;
    EXPECT_EQ(line->Keys[2]->Points, later.Points) << c.how;
    EXPECT_EQ(line->Keys[2]->Opacity, 255) << c.how;
    EXPECT_EQ(line->Keys[2]->RotationTotal, c.laterTurn) << c.how;
    editor->RefreshPreview();
    EXPECT_TRUE(Session().PreviewFrame == edited) << c.how << ": the stored keyframe draws as the edit did";
  }
  editor->SEC_buttonClick();
}

// Add between keyframes that turn a line stores its points unturned, as
// keyframes hold them, so that the new keyframe draws the line as shown.
TEST_F(ShapeEditorTest, AddBetweenTurningKeyframesKeepsTheLineAsShown) {
  gfx::TArrayOfFixedPoint unturned;
  TSignLayer* line = LineBetweenKeyframes(90, unturned);
  // Makes sure that the line really is turned at the cursor, by about 90 * 24 / 50 = 43 degrees;
  // without a turn, turned and unturned points would be the same and the test would prove nothing.
  ASSERT_GT(line->State.RotationTotal, 0);
  const QImage shown = Session().PreviewFrame.copy();
  editor->ADD_KEYClick();
  ASSERT_EQ(line->Keys.size(), 3u);
  EXPECT_EQ(line->Keys[1]->Points, unturned);
  EXPECT_EQ(line->Keys[1]->RotationTotal, line->State.RotationTotal);
  editor->RefreshPreview();
  // Had the turned points been stored along with the angle, the line would be turned twice and the
  // pictures would differ.
  EXPECT_TRUE(Session().PreviewFrame == shown);
  editor->SEC_buttonClick();
}

// An edit that is not stored is given up once the cursor, the selected
// layer or the opened window has changed.
TEST_F(ShapeEditorTest, AnEditBetweenKeyframesIsGivenUpWhenItNoLongerApplies) {
  const struct {
    const char* how;
    std::function<void()> leave;
  } cases[] = {
      {"the cursor moves", [this] { Timeline(28); }},
      {"another layer is selected",
       [this] {
         editor->layer_list->SetItemIndex(1);
         editor->LayerListUpdate();
         editor->layer_list->SetItemIndex(0);
         editor->LayerListUpdate();
       }},
      {"the editor is opened again", [this] { editor->FormActivate(); }},
  };
  for (const auto& c : cases) {
    // Gives the list a second row to switch to. It is drawn first, so the line made next takes row
    // 0, and it is hidden by LineBetweenKeyframes.
    Draw(editor->R_RADIO, {{400, 300}, {500, 400}});
    gfx::TArrayOfFixedPoint keyed;
    TSignLayer* line = LineBetweenKeyframes(0, keyed);
    ASSERT_EQ(Session().LayerList.at(0), line) << c.how;
    // Two kinds of edit are made, to the place and to the opacity, because both have to be given
    // up together.
    DragShape({248, 100}, {248, 180});
    DragKnob(editor->Opacity_JD, -80);
    editor->RefreshPreview();
    // Confirms that the edit was in force beforehand; otherwise the checks after leaving would
    // pass without anything having been given up.
    ASSERT_EQ(line->State.Points[0].Y, keyed[0].Y + RowsMoved(100, 180) * 65536) << c.how;

    c.leave();
    if (editor->layer_list->ItemIndex() != 0) {
      editor->layer_list->SetItemIndex(0);
      editor->LayerListUpdate();
    }
    // Returns to the very time of the edit, 0.24 s, so the line has to come out of its keyframes
    // again and not out of a remembered edit.
    Timeline(22);
    EXPECT_EQ(line->State.Points[0].Y, keyed[0].Y) << c.how;
    EXPECT_EQ(line->State.Opacity, 255) << c.how;
    EXPECT_TRUE(Red({248, 100})) << c.how;
    EXPECT_FALSE(Red({248, 180})) << c.how;
  }
  editor->SEC_buttonClick();
}

TEST_F(ShapeEditorTest, DrawingHintShowsOnceUntilTheNextRefresh) {
  // The flag lives for the whole process, so a test that ran earlier may already have used up the
  // hint.
  shape_edit::PreviewModel::HintShown() = false;
  auto* hint = editor->SIGN_DISPLAY->findChild<QWidget*>(QStringLiteral("DrawingHint"));
  ASSERT_NE(hint, nullptr);
  editor->ADD_Sign_BUTTONClick();
  Mouse(QEvent::MouseMove, Control(50, 50), Qt::NoButton);
  EXPECT_TRUE(hint->isVisible());
  Click(50, 50);
  Mouse(QEvent::MouseMove, Control(80, 80), Qt::NoButton);  // the rubber band redraws
  EXPECT_FALSE(hint->isVisible());
  // One point is too few for a line, so this shape is discarded. The add after it shows that even
  // a fresh drawing does not bring the hint back.
  Click(90, 90, Qt::RightButton);
  editor->ADD_Sign_BUTTONClick();
  Mouse(QEvent::MouseMove, Control(60, 60), Qt::NoButton);
  EXPECT_FALSE(hint->isVisible());
}

TEST_F(ShapeEditorTest, MainWindowShapeButtonOpensTheEditor) {
  editor->hide();
  ASSERT_TRUE(app_test::showAndWaitExposed(*form));
  bool shown = false;
  bool mainHidden = false;
  // The button handler returns only after the editor has closed, so the checks are queued
  // beforehand and run while it is open. The close at the end is what lets the call below return.
  QTimer::singleShot(0, editor.get(), [&] {
    shown = editor->isVisible();
    mainHidden = !form->isVisible();
    editor->close();
  });
  form->ADD_SIGN_BUTTONClick();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(mainHidden);
  EXPECT_TRUE(form->isVisible());
}

// Made without a decoder, an editor cannot show the clip: it reports the
// file as not opening, as for a clip that does not open, instead of reading
// through the missing decoder.
TEST(ShapeEditorWithoutDecoder, ActivationReportsTheFileAsNotOpening) {
  TList_item item;
  item.FullPath = QStringLiteral("/nonexistent/clip.mp4");
  item.Duration = 1000000;
  Session().FileList.push_back(item);
  Session().SelectedFileIndex = 0;
  {
    // The inner scope destroys the editor before the session it reads from is reset.
    TADD_SIGN_FORM editor(nullptr);
    editor.FormActivate();
    // The running timer is the sign that the failure is being reported; getting here at all shows
    // that the null decoder was not used.
    EXPECT_TRUE(editor.Timer2.isActive());
  }
  editor_test::ResetSharedState();
}

}  // namespace
