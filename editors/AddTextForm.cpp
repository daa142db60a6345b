/*
 * Builds the text watermark editor and ties its controls to the text layers. Each option handler
 * writes one field of the selected layer through WriteText and refreshes the preview, while
 * LoadLayerControls fills the controls from a layer. Session().LoadingControls must be set during
 * a load, so that the signals of the controls being filled do not write back. Font settings come
 * from the shared TEXT_setup_Form, which may be absent: a new layer copies its style, and loading
 * a layer sets its controls.
 */
#include "editors/AddTextForm.h"

#include "compose/Session.h"
#include "editors/EditorWindows.h"
#include "editors/EditorArt.h"
#include "editors/FontDialog.h"
#include "platform/ui/WindowPlacement.h"
#include "layers/KeyframeRule.h"
#include "layers/Random.h"
#include "platform/os/InstallPaths.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Settings.h"
#include "platform/ui/ProgramTitle.h"

using namespace editors;
using layers::RoundHalfEven;

const WindowLook TADD_TEXT_Form::kLook{"Text Watermark", QSize(896, 585), WindowFrame::FixedNoIcons};

namespace {

const char* const kScrollNotice =
    "After activated the \"Scrolling\" function, you will can not \ruse \"Tile\" and \"Distorted Text\" function.";

}  // namespace

// Gives the position for one of the nine presets as whole percentages of the frame. With W 640, H
// 360, FS 18, BW 200, BH 30 and LH 20, column 0 gives 1.41, so 1; column 1 gives 34.375, so 34;
// the last gives 67.34, so 67. The rows give 5, 51 and 94 in the same way.
QPointF TextPresetPosition(int column, int row, int W, int H, int32_t FS, int32_t BW, int32_t BH, int32_t LH) {
  // An empty frame would mean dividing by zero, so it yields (0, 0).
  if (W <= 0 || H <= 0) return {};
  const double w = W, h = H;
  double x = 0, y = 0;
  switch (column) {
    // w is a double, so this is no integer division: 18 / 640 would otherwise be 0. The left
    // margin is half the font size, and the last column keeps the same margin on the right.
    case 0: x = FS / w * 100 / 2; break;
    case 1: x = (w - BW) / 2 / w * 100; break;
    default: x = (w - BW - FS / 2.0) / w * 100; break;
  }
  switch (row) {
    case 0: y = FS / h * 100; break;
    case 1: y = ((h - BH) / 2 + LH) / h * 100; break;
    default: y = (h - BH + LH / 2.0) / h * 100; break;
  }
  return {static_cast<double>(RoundHalfEven(x)), static_cast<double>(RoundHalfEven(y))};
}

// An empty settingsFolder selects the program folder. The test runs before the move, and the
// string is moved only when it is used.
TADD_TEXT_Form::TADD_TEXT_Form(media::TFFDecoder* decoder, QString settingsFolder)
    : TEditorForm(kLook, TLayerKind::Text, decoder), settingsFolder_(settingsFolder.isEmpty() ? os::ProgramFolder() : std::move(settingsFolder)) {
  TEXT_DISPLAY = Preview;
  text_x = PosX;
  text_y = PosY;
  ZarvButton10 = CloseButton;
  CreateTextControls();
}

void TADD_TEXT_Form::CreateTextControls() {
  using editor_art::MakeLabel;
  editor_art::MakePanel(this, {490, 24, 240, 110});
  Memo1 = new QPlainTextEdit(this);
  Memo1->setGeometry(497, 58, 230, 71);
  Memo1->setFrameShape(QFrame::NoFrame);
  QFont memoFont(QStringLiteral("Arial"));
  memoFont.setPixelSize(12);
  Memo1->setFont(memoFont);
  // The text is set before textChanged is connected, so Memo1Change does not run while the form is
  // half built.
  Memo1->setPlainText(QStringLiteral("NEW TEXT WATERMARK"));
  connect(Memo1, &QPlainTextEdit::textChanged, this, &TADD_TEXT_Form::Memo1Change);
  MakeLabel(this, "Watermark text:", {497, 32});
  Font_Button = editor_art::MakeButton(this, {610, 26, 81, 23}, "Font...");
  connect(Font_Button, &TZarvButton::OnClick, this, &TADD_TEXT_Form::Font_ButtonClick);

  // Opacity, rotation and the tile gap share one panel; the rotation row
  // (knob at y 190) and the gap's caption stay inside it.
  editor_art::MakePanel(this, {490, 137, 240, 107});
  MakeLabel(this, "Opacity:", {497, 138});
  MakeLabel(this, "Rotate:", {497, 173});
  MakeLabel(this, "Turns:", {640, 171});
  AttachUnit(Label5, "%");
  AttachUnit(Label6, "\u00b0");

  TITLE_box = new QComboBox(this);
  // Adding the first item makes the box select index 0 and emit currentIndexChanged, so the
  // connect comes after. TITLE_boxChange and LoadLayerControls count on Tile being index 1.
  TITLE_box->addItems({QStringLiteral("General"), QStringLiteral("Tile")});
  TITLE_box->setGeometry(520, 217, 80, 20);
  connect(TITLE_box, &QComboBox::currentIndexChanged, this, &TADD_TEXT_Form::TITLE_boxChange);
  CreateTileKnob({639, 221}, {614, 220});
  MakeLabel(this, "Gap", {612, 206});

  editor_art::MakePanel(this, {490, 247, 240, 63});
  MakeLabel(this, "X:=", {530, 265});
  MakeLabel(this, "%", {642, 265});
  MakeLabel(this, "Y:=", {530, 289});
  MakeLabel(this, "%", {642, 289});
  text_x->setGeometry(559, 262, 80, 20);
  text_y->setGeometry(559, 286, 80, 20);
  const int xs[3] = {658, 680, 702};
  const int ys[3] = {250, 272, 294};
  CreatePresets(xs, ys);

  editor_art::MakePanel(this, {490, 312, 240, 92});
  CheckBox14 = editor_art::MakeCheck(this, {512, 316}, "Enable Scrolling");
  connect(CheckBox14, &QCheckBox::toggled, this, &TADD_TEXT_Form::CheckBox14Click);
  // The direction box is moved left of its place (605) and widened so that
  // "Horizontal" shows whole between the two spin edits.
  bsSkinSpinEdit1 = editor_art::MakeSpin(this, {532, 338, 59, 20}, 1, 10000, 200);
  bsSkinSpinEdit1->setToolTip(QStringLiteral("Scroll window"));
  connect(bsSkinSpinEdit1, &QSpinBox::valueChanged, this, &TADD_TEXT_Form::bsSkinSpinEdit1Change);
  SCROLL_HVBox = new QComboBox(this);
  // SCROLL_HVBoxChange converts the index straight to TScrollDirection, so the items must stay in
  // the order of that enum's numbers.
  SCROLL_HVBox->addItems({QStringLiteral("Horizontal"), QStringLiteral("Vertical")});
  SCROLL_HVBox->setGeometry(593, 339, 84, 20);
  connect(SCROLL_HVBox, &QComboBox::currentIndexChanged, this, &TADD_TEXT_Form::SCROLL_HVBoxChange);
  bsSkinSpinEdit2 = editor_art::MakeSpin(this, {679, 339, 48, 20}, 1, 100, 50);
  bsSkinSpinEdit2->setToolTip(QStringLiteral("Slowness"));
  connect(bsSkinSpinEdit2, &QSpinBox::valueChanged, this, &TADD_TEXT_Form::bsSkinSpinEdit2Change);
  MakeLabel(this, "Repeat", {534, 363});
  CheckBox3 = editor_art::MakeCheck(this, {574, 361}, "");
  CheckBox3->setToolTip(QStringLiteral("Repeat"));
  MakeLabel(this, "Fade", {598, 363});
  checkbox1 = editor_art::MakeCheck(this, {626, 361}, "");
  checkbox1->setToolTip(QStringLiteral("Fade where the text enters"));
  MakeLabel(this, "in", {646, 363});
  checkbox2 = editor_art::MakeCheck(this, {682, 361}, "");
  checkbox2->setToolTip(QStringLiteral("Fade where the text leaves"));
  MakeLabel(this, "out", {702, 363});
  connect(CheckBox3, &QCheckBox::toggled, this, &TADD_TEXT_Form::CheckBox3Click);
  connect(checkbox1, &QCheckBox::toggled, this, &TADD_TEXT_Form::CheckBox1Click);
  connect(checkbox2, &QCheckBox::toggled, this, &TADD_TEXT_Form::CheckBox2Click);
  AutoSizeCheck = editor_art::MakeCheck(this, {512, 383}, "Auto text size to adapt each videos.");
  connect(AutoSizeCheck, &QCheckBox::toggled, this, &TADD_TEXT_Form::AutoSizeCheckClick);

  ADD_TEXT_BUTTON = editor_art::MakeButton(this, {647, 409, 64, 29}, "Add", ui::Glyph::Plus, ui::ButtonStyle::Primary);
  connect(ADD_TEXT_BUTTON, &TZarvButton::OnClick, this, &TADD_TEXT_Form::ADD_TEXT_BUTTONClick);
}

TTextLayer* TADD_TEXT_Form::SelectedText() const { return dynamic_cast<TTextLayer*>(SelectedLayerOfKind()); }

void TADD_TEXT_Form::ADD_TEXT_BUTTONClick() {
  // Splitting an empty text still gives one empty line, so Lines never starts without an entry.
  auto* layer = new TTextLayer(Memo1->toPlainText().split(QLatin1Char('\n')));
  TMyTEXT_LAYER& s = layer->State;
  s.X = layers::Random(40) + 10;
  s.Y = layers::Random(40) + 30;
  // Colour, font, size, spacing and fill colour are taken from what the font dialog shows now, or
  // from a default TTextStyle when there is no dialog.
  const TTextStyle dialog = TEXT_setup_Form ? TEXT_setup_Form->ControlsStyle() : TTextStyle{};
  s.Color = dialog.Color;
  s.Opacity = 255;
  s.RotationTotal = 0;
  s.RotationAngle = 0;
  s.Tile = false;
  s.FontName = dialog.FontName;
  s.FontSize = FontSizeFromText(dialog.FontSizeText, 18);
  s.LineSpacing = dialog.LineSpacing;
  s.ScaleX = 100;
  s.ScaleY = 100;
  s.ShadowColor = 0;
  s.ShadowOffset = 2;
  s.Shadow = false;
  s.AlignLeft = true;
  s.StrokeWidth = 1;
  s.Stroke = false;
  s.FillInterior = false;
  s.FillColor = dialog.FillColor;
  s.ArcText = false;
  s.ArcRadiusX = 100;
  s.ArcRadiusY = 100;
  s.ArcStartAngle = 180;
  s.ArcEndAngle = -179;
  s.Scrolling = false;
  s.ScrollDirection = TScrollDirection::Horizontal;
  // A new layer starts with these fixed values, equal to the initial ones of the two spin edits,
  // and not with whatever the scroll controls show at the moment.
  s.ScrollWindow = 200.0;
  s.ScrollSlowness = 50.0;
  s.SelectedKey = -1;

  InsertNewLayer(layer);
}

void TADD_TEXT_Form::LoadLayerControls(TLayer* base) {
  auto* layer = dynamic_cast<TTextLayer*>(base);
  if (!layer) return;
  // s refers to the live state and is no copy. If a handler wrote to the layer during the load,
  // later lines would read the changed values.
  const TMyTEXT_LAYER& s = layer->State;
  Memo1->setPlainText(layer->Lines.join(QLatin1Char('\n')));
  LoadCommonValues(StateValues(layer));
  SetKnobX(TITLE_JD, KnobAtTileGap(s.TileGap));
  Label9->setText(QString::number(s.TileGap));
  TITLE_box->setCurrentIndex(s.Tile ? 1 : 0);
  CheckBox14->setChecked(s.Scrolling);
  // The spin edits hold whole numbers within their own limits, so a stored slowness of 150 shows
  // as 100. With LoadingControls set, the layer keeps its stored value.
  bsSkinSpinEdit1->setValue(static_cast<int>(RoundHalfEven(s.ScrollWindow)));
  SCROLL_HVBox->setCurrentIndex(s.ScrollDirection == TScrollDirection::Vertical ? 1 : 0);
  bsSkinSpinEdit2->setValue(static_cast<int>(RoundHalfEven(s.ScrollSlowness)));
  CheckBox3->setChecked(s.ScrollRepeat);
  checkbox1->setChecked(s.FadeFar);
  checkbox2->setChecked(s.FadeNear);
  AutoSizeCheck->setChecked(s.AutoSize);
  // Keeps the font dialog in step with the loaded layer, so that opening it or adding another text
  // starts from this style.
  if (TEXT_setup_Form) TEXT_setup_Form->SetControls(StyleOfLayer(s));
}

QPointF TADD_TEXT_Form::PresetPosition(TLayer* base, int column, int row) {
  auto* layer = dynamic_cast<TTextLayer*>(base);
  if (!layer) return {};
  const TMyTEXT_LAYER& s = layer->State;
  return TextPresetPosition(column, row, Session().PreviewFrame.width(), Session().PreviewFrame.height(), s.FontSize, s.BlockWidth,
                            s.BlockHeight, s.LineHeight);
}

void TADD_TEXT_Form::WriteTileGap(TLayer* base, int32_t gap) {
  // A layer that is not a text is left unchanged.
  if (auto* layer = dynamic_cast<TTextLayer*>(base)) layer->State.TileGap = gap;
}

// Common path of the option handlers: it changes one part of the selected text's state and
// redraws. It does nothing during a load or when no text is selected.
template <typename Write>
void TADD_TEXT_Form::WriteText(Write&& write) {
  if (Session().LoadingControls) return;
  TTextLayer* layer = SelectedText();
  if (!layer) return;
  write(layer->State);
  RefreshPreview();
}

void TADD_TEXT_Form::TITLE_boxChange() {
  WriteText([this](TMyTEXT_LAYER& s) { s.Tile = TITLE_box->currentIndex() == 1; });
}

void TADD_TEXT_Form::bsSkinSpinEdit1Change() {
  WriteText([this](TMyTEXT_LAYER& s) { s.ScrollWindow = bsSkinSpinEdit1->value(); });
}

void TADD_TEXT_Form::SCROLL_HVBoxChange() {
  WriteText([this](TMyTEXT_LAYER& s) {
    s.ScrollDirection = KindFromNumber<TScrollDirection>(SCROLL_HVBox->currentIndex());
  });
}

void TADD_TEXT_Form::bsSkinSpinEdit2Change() {
  WriteText([this](TMyTEXT_LAYER& s) { s.ScrollSlowness = bsSkinSpinEdit2->value(); });
}

void TADD_TEXT_Form::CheckBox3Click() {
  WriteText([this](TMyTEXT_LAYER& s) { s.ScrollRepeat = CheckBox3->isChecked(); });
}

void TADD_TEXT_Form::CheckBox1Click() {
  // checkbox1 is the "in" box and goes with FadeFar, checkbox2 is "out" and goes with FadeNear.
  // LoadLayerControls uses the same pairs, so a change to one place needs the other.
  WriteText([this](TMyTEXT_LAYER& s) { s.FadeFar = checkbox1->isChecked(); });
}

void TADD_TEXT_Form::CheckBox2Click() {
  WriteText([this](TMyTEXT_LAYER& s) { s.FadeNear = checkbox2->isChecked(); });
}

void TADD_TEXT_Form::CheckBox14Click() {
  if (CheckBox14->isChecked()) {
    const os::SettingsFile settings(settingsFolder_);
    // The notice appears while the stored setting reads "0". Writing "1" after it has been shown
    // keeps it from coming back. Any other stored value shows nothing.
    if (settings.ReadText(os::SettingKey::ScrollTip) == QLatin1String("0")) {
      os::ShowMessage(this, QLatin1String(kApplicationTitle), QString::fromUtf8(kScrollNotice));
      settings.WriteText(os::SettingKey::ScrollTip, QStringLiteral("1"));
    }
  }
  WriteText([this](TMyTEXT_LAYER& s) { s.Scrolling = CheckBox14->isChecked(); });
}

void TADD_TEXT_Form::AutoSizeCheckClick() {
  if (Session().LoadingControls) return;
  TTextLayer* layer = SelectedText();
  if (!layer) return;
  TMyTEXT_LAYER& s = layer->State;
  s.AutoSize = AutoSizeCheck->isChecked();
  const int W = Session().PreviewFrame.width();
  const int H = Session().PreviewFrame.height();
  // Stores font size as a share of the frame width and line spacing as a share of its height: size
  // 32 at width 640 gives 0.05. Both are taken on ticking and on unticking. The cast avoids
  // integer division, and a side of zero length leaves its old ratio in place.
  if (W > 0) s.FontSizeRatio = static_cast<double>(s.FontSize) / W;
  if (H > 0) s.LineSpacingRatio = static_cast<double>(s.LineSpacing) / H;
  RefreshPreview();
}

void TADD_TEXT_Form::Memo1Change() {
  if (Session().LoadingControls) return;
  const QString text = Memo1->toPlainText();
  // An empty box is not written, so the layer keeps its last text. Deleting "AB" letter by letter
  // stores "A" and then stops there. A box holding just a line break is not empty and gives two
  // empty lines.
  if (text.isEmpty()) return;
  TLayer* item = ItemLayerOfKind();
  auto* layer = dynamic_cast<TTextLayer*>(item);
  if (!layer) return;
  layer->Lines = text.split(QLatin1Char('\n'));
  layer_list->update();
  RefreshPreview();
}

void TADD_TEXT_Form::Font_ButtonClick() {
  // Playback stops first because exec blocks this function until the font dialog closes. The pause
  // happens even when there is no dialog to open.
  if (PLAY_Timer.isActive()) Pause_ButtonClick();
  if (!TEXT_setup_Form) return;
  ui::CentreOnScreen(TEXT_setup_Form);
  TEXT_setup_Form->exec();
  FormActivate();
}
