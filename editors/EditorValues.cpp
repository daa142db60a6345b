// The value knobs, turns, position edits and presets, and the preview's
// pick and drag of layers.
#include <cmath>

#include "compose/Session.h"
#include "editors/EditorArt.h"
#include "editors/EditorForm.h"
#include "editors/KnobTrack.h"
#include "layers/KeyframeRule.h"

using namespace editors;
using layers::RoundHalfEven;

namespace {

QDoubleSpinBox* MakePositionEdit(QWidget* parent, QPoint at) {
  auto* edit = new QDoubleSpinBox(parent);
  // A position is a percentage of the frame and may lie outside it. The default range of the spin
  // box, 0 to 99.99, would clamp such values.
  edit->setRange(-1e9, 1e9);
  edit->setDecimals(2);
  edit->setGeometry(at.x(), at.y(), 80, 22);
  return edit;
}

}  // namespace

void TEditorForm::CreateValueControls() {
  Opacity_JD = editor_art::MakeKnob(this, {kValueKnobRight, 155, 13, 13});
  Label5 = editor_art::MakeLabel(this, "100", {519, 154});
  Rotate_JD = editor_art::MakeKnob(this, {kValueKnobLeft, 190, 13, 13});
  Label6 = editor_art::MakeLabel(this, "100", {519, 190});
  new TKnobTrack(this, Opacity_JD, kValueKnobLeft, kValueKnobRight);
  new TKnobTrack(this, Rotate_JD, kValueKnobLeft, kValueKnobRight);
  ROTATE_X = new QSpinBox(this);
  ROTATE_X->setRange(1, 10000);
  // Set before the signal is connected, as are the position defaults below, so building the window
  // does not run the change handlers.
  ROTATE_X->setValue(1);
  ROTATE_X->setGeometry(679, 169, 48, 20);
  connect(ROTATE_X, &QSpinBox::valueChanged, this, &TEditorForm::ROTATE_XChange);
  ConnectKnob(Opacity_JD);
  ConnectKnob(Rotate_JD);

  PosX = MakePositionEdit(this, {559, 262});
  PosY = MakePositionEdit(this, {559, 286});
  PosX->setValue(10);
  PosY->setValue(50);
  connect(PosX, &QDoubleSpinBox::valueChanged, this, &TEditorForm::PositionChange);
  connect(PosY, &QDoubleSpinBox::valueChanged, this, &TEditorForm::PositionChange);
}

// Turns a value label into a right-aligned field 22 px wide with its unit directly after it. A
// label at x = 519 moves to 517 and its unit starts at 539.
void TEditorForm::AttachUnit(QLabel* value, const char* unit) {
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  value->setGeometry(value->x() - 2, value->y(), 22, value->height());
  editor_art::MakeLabel(this, unit, {value->x() + value->width(), value->y()});
}

void TEditorForm::CreateTileKnob(QPoint at, QPoint labelAt) {
  TITLE_JD = editor_art::MakeKnob(this, {at.x(), at.y(), 13, 13});
  Label9 = editor_art::MakeLabel(this, "100", labelAt);
  new TKnobTrack(this, TITLE_JD, kTileKnobLeft, kValueKnobRight);
  ConnectKnob(TITLE_JD);
}

// Numbers the nine buttons row by row from 1, so row 2, column 0 is number 7. PresetClick undoes
// this arithmetic, so both must change together.
void TEditorForm::CreatePresets(const int xs[3], const int ys[3]) {
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const int number = row * 3 + column + 1;
      TZarvButton* b = editor_art::MakeButton(this, {xs[column], ys[row], 14, 14}, "");
      b->setToolTip(QStringLiteral("Position %1").arg(number));
      connect(b, &TZarvButton::OnClick, this, [this, number] { PresetClick(number); });
      Presets.push_back(b);
    }
  }
}

// Positions are passed on in screen coordinates. The knob moves during the drag, so positions
// relative to it would shift along with it.
void TEditorForm::ConnectKnob(TZarvButton* knob) {
  connect(knob, &TZarvButton::OnMouseDown, this,
          [this](TZarvButton* b, Qt::MouseButton, QPoint p) { KnobMouseDown(b, b->mapToGlobal(p)); });
  connect(knob, &TZarvButton::OnMouseMove, this,
          [this](TZarvButton* b, QPoint p) { KnobMouseMove(b, b->mapToGlobal(p)); });
  connect(knob, &TZarvButton::OnMouseUp, this, [this](TZarvButton*, Qt::MouseButton, QPoint) { KnobMouseUp(); });
}

// Remembers which knob was pressed, so that KnobMouseMove ignores moves reported by another one.
void TEditorForm::KnobMouseDown(TZarvButton* knob, QPoint screen) {
  Session().MouseDragging = true;
  dragging_ = true;
  draggedKnob_ = knob;
  Session().DragCursorPos = screen;
}

void TEditorForm::KnobMouseUp() {
  Session().MouseDragging = false;
  dragging_ = false;
  draggedKnob_ = nullptr;
}

// Moves the knob by the pointer's travel, reads the value back from where the knob really stands,
// and writes it to the layer's state and to the selected key if there is one. With no valid key
// (-1) only the state changes.
void TEditorForm::KnobMouseMove(TZarvButton* knob, QPoint screen) {
  if (!Session().MouseDragging || knob != draggedKnob_ || layer_list->Count() < 1) return;
  const bool tile = knob == TITLE_JD;
  const int left = tile ? kTileKnobLeft : kValueKnobLeft;
  // A knob at 500 with the pointer going from 800 to 807 asks for 507. A place that is not allowed
  // is dropped and not clamped.
  const int v = screen.x() + knob->x() - Session().DragCursorPos.x();
  if (KnobMayMoveTo(v, left, kValueKnobRight)) SetKnobX(knob, v);
  // Updated even when the step was refused, so the knob follows again as soon as the pointer turns
  // back.
  Session().DragCursorPos.setX(screen.x());
  TLayer* layer = ItemLayerOfKind();
  if (!layer) return;
  const int key = ValidSelectedKey(layer);
  const int x = knob->x();
  if (knob == Opacity_JD) {
    const int32_t opacity = OpacityAtKnob(x);
    SetStateOpacity(layer, opacity);
    if (key >= 0) SetKeyOpacity(layer, key, opacity);
    HoldEdit(layer);
    Label5->setText(QString::number(OpacityPercent(opacity)));
  } else if (knob == Rotate_JD) {
    const int32_t angle = RotationAngleAtKnob(x);
    // The knob gives the angle within a turn and ROTATE_X the turns. Both make up the total, while
    // the label shows only the angle.
    const int64_t total = RotationTotalAtKnob(x, ROTATE_X->value());
    SetStateRotation(layer, total, angle);
    if (key >= 0) SetKeyRotation(layer, key, total, angle);
    HoldEdit(layer);
    Label6->setText(QString::number(angle));
  } else if (tile) {
    const int32_t gap = TileGapAtKnob(x);
    WriteTileGap(layer, gap);
    Label9->setText(QString::number(gap));
  }
  RefreshPreview();
}

// Only the number of turns has changed, so the angle is read again from the knob where it stands.
void TEditorForm::ROTATE_XChange() {
  if (Session().LoadingControls) return;
  TLayer* layer = ItemLayerOfKind();
  if (!layer) return;
  const int x = Rotate_JD->x();
  const int32_t angle = RotationAngleAtKnob(x);
  const int64_t total = RotationTotalAtKnob(x, ROTATE_X->value());
  SetStateRotation(layer, total, angle);
  Label6->setText(QString::number(angle));
  const int key = ValidSelectedKey(layer);
  if (key >= 0) SetKeyRotation(layer, key, total, angle);
  HoldEdit(layer);
  RefreshPreview();
}

// Callers set LoadingControls first. Otherwise a changed PosX would run PositionChange while PosY
// still shows the old value, and that mixed position would be written to the layer.
void TEditorForm::LoadCommonValues(const TCommonValues& v) {
  PosX->setValue(v.X);
  PosY->setValue(v.Y);
  SetKnobX(Opacity_JD, KnobAtOpacity(v.Opacity));
  Label5->setText(QString::number(OpacityPercent(v.Opacity)));
  SetKnobX(Rotate_JD, KnobAtRotationAngle(v.RotationAngle));
  Label6->setText(QString::number(v.RotationAngle));
  ROTATE_X->setValue(TurnsOf(v.RotationTotal, v.RotationAngle));
}

void TEditorForm::LoadKeyframeControls(TLayer* layer, int key) { LoadCommonValues(KeyValues(layer, key)); }

// Serves both edits and reads both, so either change writes a complete position to the state and
// the selected key.
void TEditorForm::PositionChange() {
  if (Session().LoadingControls) return;
  TLayer* layer = SelectedLayerOfKind();
  if (!layer) return;
  SetStatePosition(layer, PosX->value(), PosY->value());
  const int key = ValidSelectedKey(layer);
  if (key >= 0) SetKeyPosition(layer, key, PosX->value(), PosY->value());
  HoldEdit(layer);
  RefreshPreview();
}

// Number 6 gives column 2, row 1. The layer is not written here: setting the edits fires
// PositionChange, which does it, so LoadingControls must be off. An edit that already holds the
// value fires nothing.
void TEditorForm::PresetClick(int number) {
  if (Session().LoadingControls || number < 1 || number > 9) return;
  TLayer* layer = SelectedLayerOfKind();
  if (!layer) return;
  const QPointF p = PresetPosition(layer, (number - 1) % 3, (number - 1) / 3);
  PosX->setValue(p.x());
  PosY->setValue(p.y());
  RefreshPreview();
}

// Tells whether the pointer may pick layer i: it must be visible, of this editor's kind and not
// tiled. While the others are frozen only the selected layer qualifies. An index out of range
// gives false.
bool TEditorForm::Pickable(int i) const {
  if (i < 0 || i >= static_cast<int>(Session().LayerList.size())) return false;
  TLayer* layer = Session().LayerList[i];
  return layer->LayerKind == kind_ && layer->Visible && !StateTiled(layer) &&
         (!FreezeOthers() || i == Session().SelectedLayerIndex);
}

namespace {

// The point must be in frame pixels, as ToFramePixel returns it.
bool Hit(TLayer* layer, QPoint p) {
  const TRect r = StateHitRect(layer);
  return PointInRectF(p.x(), p.y(), r.Left, r.Top, r.Right, r.Bottom);
}

}  // namespace

void TEditorForm::PreviewMouseDown(Qt::MouseButton, QPoint pos) {
  Session().MouseDragging = true;
  dragging_ = true;
  const QPoint p = Preview->ToFramePixel(pos);
  // The lowest index wins where layers overlap. A press that hits none keeps the current
  // selection.
  for (int i = 0; i < static_cast<int>(Session().LayerList.size()); ++i) {
    if (!Pickable(i) || !Hit(Session().LayerList[i], p)) continue;
    Session().SelectedLayerIndex = i;
    layer_list->SetItemIndex(i);
    LayerListUpdate();
    break;
  }
  // Kept in frame pixels, as PreviewMouseMove expects; the knobs store screen pixels in the same
  // field.
  Session().DragCursorPos = p;
}

// Without a drag this sets the move cursor over a layer that can be picked. During a drag it needs
// that cursor, a layer and a preview frame, and moves the layer by the pointer's travel since the
// last step.
void TEditorForm::PreviewMouseMove(bool shift, QPoint pos) {
  const QPoint p = Preview->ToFramePixel(pos);
  if (!Session().MouseDragging) {
    for (int i = 0; i < static_cast<int>(Session().LayerList.size()); ++i) {
      if (!Pickable(i)) continue;
      if (Hit(Session().LayerList[i], p)) {
        previewMoveCursor_ = true;
        Preview->setCursor(Qt::SizeAllCursor);
        return;
      }
      previewMoveCursor_ = false;
      Preview->setCursor(Qt::ArrowCursor);
    }
    return;
  }
  TLayer* layer = SelectedLayerOfKind();
  if (!dragging_ || !layer || !previewMoveCursor_ || Session().PreviewFrame.isNull()) return;
  const double Wf = Session().PreviewFrame.width();
  const double Hf = Session().PreviewFrame.height();
  TCommonValues v = StateValues(layer);
  // The position goes from percent to whole pixels, gains the travel and goes back. With a frame
  // 640 wide, X = 10 is pixel 64; 16 px to the right makes 80, which is 12.5.
  const double x0 = RoundHalfEven(v.X / 100 * Wf);
  const double y0 = RoundHalfEven(v.Y / 100 * Hf);
  const double newX = (p.x() + x0 - Session().DragCursorPos.x()) / Wf * 100;
  const double newY = (p.y() + y0 - Session().DragCursorPos.y()) / Hf * 100;
  if (shift) {
    // The first move with shift fixes the origin, which stays until the button is released.
    if (!Session().ShiftLockActive) {
      Session().ShiftLockOrigin = p;
      Session().ShiftLockActive = true;
    }
    // Only the axis with the greater distance from the origin moves. On a tie, as on the first
    // move, it is Y.
    if (std::abs(p.y() - Session().ShiftLockOrigin.y()) < std::abs(p.x() - Session().ShiftLockOrigin.x()))
      v.X = newX;
    else
      v.Y = newY;
  } else {
    v.X = newX;
    v.Y = newY;
  }
  SetStatePosition(layer, v.X, v.Y);
  // The edits round to two decimals. Without the flag PositionChange would write those rounded
  // values over the exact ones just stored.
  Session().LoadingControls = true;
  PosX->setValue(v.X);
  PosY->setValue(v.Y);
  Session().LoadingControls = false;
  Session().DragCursorPos = p;
  const int key = ValidSelectedKey(layer);
  if (key >= 0) SetKeyPosition(layer, key, v.X, v.Y);
  HoldEdit(layer);
  RefreshPreview();
}

void TEditorForm::PreviewMouseUp() {
  Session().MouseDragging = false;
  dragging_ = false;
  // The next shift drag then takes a new origin.
  Session().ShiftLockActive = false;
}
