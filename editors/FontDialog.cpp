/*
 * Builds the font dialog and applies its edits at once to the text layer selected in the text
 * editor's layer list. A control's signal leads to a handler that finds the layer, writes the
 * style into its state and has the text editor redraw the preview. Showing the dialog takes a
 * snapshot, which Cancel writes back, while OK just drops it because the layer already holds the
 * edits. The session's LoadingControls flag mutes the style handlers while code fills the
 * controls.
 */
#include "editors/FontDialog.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextCursor>

#include "compose/Session.h"
#include "editors/EditorWindows.h"
#include "editors/AddTextForm.h"
#include "editors/EditorArt.h"
#include "platform/gfx/FontResolver.h"
#include "platform/ui/Theme.h"

using namespace editors;

const WindowLook TTEXT_setup_Form::kLook{"Font", QSize(338, 407), WindowFrame::FixedOnTop};

namespace {

QToolButton* MakeToggle(QWidget* parent, QRect place, const QString& text) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setCheckable(true);
  button->setGeometry(place);
  return button;
}

// Empty lines are kept, so joining the list with line feeds gives the same text again; an empty
// memo gives one empty line.
QStringList LinesOf(const QPlainTextEdit* memo) { return memo->toPlainText().split(QLatin1Char('\n')); }

}  // namespace

TTEXT_setup_Form::TTEXT_setup_Form() : TSecondaryWindow(kLook) {
  // The colour picker is held as a function, so another can be put in its place. A cancelled
  // colour dialog returns an invalid colour, which becomes nullopt and means no change.
  ChooseColour = [this](QColor start) -> std::optional<QColor> {
    const QColor c = QColorDialog::getColor(start, this);
    if (!c.isValid()) return std::nullopt;
    return c;
  };
  CreateControls();
}

void TTEXT_setup_Form::CreateControls() {
  setAutoFillBackground(true);
  setPalette(editor_art::WindowPalette());
  setFont(editor_art::WindowFont());
  // Toggle buttons that are down show it plainly.
  setStyleSheet(QStringLiteral("QToolButton:checked { background: %1; color: white; border: 1px solid %2; }")
                    .arg(ui::theme::kAccentDark.name(), ui::theme::kAccent.name()));
  CreateFontControls();
  CreateStyleToggles();
  CreateSpacingControls();
  CreateShadowAndOutline();
  CreateArcControls();
  CreateSymbolButtons();
  ADD_TEXT_BUTTON = editor_art::MakeButton(this, {150, 370, 80, 26}, "OK", ui::Glyph::None, ui::ButtonStyle::Primary);
  ZarvButton1 = editor_art::MakeButton(this, {244, 370, 80, 26}, "Cancel");
  connect(ADD_TEXT_BUTTON, &TZarvButton::OnClick, this, &TTEXT_setup_Form::OkClick);
  connect(ZarvButton1, &TZarvButton::OnClick, this, &TTEXT_setup_Form::CancelClick);
  // Connected last, so the defaults set while the controls are built fire no handler and cannot
  // reach a layer.
  ConnectChanges();
}

// Face, size and colour.
void TTEXT_setup_Form::CreateFontControls() {
  using editor_art::MakeLabel;
  MakeLabel(this, "Font:", {14, 16});
  font_list1 = new QComboBox(this);
  font_list1->setEditable(true);
  // Typed text becomes the current text without being added to the list, so a name or size that is
  // not listed can still be used.
  font_list1->setInsertPolicy(QComboBox::NoInsert);
  font_list1->addItems(gfx::InstalledFontFamilies());
  font_list1->setCurrentText(QStringLiteral("Arial"));
  font_list1->setGeometry(70, 12, 254, 24);

  MakeLabel(this, "Size:", {14, 48});
  fontsizeBox = new QComboBox(this);
  fontsizeBox->setEditable(true);
  fontsizeBox->setInsertPolicy(QComboBox::NoInsert);
  for (const char* size : {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "28", "36", "48", "72",
                           "96", "128", "160", "200"})
    fontsizeBox->addItem(QString::fromLatin1(size));
  fontsizeBox->setCurrentText(QStringLiteral("18"));
  fontsizeBox->setGeometry(70, 44, 70, 24);
  // Key presses on this line edit pass through eventFilter, which decides what may be typed as a
  // size.
  fontsizeBox->lineEdit()->installEventFilter(this);
  MakeLabel(this, "Colour:", {160, 48});
  Shape12 = new TColorSwatch(this);
  Shape12->setGeometry(214, 45, 22, 22);
  Shape12->SetColour(0x0000FF);
}

// Bold, italic and the three exclusive alignments.
void TTEXT_setup_Form::CreateStyleToggles() {
  const int y = 78;
  checkbox16 = MakeToggle(this, {14, y, 28, 24}, QStringLiteral("B"));
  CheckBox9 = MakeToggle(this, {46, y, 28, 24}, QStringLiteral("I"));
  QFont bold = checkbox16->font();
  bold.setBold(true);
  checkbox16->setFont(bold);
  QFont italic = CheckBox9->font();
  italic.setItalic(true);
  CheckBox9->setFont(italic);
  SpeedButton5 = MakeToggle(this, {110, y, 60, 24}, QStringLiteral("Left"));
  SpeedButton6 = MakeToggle(this, {174, y, 60, 24}, QStringLiteral("Centre"));
  SpeedButton7 = MakeToggle(this, {238, y, 60, 24}, QStringLiteral("Right"));
  auto* align = new QButtonGroup(this);
  // Checking one alignment button releases the other two, and a click on the one that is down
  // leaves it down.
  align->setExclusive(true);
  for (QToolButton* b : {SpeedButton5, SpeedButton6, SpeedButton7}) align->addButton(b);
  SpeedButton5->setChecked(true);
}

void TTEXT_setup_Form::CreateSpacingControls() {
  using editor_art::MakeLabel;
  MakeLabel(this, "Line spacing:", {14, 116});
  LabeledEdit1 = editor_art::MakeSpin(this, {100, 112, 64, 22}, -10000, 10000, 10, 5);
  MakeLabel(this, "Char spacing:", {176, 116});
  bsSkinSpinEdit1 = editor_art::MakeSpin(this, {262, 112, 62, 22}, 0, 10000, 0, 5);
  MakeLabel(this, "Width:", {14, 146});
  Scale_w = editor_art::MakeSpin(this, {100, 142, 64, 22}, 1, 500, 100, 5);
  MakeLabel(this, "%", {167, 146});
  MakeLabel(this, "Height:", {186, 146});
  Scale_h = editor_art::MakeSpin(this, {240, 142, 64, 22}, 1, 500, 100, 5);
  MakeLabel(this, "%", {307, 146});
}

void TTEXT_setup_Form::CreateShadowAndOutline() {
  using editor_art::MakeLabel;
  MakeLabel(this, "Shadow", {14, 180}, editor_art::kLime);
  CheckBox14 = editor_art::MakeCheck(this, {100, 178}, "Enable");
  MakeLabel(this, "Offset:", {176, 180});
  edit2 = editor_art::MakeSpin(this, {222, 176, 52, 22}, -10000, 10000, 2);
  Shape43 = new TColorSwatch(this);
  Shape43->setGeometry(284, 176, 22, 22);
  Shape43->SetColour(0);

  MakeLabel(this, "Outline", {14, 214}, editor_art::kLime);
  TEXTStroke = editor_art::MakeCheck(this, {100, 212}, "Enable");
  MakeLabel(this, "Width:", {176, 214});
  bsSkinSpinEdit2 = editor_art::MakeSpin(this, {222, 210, 52, 22}, 1, 10000, 1);
  MakeLabel(this, "Fill:", {100, 244});
  CheckBox2 = editor_art::MakeCheck(this, {130, 242}, "");
  Shape1 = new TColorSwatch(this);
  Shape1->setGeometry(156, 240, 22, 22);
  Shape1->SetColour(0x00FFFF);
}

void TTEXT_setup_Form::CreateArcControls() {
  using editor_art::MakeLabel;
  MakeLabel(this, "Arc", {14, 278}, editor_art::kLime);
  TEXT3D = editor_art::MakeCheck(this, {100, 276}, "Enable");
  MakeLabel(this, "Radius:", {176, 278});
  circle_box1 = editor_art::MakeSpin(this, {222, 274, 50, 22}, 1, 10000, 100);
  circle_box2 = editor_art::MakeSpin(this, {276, 274, 50, 22}, 1, 10000, 100);
  MakeLabel(this, "Angles:", {176, 306});
  circle_box3 = editor_art::MakeSpin(this, {222, 302, 50, 22}, -359, 359, 0);
  circle_box4 = editor_art::MakeSpin(this, {276, 302, 50, 22}, -359, 359, 359);
}

void TTEXT_setup_Form::CreateSymbolButtons() {
  editor_art::MakeLabel(this, "Symbols:", {14, 338});
  SpeedButton8 = new QToolButton(this);
  SpeedButton1 = new QToolButton(this);
  SpeedButton2 = new QToolButton(this);
  const QChar symbols[] = {QChar(0x00A9), QChar(0x00AE), QChar(0x2122)};
  QToolButton* symbolButtons[] = {SpeedButton8, SpeedButton1, SpeedButton2};
  // The two arrays are paired by index, and the buttons stand 34 pixels apart, at x = 100, 134 and
  // 168.
  for (int i = 0; i < 3; ++i) {
    symbolButtons[i]->setText(QString(symbols[i]));
    symbolButtons[i]->setToolTip(QStringLiteral("Add Symbol"));
    symbolButtons[i]->setGeometry(100 + 34 * i, 332, 28, 24);
    // The lambda keeps its own copy, because the array is gone by the time a button is clicked.
    const QChar symbol = symbols[i];
    connect(symbolButtons[i], &QToolButton::clicked, this, [this, symbol] { AddSymbol(symbol); });
  }
}

// The size-dependent values recompute the auto size.
void TTEXT_setup_Form::ConnectChanges() {
  // Text and value signals also fire when code sets the control, so code that fills the controls
  // must raise LoadingControls first. The clicked signals used for the buttons and check boxes
  // below do not fire on setChecked.
  connect(font_list1, &QComboBox::currentTextChanged, this, [this] { Changed(true); });
  connect(fontsizeBox, &QComboBox::currentTextChanged, this, [this] { Changed(true); });
  for (QSpinBox* spin : {LabeledEdit1, bsSkinSpinEdit1, Scale_w, Scale_h, edit2})
    connect(spin, &QSpinBox::valueChanged, this, [this] { Changed(true); });
  for (QSpinBox* spin : {bsSkinSpinEdit2, circle_box1, circle_box2, circle_box3, circle_box4})
    connect(spin, &QSpinBox::valueChanged, this, [this] { Changed(false); });
  for (QToolButton* b : {checkbox16, CheckBox9}) connect(b, &QToolButton::clicked, this, [this] { Changed(false); });
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { AlignClicked(0); });
  connect(SpeedButton6, &QToolButton::clicked, this, [this] { AlignClicked(1); });
  connect(SpeedButton7, &QToolButton::clicked, this, [this] { AlignClicked(2); });
  connect(CheckBox14, &QCheckBox::clicked, this, [this] { Changed(false); });
  connect(CheckBox2, &QCheckBox::clicked, this, [this] { Changed(false); });
  connect(TEXTStroke, &QCheckBox::clicked, this, &TTEXT_setup_Form::StrokeClicked);
  connect(TEXT3D, &QCheckBox::clicked, this, &TTEXT_setup_Form::ArcClicked);
  for (TColorSwatch* s : {Shape12, Shape43, Shape1})
    connect(s, &TColorSwatch::Released, this, [this, s](Qt::MouseButton b) { SwatchReleased(s, b); });
}

// Reads the whole style from the controls and touches no layer. SetControls is its counterpart: a
// field added to one needs adding to the other, or Cancel will not bring it back.
TTextStyle TTEXT_setup_Form::ControlsStyle() const {
  TTextStyle t;
  t.Bold = checkbox16->isChecked();
  t.Italic = CheckBox9->isChecked();
  t.AlignLeft = SpeedButton5->isChecked();
  t.AlignCenter = SpeedButton6->isChecked();
  t.AlignRight = SpeedButton7->isChecked();
  t.FontName = font_list1->currentText();
  t.Color = Shape12->Colour();
  t.FontSizeText = fontsizeBox->currentText();
  t.LineSpacing = LabeledEdit1->value();
  t.CharSpacing = bsSkinSpinEdit1->value();
  t.ScaleX = Scale_w->value();
  t.ScaleY = Scale_h->value();
  t.Shadow = CheckBox14->isChecked();
  t.ShadowOffset = edit2->value();
  t.ShadowColor = Shape43->Colour();
  t.Stroke = TEXTStroke->isChecked();
  t.StrokeWidth = bsSkinSpinEdit2->value();
  t.FillInterior = CheckBox2->isChecked();
  t.FillColor = Shape1->Colour();
  t.ArcText = TEXT3D->isChecked();
  t.ArcRadiusX = circle_box1->value();
  t.ArcRadiusY = circle_box2->value();
  t.ArcStartShown = circle_box3->value();
  t.ArcEndShown = circle_box4->value();
  return t;
}

// Fills the controls from a style and writes to no layer itself. Callers raise LoadingControls
// around it, since many of these setters fire change signals. A spin box pulls a value outside its
// range to the nearest limit, so ControlsStyle may then read back a different number.
void TTEXT_setup_Form::SetControls(const TTextStyle& t) {
  checkbox16->setChecked(t.Bold);
  CheckBox9->setChecked(t.Italic);
  // In an exclusive group the checked button ignores setChecked(false); it is released when
  // another one is checked. A style with all three flags false therefore leaves the previous
  // alignment showing.
  SpeedButton5->setChecked(t.AlignLeft);
  SpeedButton6->setChecked(t.AlignCenter);
  SpeedButton7->setChecked(t.AlignRight);
  const int item = font_list1->findText(t.FontName);
  // Selects the list entry when the font is listed. The edit text is set either way, so the name
  // of a font that is not installed still shows and is read back by ControlsStyle.
  if (item >= 0) font_list1->setCurrentIndex(item);
  font_list1->setEditText(t.FontName);
  Shape12->SetColour(t.Color);
  fontsizeBox->setEditText(t.FontSizeText);
  bsSkinSpinEdit1->setValue(t.CharSpacing);
  LabeledEdit1->setValue(t.LineSpacing);
  Scale_w->setValue(t.ScaleX);
  Scale_h->setValue(t.ScaleY);
  CheckBox14->setChecked(t.Shadow);
  edit2->setValue(t.ShadowOffset);
  Shape43->SetColour(t.ShadowColor);
  TEXTStroke->setChecked(t.Stroke);
  bsSkinSpinEdit2->setValue(t.StrokeWidth);
  CheckBox2->setChecked(t.FillInterior);
  Shape1->SetColour(t.FillColor);
  TEXT3D->setChecked(t.ArcText);
  circle_box1->setValue(t.ArcRadiusX);
  circle_box2->setValue(t.ArcRadiusY);
  circle_box3->setValue(t.ArcStartShown);
  circle_box4->setValue(t.ArcEndShown);
}

// Returns the selected layer if it is a text layer. The result is null without the text editor
// window, without a valid selection or for another kind of layer. A non-null result thus also
// tells callers that ADD_TEXT_Form exists.
TTextLayer* TTEXT_setup_Form::ConcernedLayer() const {
  if (!ADD_TEXT_Form) return nullptr;
  const int i = ADD_TEXT_Form->layer_list->ItemIndex();
  if (i < 0 || i >= static_cast<int>(Session().LayerList.size()) || Session().LayerList[i]->LayerKind != TLayerKind::Text) return nullptr;
  return dynamic_cast<TTextLayer*>(Session().LayerList[i]);
}

// Writes the full style from the controls, not just the value that changed. `resizes` marks
// changes that affect the size of the text.
void TTEXT_setup_Form::Changed(bool resizes) {
  if (Session().LoadingControls) return;
  TTextLayer* layer = ConcernedLayer();
  if (!layer) return;
  WriteStyle(ControlsStyle(), layer->State);
  QCheckBox* autoSize = ADD_TEXT_Form->AutoSizeCheck;
  if (resizes && autoSize->isChecked()) {
    // Two clicks turn auto size off and on again, so its click handler runs anew and the box ends
    // up checked as before. Using setChecked would emit no clicked signal.
    autoSize->click();
    autoSize->click();
  } else {
    ADD_TEXT_Form->RefreshPreview();
  }
}

void TTEXT_setup_Form::AlignClicked(int button) {
  if (Session().LoadingControls) return;
  TTextLayer* layer = ConcernedLayer();
  if (!layer) return;
  QToolButton* buttons[] = {SpeedButton5, SpeedButton6, SpeedButton7};
  // Works on a copy of the layer's style and puts back just the three alignment flags, so the
  // other style values in the layer stay as they are.
  TTextStyle style = StyleOfLayer(layer->State);
  SetAlignment(style, button, buttons[button]->isChecked());
  layer->State.AlignLeft = style.AlignLeft;
  layer->State.AlignCenter = style.AlignCenter;
  layer->State.AlignRight = style.AlignRight;
  ADD_TEXT_Form->RefreshPreview();
}

void TTEXT_setup_Form::StrokeClicked() {
  // Outline and arc exclude each other, and the one just switched on wins. Since setChecked emits
  // no clicked signal, ArcClicked does not run in turn, and the single Changed call stores both
  // boxes.
  if (TEXTStroke->isChecked() && TEXT3D->isChecked()) TEXT3D->setChecked(false);
  Changed(false);
}

void TTEXT_setup_Form::ArcClicked() {
  if (TEXT3D->isChecked() && TEXTStroke->isChecked()) TEXTStroke->setChecked(false);
  Changed(false);
}

// Any button but the right one opens the picker. It starts from the colour last confirmed for
// whichever swatch, not from the colour of this one.
void TTEXT_setup_Form::SwatchReleased(TColorSwatch* swatch, Qt::MouseButton button) {
  if (Session().LoadingControls || button == Qt::RightButton || !ChooseColour) return;
  const std::optional<QColor> chosen = ChooseColour(lastConfirmed_);
  if (!chosen) return;
  lastConfirmed_ = *chosen;
  swatch->SetColour(FromQColor(*chosen));
  // Looked up after the picker has closed, so the colour goes to the layer selected at that point.
  // Without a text layer the swatch still keeps the new colour.
  TTextLayer* layer = ConcernedLayer();
  if (!layer) return;
  if (swatch == Shape12) layer->State.Color = swatch->Colour();
  if (swatch == Shape43) layer->State.ShadowColor = swatch->Colour();
  if (swatch == Shape1) layer->State.FillColor = swatch->Colour();
  ADD_TEXT_Form->RefreshPreview();
}

// Adds the symbol at the end of the text, wherever the cursor was. Moving the cursor also clears a
// selection, which insertPlainText would otherwise replace.
void TTEXT_setup_Form::AddSymbol(QChar symbol) {
  if (!ADD_TEXT_Form) return;
  QPlainTextEdit* memo = ADD_TEXT_Form->Memo1;
  QTextCursor cursor = memo->textCursor();
  cursor.movePosition(QTextCursor::End);
  // textCursor() returns a copy, so the move has no effect on the memo until the cursor is set
  // back.
  memo->setTextCursor(cursor);
  memo->insertPlainText(QString(symbol));
}

void TTEXT_setup_Form::TakeSnapshot() {
  Snapshot s;
  if (ADD_TEXT_Form) s.Lines = LinesOf(ADD_TEXT_Form->Memo1);
  s.Style = ControlsStyle();
  // The two ratios have no control in this dialog, so they are taken from the layer itself.
  if (TTextLayer* layer = ConcernedLayer()) {
    s.HaveRatios = true;
    s.FontSizeRatio = layer->State.FontSizeRatio;
    s.LineSpacingRatio = layer->State.LineSpacingRatio;
  }
  snapshot_ = std::move(s);
}

void TTEXT_setup_Form::showEvent(QShowEvent* event) {
  TSecondaryWindow::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. Skipping them keeps the snapshot from the opening, so Cancel still undoes everything
  // since then.
  if (!event->spontaneous()) TakeSnapshot();
}

void TTEXT_setup_Form::OkClick() {
  snapshot_.reset();
  accept();
}

// Rejecting the dialog, as Qt does on Escape, keeps the edits; the Cancel button is what restores
// the snapshot.
void TTEXT_setup_Form::reject() { OkClick(); }

void TTEXT_setup_Form::CancelClick() {
  TTextLayer* layer = ConcernedLayer();
  if (!layer || !snapshot_) {
    OkClick();
    return;
  }
  const Snapshot s = *snapshot_;
  // With the flag up, Changed returns at once. Otherwise each restored control would write a
  // half-restored style to the layer and redraw the preview.
  Session().LoadingControls = true;
  ADD_TEXT_Form->Memo1->setPlainText(s.Lines.join(QLatin1Char('\n')));
  SetControls(s.Style);
  Session().LoadingControls = false;
  layer->Lines = s.Lines;
  WriteStyle(ControlsStyle(), layer->State);
  layer->State.FontName = s.Style.FontName;
  // Written after WriteStyle, so the snapshot's ratios are the ones that stand.
  if (s.HaveRatios) {
    layer->State.FontSizeRatio = s.FontSizeRatio;
    layer->State.LineSpacingRatio = s.LineSpacingRatio;
  }
  ADD_TEXT_Form->RefreshPreview();
  // Ends like OK: the snapshot is dropped and the dialog is accepted, so its result does not tell
  // Cancel from OK.
  OkClick();
}

// Returning true swallows the key press. That happens to Backspace and to a printable character
// that SizeBoxAccepts refuses; keys without printable text, such as the arrows, go on to the line
// edit.
bool TTEXT_setup_Form::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fontsizeBox->lineEdit() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace) return true;
    const QString text = key->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !SizeBoxAccepts(text.at(0))) return true;
  }
  return TSecondaryWindow::eventFilter(watched, event);
}
