// Construction, activation, preview refresh and closing of the editors.
#include "editors/EditorForm.h"

#include <QCloseEvent>
#include <QScrollBar>
#include <QShowEvent>

#include <optional>

#include "compose/Session.h"
#include "platform/ui/ProgramTitle.h"
#include "platform/ui/TimeText.h"
#include "editors/EditorWindows.h"
#include "compose/SessionFrames.h"
#include "editors/EditorArt.h"
#include "platform/os/MessageBox.h"

using namespace editors;

// The editors that exist now, in the order they were made. The list does not own them: the
// constructor adds each one and the destructor takes it out, so no pointer outlives its editor.
std::vector<TEditorForm*>& TEditorForm::ScaleGroup() {
  static std::vector<TEditorForm*> group;
  return group;
}

TEditorForm::TEditorForm(const WindowLook& look, TLayerKind kind, media::TFFDecoder* decoder)
    : TSecondaryWindow(look), kind_(kind), decoder_(decoder) {
  CreateControls();
  ScaleGroup().push_back(this);
  // Every editor follows the scale the others show.
  for (TEditorForm* other : ScaleGroup()) {
    if (other == this) continue;
    // isHidden() tells whether the button itself was hidden, even while its window is closed;
    // isVisible() would be false for every button of a closed editor. The first other editor is
    // enough, as they all show the same scale.
    Min_BUTTON->setHidden(other->Min_BUTTON->isHidden());
    break;
  }
}

TEditorForm::~TEditorForm() {
  auto& group = ScaleGroup();
  group.erase(std::remove(group.begin(), group.end(), this), group.end());
}

void TEditorForm::CreateControls() {
  setAutoFillBackground(true);
  setPalette(editor_art::WindowPalette());
  setFont(editor_art::WindowFont());
  Preview = new TPreviewView(this);
  Preview->setGeometry(0, 24, 481, 361);
  connect(Preview, &TPreviewView::MouseDown, this,
          [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { PreviewMouseDown(b, p); });
  connect(Preview, &TPreviewView::MouseMove, this,
          [this](Qt::KeyboardModifiers m, QPoint p) { PreviewMouseMove(m & Qt::ShiftModifier, p); });
  connect(Preview, &TPreviewView::MouseUp, this, [this](Qt::MouseButton, QPoint) { PreviewMouseUp(); });
  CreatePlaybackControls();
  CreateTimelineControls();
  CreateLayerControls();
  CreateValueControls();
  Label19 = editor_art::MakeLabel(this, "You can press 'Shift' and drag key point to copy the key.", {503, 450},
                                  editor_art::kLime);
  // Two lines between its place and the Add button at x 647.
  Label8 = editor_art::MakeLabel(this, "Click the 'Add' button to start ->", {497, 416});
  Label8->setWordWrap(true);
  Label8->setGeometry(497, 416, 146, 30);
  CloseButton = editor_art::MakeButton(this, {799, 556, 67, 22}, "Close");
  connect(CloseButton, &TZarvButton::OnClick, this, [this] { close(); });
}

// Puts the knobs and their labels back to the starting values. TITLE_JD and Label9 may be null, so
// they are tested; the other controls must exist.
void TEditorForm::ResetKnobsOnActivate() {
  SetKnobX(JD_Button, kSeekKnobLeft);
  SetKnobX(Opacity_JD, kValueKnobRight);
  SetKnobX(Rotate_JD, kValueKnobLeft);
  if (TITLE_JD) SetKnobX(TITLE_JD, kTileKnobLeft);
  JD_WIDTH->setGeometry(kSeekBarLeft, JD_WIDTH->y(), 0, JD_WIDTH->height());
  Label5->setText(QStringLiteral("0"));
  Label6->setText(QStringLiteral("0"));
  if (Label9) Label9->setText(QStringLiteral("0"));
  ROTATE_X->setValue(1);
}

// Starts the editor afresh each time it is shown: drags and held edits are dropped, the clip is
// opened at its beginning, and the layer list is filled before the preview is drawn. If the clip
// cannot be opened or its first frame decoded, Timer2 is started and the rest is skipped.
void TEditorForm::FormActivate() {
  if (Session().AppClosing) return;
  Session().MouseDragging = false;
  Session().ResumeAfterSeek = false;
  Session().ShiftLockActive = false;
  draggedKey_ = nullptr;
  draggedKnob_ = nullptr;
  heldLayer_ = nullptr;
  // Setting the knobs and ROTATE_X can trigger their change handlers; the flag marks these changes
  // as loading and not as edits by the user.
  Session().LoadingControls = true;
  ResetKnobsOnActivate();
  Session().LoadingControls = false;
  Play_Button->show();
  Pause_Button->hide();

  TSession& session = Session();
  const int32_t entry = session.SelectedFileIndex;
  const bool haveEntry = entry >= 0 && entry < static_cast<int32_t>(session.FileList.size());
  session.PreviewDuration = haveEntry ? session.FileList[entry].Duration : 0;
  // Without a decoder the clip cannot be shown: reported as a file that does not open.
  if (!decoder_) {
    Timer2.start();
    return;
  }
  media::TFFDecoder& decoder = *decoder_;
  // The entry is tested first, so FileList is not read with an index outside it.
  if (!haveEntry || !decoder.LoadFile(session.FileList[entry].FullPath)) {
    decoder.CloseFile();
    Timer2.start();
    return;
  }
  decoder.SeekFile(0);
  if (!decoder.DecodeFrame()) {
    decoder.CloseFile();
    Timer2.start();
    return;
  }
  ResetCursor();
  TimeLinePaint();
  const int64_t T = decoder.LastPictureTime();
  // A picture without a time is shown as 0.
  Label10->setText(MicrosecondsToHMS(T == media::kNoPictureTime ? 0 : T));
  Label12->setText(MicrosecondsToHMS(Session().PreviewDuration));

  layer_list->Clear();
  if (!Session().LayerList.empty()) {
    for (size_t i = 0; i < Session().LayerList.size(); ++i) layer_list->AddItem();
    layer_list->show();
    Session().SelectedLayerIndex = static_cast<int32_t>(Session().LayerList.size()) - 1;
    layer_list->setFocus();
    layer_list->SetItemIndex(0);
    LayerListUpdate();
  }
  RefreshPreview();
}

// Runs from the timer and not inside FormActivate(), so the window has finished showing before the
// message opens and the editor closes.
void TEditorForm::Timer2Timer() {
  Timer2.stop();
  os::ShowMessage(this, QLatin1String(kApplicationTitle), QStringLiteral("Open File Error!"));
  close();
}

void TEditorForm::RefreshPreview() {
  if (Session().AppClosing || !decoder_) return;
  media::TFFDecoder& decoder = *decoder_;
  decoder.SetOutputBitsPixel(32);
  // On failure the preview keeps the picture it already shows.
  if (!decoder.CopyFrameToBitmap(Session().PreviewFrame)) return;
  const int64_t t = FrameTime();
  {
    // The held layer shows its state block as edited, not its keyframes.
    std::optional<KeysSetAside> aside;
    // The object lives to the end of this inner block, so the keyframes are set aside for Draw()
    // alone and not for the rest of the method.
    if (TLayer* held = HeldLayer(); held && held->Visible) aside.emplace(held, t);
    compose::EditorFrames(Session()).Draw(Session().PreviewFrame, t);
  }
  Preview->SetBitmap(Session().PreviewFrame);
}

// Remembers an edit made between keys together with the time it was made at. Layers without keys,
// or with a key selected, need no hold, and such a call leaves an earlier hold as it is.
void TEditorForm::HoldEdit(TLayer* layer) {
  if (!layer || KeyCount(layer) == 0 || ValidSelectedKey(layer) >= 0) return;
  heldLayer_ = layer;
  heldTime_ = FrameTime();
}

// Drops the hold as soon as the selection or the time has changed or a key is selected; going back
// to the old time does not restore it. The pointer is compared with the selected layer first, so a
// layer that has left the list is not accessed.
TLayer* TEditorForm::HeldLayer() {
  if (heldLayer_ &&
      (heldLayer_ != SelectedLayerOfKind() || heldTime_ != FrameTime() || ValidSelectedKey(heldLayer_) >= 0))
    heldLayer_ = nullptr;
  return heldLayer_;
}

int64_t TEditorForm::FrameTime() const { return FrameTimeAtPosition(Session().TimelinePosition); }

// Can run twice for one closing, as Qt's dialog may call reject() from its close event. It only
// stops the timer and clears state, so the second run changes nothing.
void TEditorForm::FormClose() {
  PLAY_Timer.stop();
  Session().MouseDragging = false;
  Session().ResumeAfterSeek = false;
  Session().ShiftLockActive = false;
  draggedKey_ = nullptr;
  draggedKnob_ = nullptr;
}

void TEditorForm::showEvent(QShowEvent* event) {
  TSecondaryWindow::showEvent(event);
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored. They must not reset the editor in the middle of work.
  if (!event->spontaneous()) FormActivate();
}

void TEditorForm::closeEvent(QCloseEvent* event) {
  FormClose();
  TSecondaryWindow::closeEvent(event);
}

// Escape closes the window like the close button.
void TEditorForm::reject() {
  FormClose();
  TSecondaryWindow::reject();
}

// Null when the index is out of range or the layer is of another kind, so one editor's handlers do
// not touch a layer that belongs to another editor.
TLayer* TEditorForm::SelectedLayerOfKind() const {
  const TSession& session = Session();
  const int32_t selected = session.SelectedLayerIndex;
  if (selected < 0 || selected >= static_cast<int32_t>(session.LayerList.size())) return nullptr;
  TLayer* layer = session.LayerList[selected];
  return layer->LayerKind == kind_ ? layer : nullptr;
}

// The same test for the row current in this editor's list, which may differ from the session's
// selected index.
TLayer* TEditorForm::ItemLayerOfKind() const {
  const int i = layer_list->ItemIndex();
  if (i < 0 || i >= static_cast<int>(Session().LayerList.size())) return nullptr;
  TLayer* layer = Session().LayerList[i];
  return layer->LayerKind == kind_ ? layer : nullptr;
}
