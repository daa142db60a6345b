/*
 * Builds the controls of the picture watermark editor and carries values both ways between them
 * and a TImageLayer. LoadLayerControls and LoadKeyframeControls fill the controls from a layer;
 * the handlers of user actions find the layer, write its State (for sizes also the selected key)
 * and call RefreshPreview. EditorPicture is what the picture box shows, while
 * Session().ChosenClipArtFile names the file a new layer is given. Several handlers return early
 * while Session().LoadingControls is set, so that showing a value does not write it back.
 */
#include "editors/AddImageForm.h"

#include <QPainter>
#include <QPainterPath>

#include "compose/Session.h"
#include "editors/EditorWindows.h"
#include "platform/ui/WindowPlacement.h"
#include "editors/ClipArtBrowser.h"
#include "editors/EditorArt.h"
#include "editors/KnobTrack.h"
#include "editors/LayerKeys.h"
#include "editors/PictureEditorMath.h"
#include "layers/Layers.h"
#include "layers/Random.h"
#include "platform/gfx/FastBMPOps.h"
#include "platform/gfx/PictureLoader.h"
#include "platform/os/InstallPaths.h"
#include "platform/os/Settings.h"
#include "platform/ui/Theme.h"

using namespace editors;

const WindowLook TADD_IMAGE_FORM::kLook{"Image Watermark", QSize(896, 585), WindowFrame::FixedNoIcons};

namespace {

constexpr int kBoxSize = 120;
// SetSizeLock takes the size of the button's art from here too, so the button and its picture stay
// equal in size.
constexpr QRect kSizeLockPlace{706, 151, 15, 12};

// Wraps the bitmap's own pixels without copying them: `bmp` must outlive the returned image and
// keep its size. The row length is passed because rows may be longer than Width * 3 bytes.
QImage ViewOf(const gfx::TFastBMP& bmp) {
  return QImage(bmp.Row(0), bmp.Width, bmp.Height, bmp.RowBytes(), QImage::Format_BGR888);
}

// PaintBox1: the editor's picture fitted into the box on white.
class TPictureBox : public QWidget {
 public:
  TPictureBox(TADD_IMAGE_FORM* owner) : QWidget(owner), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    // Read afresh at each paint, so code that replaces EditorPicture only has to call update() on
    // the box.
    const gfx::TFastBMP& picture = owner_->EditorPicture;
    if (picture.Empty()) return;
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRect fit = PictureBoxFit(picture.Width, picture.Height, width(), height());
    if (fit.isEmpty()) return;
    // A temporary of the fitted size; it has to live until drawImage is done, since ViewOf only
    // points into it.
    gfx::TFastBMP shown(fit.width(), fit.height());
    gfx::SmoothResize(picture, shown);
    p.drawImage(fit.topLeft(), ViewOf(shown));
  }
  void mouseDoubleClickEvent(QMouseEvent*) override { owner_->ChoosePicture(); }

 private:
  TADD_IMAGE_FORM* owner_;
};

}  // namespace

void DrawDefaultPicture(gfx::TFastBMP& picture, gfx::TFastBMP& mask) {
  QImage art(160, 100, QImage::Format_ARGB32);
  art.fill(Qt::transparent);
  QPainter p(&art);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath badge;
  // The outline is 4 wide and centred on this edge, so it covers x 2 to 158 and y 2 to 98 and is
  // not cut off by the 160 x 100 image.
  badge.addRoundedRect(QRectF(4, 4, 152, 92), 18, 18);
  QLinearGradient g(0, 4, 0, 96);
  g.setColorAt(0, ui::theme::kAccentLight);
  g.setColorAt(1, ui::theme::kAccent.darker(130));
  p.setBrush(g);
  p.setPen(QPen(QColor(255, 255, 255, 220), 4));
  p.drawPath(badge);
  QPainterPath play;
  play.moveTo(62, 28);
  play.lineTo(104, 50);
  play.lineTo(62, 72);
  play.closeSubpath();
  p.setBrush(Qt::white);
  p.setPen(Qt::NoPen);
  p.drawPath(play);
  // Painting has to be finished before the pixels are split into picture and mask.
  p.end();
  gfx::SplitAlpha(art, picture, mask);
}

TADD_IMAGE_FORM::TADD_IMAGE_FORM(media::TFFDecoder* decoder, QString settingsFolder)
    : TEditorForm(kLook, TLayerKind::Picture, decoder), settingsFolder_(settingsFolder.isEmpty() ? os::ProgramFolder() : std::move(settingsFolder)) {
  // Second names for controls the base form already made; no new widgets.
  IMAGE_DISPLAY = Preview;
  IMAGE_x = PosX;
  IMAGE_y = PosY;
  ZarvButton11 = CloseButton;
  DrawDefaultPicture(DefaultPicture, DefaultMask);
  // The box starts with the built-in picture, so it has something to show if no remembered file
  // loads below.
  EditorPicture = DefaultPicture;
  PlaceFrameworkControls();
  CreatePictureControls();
  // Without a browser window the answer is the same as for Cancel, and ChoosePicture then changes
  // nothing.
  ShowBrowser = [] {
    if (!watermark_browse) return false;
    ui::CentreOnScreen(watermark_browse);
    return watermark_browse->exec() == QDialog::Accepted;
  };
  // A remembered picture that no longer loads leaves the built-in one.
  const QString logo = os::SettingsFile(settingsFolder_).ReadText(os::SettingKey::logo);
  // Has to come after CreatePictureControls, because LoadPicture repaints PaintBox1. The name is
  // kept for new layers only when the file really loaded.
  if (!logo.isEmpty() && LoadPicture(logo)) Session().ChosenClipArtFile = logo;
  KEEPLOOP->setEnabled(EditorAnimated);
}

void TADD_IMAGE_FORM::PlaceFrameworkControls() {
  layer_list->setGeometry(744, 80, 144, 325);
  PRV_KEY->setGeometry(416, 447, 18, 19);
  Opacity_JD->move(kValueKnobRight, 204);
  Label5->move(519, 203);
  Rotate_JD->move(kValueKnobLeft, 243);
  Label6->move(519, 243);
  ROTATE_X->move(679, 222);
  IMAGE_x->setGeometry(564, 323, 72, 22);
  IMAGE_y->setGeometry(564, 347, 72, 22);
  IMAGE_x->setValue(10);
  IMAGE_y->setValue(50);
}

void TADD_IMAGE_FORM::CreatePictureControls() {
  using editor_art::MakeLabel;
  editor_art::MakePanel(this, {490, 24, 246, 160});
  MakeLabel(this, "Watermark picture:", {497, 32});
  PaintBox1 = new TPictureBox(this);
  PaintBox1->setGeometry(497, 57, kBoxSize, kBoxSize);
  ZarvButton10 = editor_art::MakeButton(this, {618, 57, 88, 26}, "Clip art...");
  connect(ZarvButton10, &TZarvButton::OnClick, this, &TADD_IMAGE_FORM::ChoosePicture);
  KEEPLOOP = editor_art::MakeCheck(this, {631, 97}, "Keep looping.");
  KEEPLOOP->setChecked(true);
  // `clicked` comes from the user's click and not from setChecked, so loading a layer's value into
  // the box does not run the handler.
  connect(KEEPLOOP, &QCheckBox::clicked, this, &TADD_IMAGE_FORM::KEEPLOOPClick);

  MakeLabel(this, "W:", {652, 137});
  MakeLabel(this, "H:", {654, 161});
  Label15 = MakeLabel(this, "100", {628, 137});
  Label18 = MakeLabel(this, "100", {628, 161});
  WIDTH_JD = editor_art::MakeKnob(this, {kSizeKnobRest, 137, 13, 13});
  HEIGHT_JD = editor_art::MakeKnob(this, {kSizeKnobRest, 163, 13, 13});
  new TKnobTrack(this, WIDTH_JD, kSizeKnobLeft, kSizeKnobRight);
  new TKnobTrack(this, HEIGHT_JD, kSizeKnobLeft, kSizeKnobRight);
  ConnectSizeKnob(WIDTH_JD);
  ConnectSizeKnob(HEIGHT_JD);
  // Between the two knobs' rows (W ends at y 150, H starts at 163), so that
  // the knobs pass above and below it and it stays inside the panel.
  SIZE_LOCK = editor_art::MakeButton(this, kSizeLockPlace, "=", ui::Glyph::None, ui::ButtonStyle::Flat);
  SIZE_LOCK->setToolTip("Lock width and height together");
  connect(SIZE_LOCK, &TZarvButton::OnClick, this, [this] { SetSizeLock(!SizeLockDown); });
  // Called once the button exists, to give it the locked look that matches SizeLockDown.
  SetSizeLock(true);

  editor_art::MakePanel(this, {490, 186, 246, 114});
  MakeLabel(this, "Opacity:", {497, 188});
  MakeLabel(this, "Rotate:", {497, 228});
  MakeLabel(this, "Turns:", {640, 224});
  TITLE_box = new QComboBox(this);
  // Filled before the signal is connected: the first item moves the index from -1 to 0, which
  // would otherwise run TITLE_boxChange while the form is still being built.
  TITLE_box->addItems({QStringLiteral("General"), QStringLiteral("Tile")});
  TITLE_box->setGeometry(520, 273, 80, 20);
  connect(TITLE_box, &QComboBox::currentIndexChanged, this, &TADD_IMAGE_FORM::TITLE_boxChange);
  CreateTileKnob({639, 277}, {614, 276});

  editor_art::MakePanel(this, {490, 304, 246, 100});
  MakeLabel(this, "X:=", {535, 326});
  // The edits are narrowed so that "%" ends before the presets (x 654).
  MakeLabel(this, "%", {639, 326});
  MakeLabel(this, "Y:=", {535, 350});
  MakeLabel(this, "%", {639, 350});
  const int xs[3] = {654, 678, 702};
  const int ys[3] = {309, 333, 357};
  CreatePresets(xs, ys);
  AutoSizeCheck = editor_art::MakeCheck(this, {505, 383}, "Auto image size to adapt each videos.");
  connect(AutoSizeCheck, &QCheckBox::clicked, this, &TADD_IMAGE_FORM::AutoSizeCheckClick);

  Effect_box = new QComboBox(this);
  // Effect_boxChange turns the index into a layers::TBlendMode by number, so the order of these
  // names must follow that enum. A mode added in the middle of one needs the same place in the
  // other.
  Effect_box->addItems({"Normal", "Linear Dodge", "Linear Burn", "Multiply", "Screen", "Lighten", "Darken", "Exclusion",
                        "Difference"});
  Effect_box->setGeometry(743, 55, 146, 20);
  Effect_box->setToolTip(QStringLiteral("Blend mode"));
  connect(Effect_box, &QComboBox::currentIndexChanged, this, &TADD_IMAGE_FORM::Effect_boxChange);

  ADD_TEXT_BUTTON = editor_art::MakeButton(this, {647, 409, 64, 29}, "Add", ui::Glyph::Plus, ui::ButtonStyle::Primary);
  connect(ADD_TEXT_BUTTON, &TZarvButton::OnClick, this, &TADD_IMAGE_FORM::ADD_TEXT_BUTTONClick);
}

// Only the flag and the button's look change here; the sizes stay as they are until the next knob
// drag, when SizeKnobMouseMove reads the flag.
void TADD_IMAGE_FORM::SetSizeLock(bool down) {
  SizeLockDown = down;
  ui::ButtonArtRecipe recipe;
  recipe.frameSize = kSizeLockPlace.size();
  recipe.label = QStringLiteral("=");
  recipe.style = down ? ui::ButtonStyle::Primary : ui::ButtonStyle::Flat;
  SIZE_LOCK->SetPicture(ui::ButtonStrip(recipe));
}

// Positions are turned into screen coordinates because the knob itself moves during the drag: a
// point relative to the knob would shift along with it and give wrong steps.
void TADD_IMAGE_FORM::ConnectSizeKnob(TZarvButton* knob) {
  connect(knob, &TZarvButton::OnMouseDown, this,
          [this](TZarvButton* b, Qt::MouseButton, QPoint p) { KnobMouseDown(b, b->mapToGlobal(p)); });
  connect(knob, &TZarvButton::OnMouseMove, this,
          [this](TZarvButton* b, QPoint p) { SizeKnobMouseMove(b, b->mapToGlobal(p)); });
  connect(knob, &TZarvButton::OnMouseUp, this, [this](TZarvButton*, Qt::MouseButton, QPoint) { KnobMouseUp(); });
}

// Null when no layer is selected or it is not a picture layer; callers have to test it.
TImageLayer* TADD_IMAGE_FORM::SelectedPicture() const { return dynamic_cast<TImageLayer*>(SelectedLayerOfKind()); }

bool TADD_IMAGE_FORM::LoadPicture(const QString& FileName) {
  if (FileName.isEmpty()) return false;
  auto file = gfx::PictureFile::Open(FileName);
  if (!file) return false;
  gfx::LoadedFrame frame;
  // The last test that can fail. Nothing is assigned before it, which is what leaves the editor
  // and the stored `logo` untouched by a bad file.
  if (!gfx::ReadFrame(*file, 0, frame) || frame.Picture.Empty()) return false;
  // More than one frame counts as an animation; callers enable KEEPLOOP from this flag.
  EditorAnimated = file->FrameCount() > 1;
  EditorPicture = std::move(frame.Picture);
  PaintBox1->update();
  os::SettingsFile(settingsFolder_).WriteText(os::SettingKey::logo, FileName);
  return true;
}

void TADD_IMAGE_FORM::ADD_TEXT_BUTTONClick() {
  auto* layer = new TImageLayer(DefaultPicture, DefaultMask, Session().ChosenClipArtFile);
  TMyIMAGE_LAYER& s = layer->State;
  // The random part makes layers added one after another unlikely to cover each other exactly.
  s.X = 40 + layers::Random(20);
  s.Y = 40 + layers::Random(20);
  s.WidthPercent = 100;
  s.HeightPercent = 100;
  s.Opacity = 255;
  s.RotationTotal = 0;
  s.RotationAngle = 0;
  s.BlendMode = layers::bmNormal;
  s.Tile = false;
  layer->KeepLooping = true;
  InsertNewLayer(layer);
}

// Copies the automatic-size choice into the layer and stores its picture size as a share of the
// preview frame. A picture 160 wide on a preview 640 wide gives WidthRatio 0.25. A preview side of
// 0 would mean dividing by zero, so the old ratio stays for that side. PictureWidth and
// PictureHeight must be up to date before the call.
void TADD_IMAGE_FORM::TakeRatios(TImageLayer* layer) {
  TMyIMAGE_LAYER& s = layer->State;
  s.AutoSize = AutoSizeCheck->isChecked();
  if (Session().PreviewFrame.width() > 0) s.WidthRatio = double(s.PictureWidth) / Session().PreviewFrame.width();
  if (Session().PreviewFrame.height() > 0) s.HeightRatio = double(s.PictureHeight) / Session().PreviewFrame.height();
}

void TADD_IMAGE_FORM::ChoosePicture() {
  // Playback pauses while the modal browser is open, and the flag remembers whether to go on. It
  // resumes before the answer is looked at, so a cancelled choice resumes as well.
  Session().ResumeAfterSeek = PLAY_Timer.isActive();
  if (Session().ResumeAfterSeek) Pause_ButtonClick();
  const bool confirmed = ShowBrowser();
  if (Session().ResumeAfterSeek) {
    Session().ResumeAfterSeek = false;
    Play_ButtonClick();
  }
  // Cancel keeps everything as it was; so does a picture that does not load.
  if (!confirmed || Session().ChosenClipArtFile.isEmpty() || !LoadPicture(Session().ChosenClipArtFile)) return;
  KEEPLOOP->setEnabled(EditorAnimated);
  // From here on a layer is changed; the picture box has already taken the new picture, even when
  // no picture layer is selected.
  if (Session().LoadingControls) return;
  TImageLayer* layer = SelectedPicture();
  if (!layer) return;
  layer->FileName = Session().ChosenClipArtFile;
  layer->LoadFrame(0);
  // The new size must be in place before TakeRatios, which divides it by the preview size;
  // otherwise the ratios would belong to the previous picture.
  layer->State.PictureWidth = EditorPicture.Width;
  layer->State.PictureHeight = EditorPicture.Height;
  TakeRatios(layer);
  RefreshPreview();
  layer_list->update();
}

// Sets knobs and labels only; no layer is written, so it also serves for showing a key's sizes or
// the defaults.
void TADD_IMAGE_FORM::ShowSizes(int32_t width, int32_t height) {
  SetKnobX(WIDTH_JD, KnobAtSizePercent(width));
  SetKnobX(HEIGHT_JD, KnobAtSizePercent(height));
  Label15->setText(QString::number(width));
  Label18->setText(QString::number(height));
}

void TADD_IMAGE_FORM::LoadLayerControls(TLayer* base) {
  auto* layer = dynamic_cast<TImageLayer*>(base);
  if (!layer) return;
  const TMyIMAGE_LAYER& s = layer->State;
  EditorPicture = layer->Picture;
  PaintBox1->update();
  ShowSizes(s.WidthPercent, s.HeightPercent);
  LoadCommonValues(StateValues(layer));
  SetKnobX(TITLE_JD, KnobAtTileGap(s.TileGap));
  Label9->setText(QString::number(s.TileGap));
  // setCurrentIndex emits currentIndexChanged when the index differs, unlike the check boxes'
  // `clicked`; TITLE_boxChange ignores it only while LoadingControls is set.
  TITLE_box->setCurrentIndex(s.Tile ? 1 : 0);
  AutoSizeCheck->setChecked(s.AutoSize);
  Effect_box->setCurrentIndex(KindNumber(s.BlendMode));
  KEEPLOOP->setChecked(layer->KeepLooping);
  // The controls follow the layer: looping only for an animation, the
  // height knob only without automatic size.
  KEEPLOOP->setEnabled(layer->Animated);
  HEIGHT_JD->setEnabled(!s.AutoSize);
  Label18->setEnabled(HEIGHT_JD->isEnabled());
}

void TADD_IMAGE_FORM::LoadKeyframeControls(TLayer* base, int key) {
  TEditorForm::LoadKeyframeControls(base, key);
  auto* layer = dynamic_cast<TImageLayer*>(base);
  // The base form has done its part by now; an index outside the keys, such as -1, leaves the size
  // knobs as they are.
  if (!layer || key < 0 || key >= int(layer->Keys.size())) return;
  ShowSizes(layer->Keys[key]->WidthPercent, layer->Keys[key]->HeightPercent);
}

QPointF TADD_IMAGE_FORM::PresetPosition(TLayer* base, int column, int row) {
  auto* layer = dynamic_cast<TImageLayer*>(base);
  if (!layer) return {};
  // The picture's size is passed along with the frame's, so the position can depend on both. A
  // layer of another kind gets (0, 0).
  return PicturePresetPosition(column, row, Session().PreviewFrame.width(), Session().PreviewFrame.height(), layer->State.PictureWidth,
                               layer->State.PictureHeight);
}

void TADD_IMAGE_FORM::WriteTileGap(TLayer* base, int32_t gap) {
  if (auto* layer = dynamic_cast<TImageLayer*>(base)) layer->State.TileGap = gap;
}

void TADD_IMAGE_FORM::ResetKnobsOnActivate() {
  TEditorForm::ResetKnobsOnActivate();
  // The same 100 percent that a new layer starts with.
  ShowSizes(100, 100);
}

void TADD_IMAGE_FORM::SizeKnobMouseMove(TZarvButton* knob, QPoint screen) {
  if (!Session().MouseDragging || layer_list->Count() < 1) return;
  // The step counts from the previous move, not from the start of the drag: a cursor going from x
  // 700 to 703 moves the knob by 3.
  const int step = screen.x() - Session().DragCursorPos.x();
  TZarvButton* other = knob == WIDTH_JD ? HEIGHT_JD : WIDTH_JD;
  if (SizeKnobMayMoveTo(knob->x() + step)) SetKnobX(knob, knob->x() + step);
  // With the lock on, both knobs take the same step, so a difference between them is kept rather
  // than evened out. Each is tested against its range separately, so one can stop at its end while
  // the other goes on.
  if (SizeLockDown && SizeKnobMayMoveTo(other->x() + step)) SetKnobX(other, other->x() + step);
  // Advanced even when a knob was not allowed to move, so the next step is measured from the
  // latest cursor position.
  Session().DragCursorPos.setX(screen.x());
  TImageLayer* layer = dynamic_cast<TImageLayer*>(ItemLayerOfKind());
  if (!layer) return;
  const bool both = SizeLockDown;
  // Read back from where the knobs now stand, so a refused step stores the size still shown
  // instead of one out of range.
  const int32_t width = SizePercentAtKnob(WIDTH_JD->x());
  const int32_t height = SizePercentAtKnob(HEIGHT_JD->x());
  TMyIMAGE_LAYER& s = layer->State;
  // With a key selected, the size goes into both the layer's State and that key; a negative index
  // means State alone.
  const int key = ValidSelectedKey(layer);
  if (knob == WIDTH_JD || both) {
    s.WidthPercent = width;
    Label15->setText(QString::number(width));
    if (key >= 0) layer->Keys[key]->WidthPercent = width;
  }
  if (knob == HEIGHT_JD || both) {
    s.HeightPercent = height;
    Label18->setText(QString::number(height));
    if (key >= 0) layer->Keys[key]->HeightPercent = height;
  }
  HoldEdit(layer);
  if (AutoSizeCheck->isChecked()) {
    // Drawn once by its percentages, then the ratios taken from that size.
    s.AutoSize = false;
    RefreshPreview();
    // Also sets AutoSize again from the check box, undoing the temporary false above, so the last
    // refresh draws with the new ratios.
    TakeRatios(layer);
  }
  RefreshPreview();
}

void TADD_IMAGE_FORM::AutoSizeCheckClick() {
  if (Session().LoadingControls) return;
  // Done before looking for a layer, so the height knob follows the check box even when nothing is
  // selected.
  HEIGHT_JD->setEnabled(!AutoSizeCheck->isChecked());
  Label18->setEnabled(HEIGHT_JD->isEnabled());
  TImageLayer* layer = SelectedPicture();
  if (!layer) return;
  // This is also what writes the check box's state into the layer.
  TakeRatios(layer);
  RefreshPreview();
}

void TADD_IMAGE_FORM::Effect_boxChange() {
  TImageLayer* layer = dynamic_cast<TImageLayer*>(ItemLayerOfKind());
  if (!layer) return;
  // The list index is the mode's number; see the order of the names in CreatePictureControls.
  layer->State.BlendMode = KindFromNumber<layers::TBlendMode>(Effect_box->currentIndex());
  RefreshPreview();
}

void TADD_IMAGE_FORM::TITLE_boxChange() {
  // The index also changes when LoadLayerControls shows a layer; without this test that would
  // count as an edit.
  if (Session().LoadingControls) return;
  TImageLayer* layer = SelectedPicture();
  if (!layer) return;
  // Index 1 is "Tile", 0 is "General", matching what LoadLayerControls sets.
  layer->State.Tile = TITLE_box->currentIndex() == 1;
  RefreshPreview();
}

void TADD_IMAGE_FORM::KEEPLOOPClick() {
  if (Session().LoadingControls) return;
  TImageLayer* layer = SelectedPicture();
  if (!layer) return;
  layer->KeepLooping = KEEPLOOP->isChecked();
  RefreshPreview();
}
