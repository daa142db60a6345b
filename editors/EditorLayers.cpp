// The layer list, its rows, the eye toggle, deleting and reordering layers
// and "Freeze others".
#include <QPainter>

#include "compose/Session.h"
#include "editors/EditorArt.h"
#include "editors/EditorForm.h"
#include "editors/LayerIcons.h"

using namespace editors;

// Builds the layer panel: the list, the two freeze buttons and the delete and order buttons. The
// list box gets its row painting and highlighting from the two callbacks set here, which read the
// session's layers at each call, so row i of the box must stand for LayerList[i] whenever it
// paints.
void TEditorForm::CreateLayerControls() {
  editor_art::MakePanel(this, {740, 24, 152, 415});
  layer_list = new TLayerListBox(this);
  layer_list->setGeometry(744, 54, 144, 351);
  layer_list->hide();
  layer_list->DrawItem = [this](QPainter& p, int i, const QRect& r, bool selected) { PaintLayerRow(p, i, r, selected); };
  // A row is highlighted only if its layer is of this editor's kind. The range test comes first,
  // so an index with no layer gives false instead of reading outside the list.
  layer_list->ShowsSelected = [this](int i) {
    return i >= 0 && i < static_cast<int>(Session().LayerList.size()) && Session().LayerList[i]->LayerKind == kind_;
  };
  connect(layer_list, &TLayerListBox::SelectionChanged, this, &TEditorForm::LayerListUpdate);
  connect(layer_list, &TLayerListBox::MouseDown, this, &TEditorForm::layer_listMouseDown);
  editor_art::MakeLabel(this, "Layers", {748, 32});

  lock_1 = new TZarvButton(this);
  lock_1->SetPicture(layer_icons::LockStrip(false));
  lock_1->move(755, 413);
  lock_1->setToolTip(QStringLiteral("Freeze others"));
  // Both lock buttons sit on the same spot and one shows at a time. No flag is kept beside them:
  // FreezeOthers() reads whether lock_2 is visible.
  lock_2 = new TZarvButton(this);
  lock_2->SetPicture(layer_icons::LockStrip(true));
  lock_2->move(755, 413);
  lock_2->setToolTip(QStringLiteral("Freeze others"));
  lock_2->hide();
  connect(lock_1, &TZarvButton::OnClick, this, &TEditorForm::lock_1Click);
  connect(lock_2, &TZarvButton::OnClick, this, &TEditorForm::lock_2Click);

  SpeedButton2 = editor_art::MakeButton(this, {788, 413, 22, 22}, "", ui::Glyph::Close);
  SpeedButton3 = editor_art::MakeButton(this, {821, 413, 22, 22}, "", ui::Glyph::ArrowUp);
  SpeedButton4 = editor_art::MakeButton(this, {854, 413, 22, 22}, "", ui::Glyph::ArrowDown);
  SpeedButton2->setToolTip(QStringLiteral("Delete"));
  SpeedButton3->setToolTip(QStringLiteral("Move up"));
  SpeedButton4->setToolTip(QStringLiteral("Move down"));
  connect(SpeedButton2, &TZarvButton::OnClick, this, &TEditorForm::SpeedButton2Click);
  connect(SpeedButton3, &TZarvButton::OnClick, this, &TEditorForm::SpeedButton3Click);
  connect(SpeedButton4, &TZarvButton::OnClick, this, &TEditorForm::SpeedButton4Click);
}

// Index 0 is the top of the list, so the layers already there move down by one. The session gets
// the layer before the box gets its row, because painting the row looks the layer up in LayerList.
void TEditorForm::InsertNewLayer(TLayer* layer) {
  Session().LayerList.Insert(0, layer);
  Session().SelectedLayerIndex = 0;
  layer_list->InsertItem(0);
  layer_list->show();
  layer_list->setFocus();
  layer_list->SetItemIndex(0);
  // Reads the box's ItemIndex, so it has to follow SetItemIndex(0); it then loads the new layer's
  // values into the controls.
  LayerListUpdate();
  TimeLinePaint();
  RefreshPreview();
}

// Carries the box's selection into the session and from there into the controls. With no valid
// selection, or while the program closes, it only repaints the box: SelectedLayerIndex and the
// controls stay as they were.
void TEditorForm::LayerListUpdate() {
  const int index = layer_list->ItemIndex();
  if (Session().AppClosing || index < 0 || index >= static_cast<int>(Session().LayerList.size())) {
    layer_list->update();
    return;
  }
  // Set around the load so that code reacting to a changed control can tell a loaded value from
  // one the user entered. It has to be cleared again before the function ends.
  Session().LoadingControls = true;
  Session().SelectedLayerIndex = index;
  // Another layer's values in the controls: an edit held for the last one
  // is given up now, even if no preview is drawn before it is chosen again.
  if (Session().LayerList[index] != heldLayer_) heldLayer_ = nullptr;
  // A layer of another kind still becomes the session's selected one, but its values are not
  // loaded, as this editor's controls don't fit it.
  if (Session().LayerList[index]->LayerKind == kind_) LoadLayerControls(Session().LayerList[index]);
  Session().LoadingControls = false;
  layer_list->update();
  TimeLinePaint();
}

void TEditorForm::PaintLayerRow(QPainter& p, int index, const QRect& r, bool selected) {
  if (index < 0 || index >= static_cast<int>(Session().LayerList.size())) return;
  TLayer* layer = Session().LayerList[index];
  // QRect::right() and bottom() are the last pixel inside, so R and B are one past it: a row 144
  // wide starting at 0 gives R = 144.
  const int L = r.left(), T = r.top(), R = r.right() + 1, B = r.bottom() + 1;
  p.fillRect(r, selected ? QColor(0, 0, 255) : QColor(235, 235, 235));
  p.setBrush(Qt::white);
  p.setPen(QColor(188, 188, 188));
  p.drawRect(QRect(QPoint(L + 5, T + 5), QPoint(R - 6, B - 6)));
  p.setPen(QColor(150, 30, 0));
  p.drawRect(QRect(QPoint(L + 6, T + 6), QPoint(R - 7, B - 7)));
  p.setPen(QColor(220, 220, 220));
  p.drawLine(L + 61, T + 7, L + 61, T + 39);
  // The eye is drawn from L + 9 and the kind icon from L + 35. layer_listMouseDown takes x 9 to 34
  // as the eye, so move both together.
  p.drawImage(L + 9, T + 10, layer_icons::Icon(layer->Visible ? layer_icons::kEyeOpen : layer_icons::kEyeClosed));
  p.drawImage(L + 35, T + 10, layer_icons::Icon(KindNumber(layer->LayerKind)));
  DrawLayerRowContent(p, layer, QRect(QPoint(L, T), QPoint(R - 1, B - 1)));
}

// Chooses by the layer's actual class; a layer that is none of the three leaves the row with just
// its frame and icons.
void TEditorForm::DrawLayerRowContent(QPainter& p, TLayer* layer, const QRect& r) {
  const int L = r.left(), T = r.top(), R = r.right() + 1, B = r.bottom() + 1;
  p.setPen(Qt::black);
  if (auto* text = dynamic_cast<TTextLayer*>(layer)) {
    const QRect box(QPoint(L + 64, T + 15), QPoint(R - 12, B - 17));
    p.save();
    // The loop below draws every line, even those under the box, so the clip is what keeps a long
    // text inside its row. save and restore keep the clip from reaching later drawing.
    p.setClipRect(box);
    const QFontMetrics fm = p.fontMetrics();
    int y = box.top();
    for (const QString& line : text->Lines) {
      p.drawText(box.left(), y + fm.ascent(), fm.elidedText(line, Qt::ElideRight, box.width()));
      y += fm.height();
    }
    p.restore();
  } else if (auto* picture = dynamic_cast<TImageLayer*>(layer)) {
    const QRect box(QPoint(L + 96, T + 9), QPoint(L + 123, B - 10));
    if (!picture->Picture.Empty()) {
      const gfx::TFastBMP& bmp = picture->Picture;
      // This QImage uses the bitmap's own memory without copying it, so it may not outlive the
      // picture. RowBytes is passed because a row can take more bytes than its pixels need.
      const QImage view(bmp.Row(0), bmp.Width, bmp.Height, bmp.RowBytes(), QImage::Format_BGR888);
      p.drawImage(box, view);
    }
  } else if (auto* shape = dynamic_cast<TSignLayer*>(layer)) {
    // Indexed by the number of ShapeKind, so the order here must match that enum. A number outside
    // 0..3 gives an empty name.
    static const char* const kNames[] = {"Line segment", "Curve", "Rectangle", "Circle"};
    const QRect box(QPoint(L + 64, T + 14), QPoint(R - 12, B - 15));
    const int32_t kind = KindNumber(shape->ShapeKind);
    const QString name = kind >= 0 && kind < 4 ? QString::fromLatin1(kNames[kind]) : QString();
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, p.fontMetrics().elidedText(name, Qt::ElideRight, box.width()));
  }
}

// Toggles a layer's visibility when its eye is pressed, then brings the box's selection into
// effect. A press below the last row is ignored.
void TEditorForm::layer_listMouseDown(Qt::MouseButton button, QPoint pos) {
  if (button != Qt::LeftButton && button != Qt::MiddleButton) return;
  const TLayerList& layers = Session().LayerList;
  // TopIndex adds the rows scrolled out above, turning a position in the box into an index in the
  // layer list.
  const int row = pos.y() / TLayerListBox::kItemHeight + layer_list->TopIndex();
  if (row < 0 || row >= static_cast<int>(layers.size())) return;
  const int inRow = pos.y() % TLayerListBox::kItemHeight;
  if (8 < pos.x() && pos.x() < 35 && 10 < inRow && inRow < 35) layers[row]->Visible = !layers[row]->Visible;
  LayerListUpdate();
  RefreshPreview();
}

void TEditorForm::SpeedButton2Click() {
  TSession& s = Session();
  // A reference to the session's own index: the changes below take effect there directly.
  int32_t& selected = s.SelectedLayerIndex;
  if (selected < 0 || selected >= layer_list->Count() || selected >= static_cast<int32_t>(s.LayerList.size())) return;
  s.LayerList.Erase(selected);
  layer_list->DeleteItem(selected);
  // The index now names the layer that was below the deleted one. Only when the last row went does
  // it step up: with three layers, deleting 2 gives 1; deleting the only layer gives -1.
  if (selected > layer_list->Count() - 1) --selected;
  // If the neighbour belongs to another editor, nothing is selected. The test for >= 0 keeps -1
  // from being used as an index.
  if (selected >= 0 && s.LayerList[selected]->LayerKind != kind_) selected = -1;
  layer_list->SetItemIndex(selected);
  LayerListAfterChange();
}

void TEditorForm::SpeedButton3Click() { MoveSelectedLayer(-1); }

void TEditorForm::SpeedButton4Click() { MoveSelectedLayer(+1); }

void TEditorForm::MoveSelectedLayer(int step) {
  TSession& s = Session();
  int32_t& selected = s.SelectedLayerIndex;
  const int32_t count = static_cast<int32_t>(s.LayerList.size());
  const int32_t target = selected + step;
  // Nothing wraps around: moving up from row 0 or down from the last row does nothing, and neither
  // does a selection of -1.
  if (selected < 0 || selected >= count || target < 0 || target >= count) return;
  s.LayerList.Swap(selected, target);
  // The index follows the layer to its new row before the update, which would otherwise load the
  // layer it changed places with.
  selected = target;
  layer_list->SetItemIndex(selected);
  LayerListAfterChange();
}

void TEditorForm::LayerListAfterChange() {
  LayerListUpdate();
  // Needed although LayerListUpdate also paints the timeline: with no selection, as after deleting
  // the last layer, that returns before painting it.
  TimeLinePaint();
  RefreshPreview();
}

// Showing lock_2 is what turns freezing on. As isVisible() also depends on the window,
// FreezeOthers() is false while the editor is hidden.
void TEditorForm::lock_1Click() {
  lock_1->hide();
  lock_2->show();
}

void TEditorForm::lock_2Click() {
  lock_2->hide();
  lock_1->show();
}
