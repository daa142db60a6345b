/*
 * Builds the shape editor window and passes events between its widgets, the shape layers and
 * model_, which decides what a mouse press, move or Escape means. Preview events go to model_ in
 * frame coordinates and come back as an Outcome, which Apply carries out on the layer list, mouse
 * grab, cursor and preview. Option handlers write through WriteShape into the shape of the current
 * list row, and loading a layer or keyframe fills the same controls. Session().LoadingControls
 * separates the two directions: handlers that find it set write nothing. Adding a shape locks the
 * list and grabs the mouse until an Outcome reports DrawingEnded.
 */
#include "editors/AddSignForm.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

#include "compose/Session.h"
#include "editors/EditorArt.h"
#include "layers/KeyframeRule.h"

using editors::StateValues;
using layers::RoundHalfEven;
using shape_edit::Cursor;

const WindowLook TADD_SIGN_FORM::kLook{"Shape", QSize(896, 585), WindowFrame::FixedNoIcons};

namespace {

// The two-line drawing hint over the preview, until the next refresh.
class HintOverlay : public QWidget {
 public:
  explicit HintOverlay(QWidget* parent) : QWidget(parent) {
    // The overlay covers the whole preview, so without this attribute it would take the clicks
    // that the hint asks for.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // The form keeps no pointer to the overlay. PaintHint and Apply look it up by this name, so
    // the three places must agree.
    setObjectName(QStringLiteral("DrawingHint"));
    hide();
  }

 protected:
  // drawText takes the baseline, so the ascent is added to make 160 and 180 the tops of the two
  // lines. The black copy is drawn first, one pixel right and down, and the white copy over it
  // leaves a shadow that keeps the text readable on light and dark frames.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QFont font = parentWidget()->font();
    font.setPointSize(12);
    font.setBold(true);
    p.setFont(font);
    const QString first = QStringLiteral("1: Left click to start creating a shape.");
    const QString second = QStringLiteral("2: Right click to finish.");
    const QFontMetrics fm(font);
    p.setPen(Qt::black);
    p.drawText(101, 161 + fm.ascent(), first);
    p.drawText(101, 181 + fm.ascent(), second);
    p.setPen(Qt::white);
    p.drawText(100, 160 + fm.ascent(), first);
    p.drawText(100, 180 + fm.ascent(), second);
  }
};

TColorSwatch* MakeSwatch(QWidget* parent, QRect place, TColor colour) {
  auto* swatch = new TColorSwatch(parent);
  swatch->setGeometry(place);
  swatch->SetColour(colour);
  swatch->setCursor(Qt::PointingHandCursor);
  return swatch;
}

// TColor holds red in its low byte and green in the next, so 0x0000FF is red and 0x00FFFF is red
// plus green, yellow.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kYellow = 0x00FFFF;

}  // namespace

TADD_SIGN_FORM::TADD_SIGN_FORM(media::TFFDecoder* decoder) : TEditorForm(kLook, TLayerKind::Shape, decoder) {
  // SIGN_DISPLAY, sign_x, sign_y and ZarvButton11 are second names for widgets the base form
  // already has. They must be set before CreateShapeControls, which uses them.
  SIGN_DISPLAY = Preview;
  SIGN_DISPLAY->setFocusPolicy(Qt::ClickFocus);
  sign_x = PosX;
  sign_y = PosY;
  ZarvButton11 = CloseButton;
  ChooseColour = [this](TColor start) -> std::optional<TColor> {
    const QColor c = QColorDialog::getColor(ToQColor(start), this);
    // Cancelling QColorDialog gives an invalid colour, which becomes nullopt so that SwatchMouseUp
    // can leave everything as it was.
    if (!c.isValid()) return std::nullopt;
    return FromQColor(c);
  };
  CreateShapeControls();
}

void TADD_SIGN_FORM::CreateShapeControls() {
  using editor_art::MakeLabel;
  // The position values stay hidden; only this editor's own handler writes them.
  sign_x->hide();
  sign_y->hide();
  sign_x->setValue(10);
  sign_y->setValue(50);
  // Null for signal and method cuts every connection from this box to the form, including any made
  // by the base class. It has to come before the connects below, or it would cut those too.
  disconnect(sign_x, nullptr, this, nullptr);
  disconnect(sign_y, nullptr, this, nullptr);
  connect(sign_x, &QDoubleSpinBox::valueChanged, this, &TADD_SIGN_FORM::sign_xChange);
  connect(sign_y, &QDoubleSpinBox::valueChanged, this, &TADD_SIGN_FORM::sign_xChange);

  SIGN_DISPLAY->move(1, 24);
  CreateKindControls();
  CreateOptionControls();
  CreateValuePanel();
  Label8->move(497, 416);

  ADD_Sign_BUTTON = editor_art::MakeButton(this, {647, 409, 64, 29}, "Add", ui::Glyph::Plus, ui::ButtonStyle::Primary);
  connect(ADD_Sign_BUTTON, &TZarvButton::OnClick, this, &TADD_SIGN_FORM::ADD_Sign_BUTTONClick);
  // The preview is the parent, so Qt deletes the overlay together with it.
  new HintOverlay(SIGN_DISPLAY);
  // Choosing a row of another kind leaves no shape selected.
  connect(layer_list, &TLayerListBox::SelectionChanged, this, [this] {
    // ItemShape is null when the current row holds no shape, and also when there is no current
    // row.
    if (ItemShape()) return;
    shape_edit::PreviewModel::DeselectAll();
    RefreshPreview();
  });
}

void TADD_SIGN_FORM::CreateKindControls() {
  using editor_art::MakeLabel;
  editor_art::MakePanel(this, {490, 24, 240, 110});
  MakeLabel(this, "Shape:", {497, 30});
  line_radio = new QRadioButton(QStringLiteral("Line segment"), this);
  BZ_RADIO = new QRadioButton(QStringLiteral("Curve"), this);
  R_RADIO = new QRadioButton(QStringLiteral("Rectangle"), this);
  CIR_RADIO = new QRadioButton(QStringLiteral("Circle"), this);
  const QPoint places[] = {{507, 48}, {617, 48}, {507, 70}, {617, 70}};
  QRadioButton* radios[] = {line_radio, BZ_RADIO, R_RADIO, CIR_RADIO};
  for (int i = 0; i < 4; ++i) {
    radios[i]->move(places[i]);
    radios[i]->adjustSize();
    connect(radios[i], &QRadioButton::clicked, this, &TADD_SIGN_FORM::KindRadioClick);
  }
  // The radios are connected to clicked, which setChecked does not emit. KindRadioClick therefore
  // does not run here, where the option controls it would enable or disable have not been created
  // yet. The shared parent makes the four radios exclusive.
  line_radio->setChecked(true);

  MakeLabel(this, "Line colour:", {497, 104});
  DRAW_COLOR = MakeSwatch(this, {572, 101, 22, 20}, kRed);
  connect(DRAW_COLOR, &TColorSwatch::Released, this, [this](Qt::MouseButton b) { SwatchMouseUp(DRAW_COLOR, b); });
  MakeLabel(this, "Width:", {617, 104});
  LINE_WIDTH = editor_art::MakeSpin(this, {659, 101, 60, 20}, 1, 1000, 2);
  connect(LINE_WIDTH, &QSpinBox::valueChanged, this, &TADD_SIGN_FORM::LINE_WIDTHChange);
}

// The options of each kind, between the kind panel and the opacity and
// rotation knobs (whose places are y 326 and 373).
void TADD_SIGN_FORM::CreateOptionControls() {
  using editor_art::MakeLabel;
  editor_art::MakePanel(this, {490, 137, 240, 158});
  const QColor caption = editor_art::kLime;
  MakeLabel(this, "Line segment", {497, 141}, caption);
  line_arrow = editor_art::MakeCheck(this, {507, 159}, "Arrow");
  MakeLabel(this, "Size:", {617, 161});
  line_arrow_size = editor_art::MakeSpin(this, {659, 158, 60, 20}, 1, 1000, 8);
  line_close = editor_art::MakeCheck(this, {507, 181}, "Closed");
  line_fill = editor_art::MakeCheck(this, {627, 181}, "Fill");
  line_color = MakeSwatch(this, {697, 180, 22, 20}, kYellow);

  MakeLabel(this, "Curve", {497, 205}, caption);
  curve_arrow = editor_art::MakeCheck(this, {507, 223}, "Arrow");
  MakeLabel(this, "Size:", {617, 225});
  curve_arrow_size = editor_art::MakeSpin(this, {659, 222, 60, 20}, 1, 1000, 8);

  MakeLabel(this, "Rectangle", {497, 249}, caption);
  R_FILL = editor_art::MakeCheck(this, {507, 267}, "Fill");
  R_FILLCOLOR = MakeSwatch(this, {569, 266, 22, 20}, kYellow);
  MakeLabel(this, "Circle", {617, 249}, caption);
  CIR_FILL = editor_art::MakeCheck(this, {627, 267}, "Fill");
  CIR_FILLCOLOR = MakeSwatch(this, {697, 266, 22, 20}, kYellow);

  connect(line_arrow, &QCheckBox::toggled, this, &TADD_SIGN_FORM::line_arrowClick);
  connect(line_close, &QCheckBox::toggled, this, &TADD_SIGN_FORM::line_closeClick);
  connect(line_fill, &QCheckBox::toggled, this, &TADD_SIGN_FORM::line_fillClick);
  connect(curve_arrow, &QCheckBox::toggled, this, &TADD_SIGN_FORM::curve_arrowClick);
  connect(R_FILL, &QCheckBox::toggled, this, &TADD_SIGN_FORM::R_FILLClick);
  connect(CIR_FILL, &QCheckBox::toggled, this, &TADD_SIGN_FORM::CIR_FILLClick);
  connect(line_arrow_size, &QSpinBox::valueChanged, this, [this] { ArrowSizeChange(line_arrow_size); });
  connect(curve_arrow_size, &QSpinBox::valueChanged, this, [this] { ArrowSizeChange(curve_arrow_size); });
  // One handler serves all the swatches. Each lambda captures its own swatch pointer by value,
  // since the loop variable is gone by the time a button is released.
  for (TColorSwatch* swatch : {line_color, R_FILLCOLOR, CIR_FILLCOLOR})
    connect(swatch, &TColorSwatch::Released, this, [this, swatch](Qt::MouseButton b) { SwatchMouseUp(swatch, b); });
}

void TADD_SIGN_FORM::CreateValuePanel() {
  using editor_art::MakeLabel;
  editor_art::MakePanel(this, {490, 299, 240, 105});
  MakeLabel(this, "Opacity:", {497, 307});
  Opacity_JD->move(editors::kValueKnobRight, 326);
  Label5->move(519, 325);
  AttachUnit(Label5, "%");
  MakeLabel(this, "Rotate:", {497, 354});
  MakeLabel(this, "Turns:", {640, 354});
  ROTATE_X->move(679, 352);
  Rotate_JD->move(editors::kValueKnobLeft, 373);
  Label6->move(519, 373);
  AttachUnit(Label6, "\u00b0");
}

// Collects the options of every kind, including those in disabled controls, and leaves the choice
// to Kind. Segment is the starting value, so line_radio needs no test of its own.
shape_edit::ShapeOptions TADD_SIGN_FORM::ControlOptions() const {
  shape_edit::ShapeOptions o;
  o.Kind = TShapeKind::Segment;
  if (BZ_RADIO->isChecked()) o.Kind = TShapeKind::Curve;
  if (R_RADIO->isChecked()) o.Kind = TShapeKind::Rectangle;
  if (CIR_RADIO->isChecked()) o.Kind = TShapeKind::Circle;
  o.LineColor = DRAW_COLOR->Colour();
  o.LineWidth = LINE_WIDTH->value();
  o.LineArrow = line_arrow->isChecked();
  o.LineArrowSize = line_arrow_size->value();
  o.LineClose = line_close->isChecked();
  o.LineFill = line_fill->isChecked();
  o.LineFillColor = line_color->Colour();
  o.CurveArrow = curve_arrow->isChecked();
  o.CurveArrowSize = curve_arrow_size->value();
  o.RectFill = R_FILL->isChecked();
  o.RectFillColor = R_FILLCOLOR->Colour();
  o.CircleFill = CIR_FILL->isChecked();
  o.CircleFillColor = CIR_FILLCOLOR->Colour();
  return o;
}

// ---- adding and drawing ----

void TADD_SIGN_FORM::ADD_Sign_BUTTONClick() {
  // The lock set further down disables Pause_Button, so playback has to stop before the drawing
  // starts.
  if (PLAY_Timer.isActive()) Pause_ButtonClick();
  const shape_edit::Outcome ended = model_.Add(shape_edit::NewShape(ControlOptions()));
  // Add can end a drawing that was still open and discard its shape. That row is deleted before
  // the new one goes in at 0, because the insertion moves the other rows down: a discarded row 0
  // would by then be row 1.
  if (ended.Discarded && ended.DiscardedIndex >= 0) layer_list->DeleteItem(ended.DiscardedIndex);
  layer_list->InsertItem(0);
  layer_list->show();
  layer_list->setFocus();
  layer_list->SetItemIndex(0);
  LayerListUpdate();
  TimeLinePaint();
  SetDrawingLock(true);
  // The list is locked now; keys (Esc) reach the window through the preview.
  SIGN_DISPLAY->setFocus();
  // With the grab the preview receives mouse events from outside its own area too, which is why
  // FramePoint clamps while drawing. Apply releases the grab when the drawing ends.
  SIGN_DISPLAY->grabMouse(Qt::CrossCursor);
  ShowCursor();
  RefreshPreview();
}

// Called with true when a shape is added and with false by Apply on DrawingEnded. Any new way to
// end a drawing has to pass its Outcome to Apply, or these controls stay disabled and the mouse
// stays grabbed.
void TADD_SIGN_FORM::SetDrawingLock(bool drawing) {
  // The shape being drawn stays the first layer: nothing that reorders,
  // removes or re-times layers works until the drawing ends.
  QWidget* locked[] = {layer_list, SpeedButton2, SpeedButton3, SpeedButton4, ADD_KEY,     DEL_KEY,
                       NEXT_KEY,   PRV_KEY,      TimeLine,     Play_Button,  Pause_Button, Stop_Button,
                       JD_Button,  speed_box,    Min_BUTTON,   SEC_button,   ADD_Sign_BUTTON};
  // Unlocking enables every control in the list and does not bring back an earlier disabled state.
  for (QWidget* w : locked) w->setEnabled(!drawing);
}

// Turns a position in the preview control into frame pixels by taking off the picture's offset and
// dividing by its scale. With offset (0, 20) and scale 0.5, the point (100, 70) becomes (200,
// 100). The clamp is to the control and not to the picture, so y 0 in that example still gives
// -40. Without a usable scale the result is (0, 0).
QPointF TADD_SIGN_FORM::FramePoint(QPoint pos) const {
  if (model_.DrawingInProgress()) {
    pos.setX(std::clamp(pos.x(), 0, SIGN_DISPLAY->width() - 1));
    pos.setY(std::clamp(pos.y(), 0, SIGN_DISPLAY->height() - 1));
  }
  const double scale = SIGN_DISPLAY->Scale();
  if (scale <= 0) return {};
  return (QPointF(pos) - SIGN_DISPLAY->Offset()) / scale;
}

// Carries out an Outcome in a fixed order: first the end of the drawing, then position, list and
// picture. One Outcome may ask for several of these at once.
void TADD_SIGN_FORM::Apply(const shape_edit::Outcome& out) {
  if (out.DrawingEnded) {
    SIGN_DISPLAY->releaseMouse();
    // Unlocking comes before the list is touched, because a disabled widget cannot take the focus
    // that layer_list is given below.
    SetDrawingLock(false);
  }
  if (out.FocusPreview) SIGN_DISPLAY->setFocus();
  if (out.PositionChanged) {
    if (TSignLayer* shape = model_.SelectedShape()) {
      // Without the flag, setting sign_x would run sign_xChange at once, and that stores both
      // boxes. The old value of sign_y would overwrite State.Y before the next line reads it.
      Session().LoadingControls = true;
      sign_x->setValue(shape->State.X);
      sign_y->setValue(shape->State.Y);
      Session().LoadingControls = false;
      HoldEdit(shape);
    }
  }
  // A discarded shape takes precedence over SelectionChanged, since removing its row already
  // settles the selection: row 0 if any layer is left, otherwise -1 for none.
  if (out.Discarded) {
    if (out.DiscardedIndex >= 0) layer_list->DeleteItem(out.DiscardedIndex);
    if (layer_list->Count() > 0) {
      layer_list->setFocus();
      layer_list->SetItemIndex(0);
      LayerListUpdate();
    } else {
      layer_list->SetItemIndex(-1);
    }
    TimeLinePaint();
  } else if (out.SelectionChanged) {
    layer_list->SetItemIndex(Session().SelectedLayerIndex);
    LayerListUpdate();
  }
  if (out.Refresh) {
    // The hint goes away with the first refresh an Outcome asks for. RefreshPreview called from
    // elsewhere, such as an option handler, does not hide it.
    if (auto* hint = SIGN_DISPLAY->findChild<QWidget*>(QStringLiteral("DrawingHint"))) hint->hide();
    RefreshPreview();
  }
  ShowCursor();
}

void TADD_SIGN_FORM::ShowCursor() {
  switch (model_.PreviewCursor()) {
    case Cursor::Cross: SIGN_DISPLAY->setCursor(Qt::CrossCursor); break;
    case Cursor::Move: SIGN_DISPLAY->setCursor(Qt::SizeAllCursor); break;
    case Cursor::Hand: SIGN_DISPLAY->setCursor(Qt::PointingHandCursor); break;
    case Cursor::Default: SIGN_DISPLAY->setCursor(Qt::ArrowCursor); break;
  }
}

void TADD_SIGN_FORM::PreviewMouseDown(Qt::MouseButton button, QPoint pos) {
  const shape_edit::Button b = button == Qt::LeftButton    ? shape_edit::Button::Left
                               : button == Qt::RightButton ? shape_edit::Button::Right
                                                           : shape_edit::Button::Other;
  // Frame size and freeze setting are handed over ahead of each press and move, so that model_
  // judges the point by the values in force at that moment.
  model_.SetFrameSize(Session().PreviewFrame.width(), Session().PreviewFrame.height());
  model_.SetFreezeOthers(FreezeOthers());
  Apply(model_.Press(b, FramePoint(pos)));
}

void TADD_SIGN_FORM::PreviewMouseMove(bool shift, QPoint pos) {
  // The hint is shown before the move is handled, so a refresh asked for by this same move hides
  // it again.
  if (model_.HintDue(layer_list->ItemIndex() >= 0)) PaintHint();
  model_.SetFrameSize(Session().PreviewFrame.width(), Session().PreviewFrame.height());
  model_.SetFreezeOthers(FreezeOthers());
  Apply(model_.Move(shift, FramePoint(pos)));
}

void TADD_SIGN_FORM::PreviewMouseUp() { Apply(model_.Release()); }

void TADD_SIGN_FORM::PaintHint() {
  if (auto* hint = SIGN_DISPLAY->findChild<QWidget*>(QStringLiteral("DrawingHint"))) {
    // No layout manages the overlay, so it is fitted to the preview each time it is shown. raise()
    // puts it above any sibling widgets.
    hint->setGeometry(SIGN_DISPLAY->rect());
    hint->show();
    hint->raise();
  }
}

void TADD_SIGN_FORM::FormKeyPress(QChar key) {
  // 27 is the character code of Escape. Other keys are ignored here.
  if (key.unicode() == 27) Apply(model_.Escape());
}

void TADD_SIGN_FORM::keyPressEvent(QKeyEvent* event) {
  // While a drawing is open, Escape belongs to model_. The return keeps the key from the base
  // form, so one press does not act on both. With no drawing open it goes to the base form as
  // usual.
  if (event->key() == Qt::Key_Escape && model_.DrawingInProgress()) {
    FormKeyPress(QChar(27));
    return;
  }
  TEditorForm::keyPressEvent(event);
}

// Ends an open drawing through Apply, so the mouse grab and the lock go with it. It does nothing
// when no drawing is open, so several exit paths may call it in a row.
void TADD_SIGN_FORM::EndDrawingOnLeave() {
  if (!model_.DrawingInProgress()) return;
  Apply(model_.EndDrawing());
}

void TADD_SIGN_FORM::changeEvent(QEvent* event) {
  TEditorForm::changeEvent(event);
  // ActivationChange arrives both when the window gains and when it loses activation, hence the
  // second test. Ending the drawing here keeps the mouse from staying grabbed while another window
  // is in use.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) EndDrawingOnLeave();
}

void TADD_SIGN_FORM::closeEvent(QCloseEvent* event) {
  EndDrawingOnLeave();
  shape_edit::PreviewModel::DeselectAll();
  TEditorForm::closeEvent(event);
}

// A dialog can be dismissed through reject without a close event, so the clean-up of closeEvent is
// repeated here. It must run before the base call, while the form is still in use.
void TADD_SIGN_FORM::reject() {
  EndDrawingOnLeave();
  shape_edit::PreviewModel::DeselectAll();
  TEditorForm::reject();
}

// ---- options ----

void TADD_SIGN_FORM::SetOptionsFor(TShapeKind kind) {
  // Enables the options of one kind and disables those of the other three. It looks at the kind
  // alone. For a segment the finer rule between arrow and closed is applied afterwards by
  // line_arrowClick and line_closeClick.
  QWidget* line[] = {line_arrow, line_arrow_size, line_close, line_fill, line_color};
  for (QWidget* w : line) w->setEnabled(kind == TShapeKind::Segment);
  curve_arrow->setEnabled(kind == TShapeKind::Curve);
  curve_arrow_size->setEnabled(kind == TShapeKind::Curve);
  R_FILL->setEnabled(kind == TShapeKind::Rectangle);
  R_FILLCOLOR->setEnabled(kind == TShapeKind::Rectangle);
  CIR_FILL->setEnabled(kind == TShapeKind::Circle);
  CIR_FILLCOLOR->setEnabled(kind == TShapeKind::Circle);
}

// Changes which options are enabled and leaves the selected shape's kind alone. The chosen kind
// takes effect through ControlOptions when the next shape is added.
void TADD_SIGN_FORM::KindRadioClick() {
  if (line_radio->isChecked()) SetOptionsFor(TShapeKind::Segment);
  else if (BZ_RADIO->isChecked()) SetOptionsFor(TShapeKind::Curve);
  else if (R_RADIO->isChecked()) SetOptionsFor(TShapeKind::Rectangle);
  else if (CIR_RADIO->isChecked()) SetOptionsFor(TShapeKind::Circle);
}

TSignLayer* TADD_SIGN_FORM::ItemShape() const { return dynamic_cast<TSignLayer*>(ItemLayerOfKind()); }

// Common path of the option handlers: write changes the state of the shape in the current list
// row, then the preview is redrawn. Nothing happens while controls are being loaded or when the
// row holds no shape. In the latter case the control still counts for the next shape, through
// ControlOptions.
template <typename Write>
void TADD_SIGN_FORM::WriteShape(Write&& write) {
  if (Session().LoadingControls) return;
  TSignLayer* shape = ItemShape();
  if (!shape) return;
  write(shape->State);
  RefreshPreview();
}

void TADD_SIGN_FORM::LINE_WIDTHChange() {
  WriteShape([this](TMySign_LAYER& s) { s.LineWidth = LINE_WIDTH->value(); });
}

void TADD_SIGN_FORM::ArrowSizeChange(QSpinBox* edit) {
  WriteShape([edit](TMySign_LAYER& s) { s.ArrowSize = edit->value(); });
}

void TADD_SIGN_FORM::line_arrowClick() {
  if (line_arrow->isChecked()) {
    // Arrow and closed exclude each other. Unticking line_close runs line_closeClick at once,
    // which stores Closed as false, and only then is Arrow written below. That nested call finds
    // its box unticked, so it does not come back here and the two cannot loop.
    line_close->setChecked(false);
    line_arrow_size->setEnabled(true);
    line_fill->setEnabled(false);
    line_color->setEnabled(false);
  }
  WriteShape([this](TMySign_LAYER& s) { s.Arrow = line_arrow->isChecked(); });
}

void TADD_SIGN_FORM::line_closeClick() {
  if (line_close->isChecked()) {
    // The mirror of line_arrowClick: the nested call stores Arrow as false before Closed is
    // written. Fill becomes available here because it goes with a closed line.
    line_arrow->setChecked(false);
    line_arrow_size->setEnabled(false);
    line_fill->setEnabled(true);
    line_color->setEnabled(true);
  }
  WriteShape([this](TMySign_LAYER& s) { s.Closed = line_close->isChecked(); });
}

void TADD_SIGN_FORM::line_fillClick() {
  WriteShape([this](TMySign_LAYER& s) { s.Fill = line_fill->isChecked(); });
}

void TADD_SIGN_FORM::curve_arrowClick() {
  WriteShape([this](TMySign_LAYER& s) { s.Arrow = curve_arrow->isChecked(); });
}

void TADD_SIGN_FORM::R_FILLClick() {
  WriteShape([this](TMySign_LAYER& s) { s.Fill = R_FILL->isChecked(); });
}

void TADD_SIGN_FORM::CIR_FILLClick() {
  WriteShape([this](TMySign_LAYER& s) { s.Fill = CIR_FILL->isChecked(); });
}

void TADD_SIGN_FORM::SwatchMouseUp(TColorSwatch* swatch, Qt::MouseButton button) {
  // An empty ChooseColour would throw when called, so it is tested along with the button and the
  // swatch's enabled state.
  if (button == Qt::RightButton || !swatch->isEnabled() || !ChooseColour) return;
  // The dialog opens on the colour last picked in any swatch, not on the colour this swatch shows.
  const std::optional<TColor> chosen = ChooseColour(lastChosen_);
  if (!chosen) return;
  lastChosen_ = *chosen;
  swatch->SetColour(*chosen);
  // DRAW_COLOR sets the outline. The other three swatches share the one FillColor field, as a
  // shape has a single kind and so a single fill.
  if (swatch == DRAW_COLOR)
    WriteShape([c = *chosen](TMySign_LAYER& s) { s.LineColor = c; });
  else
    WriteShape([c = *chosen](TMySign_LAYER& s) { s.FillColor = c; });
}

// Serves both position boxes and always stores the pair. It takes the shape from model_, the same
// source Apply uses to fill the boxes, and not from the list row as WriteShape does.
void TADD_SIGN_FORM::sign_xChange() {
  if (Session().LoadingControls) return;
  TSignLayer* shape = model_.SelectedShape();
  if (!shape) return;
  shape->State.X = sign_x->value();
  shape->State.Y = sign_y->value();
  RefreshPreview();
}

// ---- loading a shape ----

void TADD_SIGN_FORM::LoadShapeOptions(TShapeKind kind, const TMySign_LAYER& s) {
  DRAW_COLOR->SetColour(s.LineColor);
  LINE_WIDTH->setValue(s.LineWidth);
  QRadioButton* radios[] = {line_radio, BZ_RADIO, R_RADIO, CIR_RADIO};
  const int32_t radio = KindNumber(kind);
  // The kind number indexes radios, so the order of that array must follow the numbering. A number
  // outside 0 to 3 stops here, with line colour and width already loaded.
  if (radio < 0 || radio > 3) return;
  radios[radio]->setChecked(true);
  // setChecked on a radio does not emit clicked, so the enabled states have to be set directly.
  SetOptionsFor(kind);
  switch (kind) {
    case TShapeKind::Segment:
      line_arrow->setChecked(s.Arrow);
      line_arrow_size->setValue(s.ArrowSize);
      line_close->setChecked(s.Closed);
      line_fill->setChecked(s.Fill);
      line_color->SetColour(s.FillColor);
      // toggled is emitted only on a change. If the box was already ticked, nothing has yet
      // disabled the options that SetOptionsFor just enabled, so the handlers are called directly.
      // Should a state have both Arrow and Closed set, ticking line_close has unticked line_arrow
      // and closed wins.
      if (line_arrow->isChecked()) line_arrowClick();
      if (line_close->isChecked()) line_closeClick();
      break;
    case TShapeKind::Curve:
      curve_arrow->setChecked(s.Arrow);
      curve_arrow_size->setValue(s.ArrowSize);
      break;
    case TShapeKind::Rectangle:
      R_FILL->setChecked(s.Fill);
      R_FILLCOLOR->SetColour(s.FillColor);
      break;
    default:
      CIR_FILL->setChecked(s.Fill);
      CIR_FILLCOLOR->SetColour(s.FillColor);
      break;
  }
}

void TADD_SIGN_FORM::LoadLayerControls(TLayer* layer) {
  auto* shape = dynamic_cast<TSignLayer*>(layer);
  if (!shape) return;
  shape_edit::PreviewModel::DeselectAll();
  // A shape still being drawn is not marked selected. Other shapes are, with -1 meaning that none
  // of their points is.
  shape->Selected = !shape->Drawing;
  shape->SelectedPoint = -1;
  LoadCommonValues(StateValues(shape));
  LoadShapeOptions(shape->ShapeKind, shape->State);
}

void TADD_SIGN_FORM::LoadKeyframeControls(TLayer* layer, int key) {
  TEditorForm::LoadKeyframeControls(layer, key);
  auto* shape = dynamic_cast<TSignLayer*>(layer);
  // The base call accepts a key that this form cannot load, so the index is checked before Keys is
  // read. The size is cast to int to keep the comparison signed.
  if (!shape || key < 0 || key >= static_cast<int>(shape->Keys.size())) return;
  LoadShapeOptions(shape->ShapeKind, *shape->Keys[key]);
}
