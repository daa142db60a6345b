/*
 * Runs the effect dialog, which shows the selected file's picture beside the same picture with
 * effects applied. The controls write straight into the shared effect values, and RefreshPreview
 * then takes the decoder's current picture and has the engine draw the second one from it. Showing
 * the dialog takes a snapshot of the values, which Cancel puts back, while OK leaves the live
 * values as they are. A timer drives the dialog's own playback, and dragging a knob pauses it
 * until the release. Mouse dragging, the seek target and the preview duration are shared with the
 * editors through the session.
 */
#include "editors/EffectForm.h"

#include <QLabel>
#include <QPainter>
#include <QShowEvent>

#include <algorithm>

#include "platform/ui/ControlArt.h"
#include "compose/Session.h"
#include "platform/ui/ProgramTitle.h"
#include "editors/EditorWindows.h"
#include "platform/ui/ZarvButton.h"
#include "editors/EditorArt.h"
#include "editors/EffectSliders.h"
#include "layers/EffectTable.h"
#include "layers/KeyframeRule.h"
#include "platform/media/PlayerSurface.h"
#include "platform/os/InstallPaths.h"
#include "platform/os/MessageBox.h"
#include "platform/ui/ButtonArt.h"
#include "platform/ui/Theme.h"

const WindowLook Teffect_form::kLook{"Effect", QSize(644, 443), WindowFrame::FixedNoIcons};

namespace {

const char* const kMissingFilesText = "Can not find required files, please reinstall!";
const char* const kOpenErrorText = "Open File Error!";
const char* const kTipsCaption = "Tips";

constexpr int kSeekLeft = 38;       // position 0 and the fill's left end
constexpr int kSeekLowest = 37;     // the knob's range
constexpr int kSeekHighest = 607;
// The knob's range in pixels, 607 - 37. It must follow those two limits.
constexpr int kSeekSteps = 570;
constexpr int kStepBack = 10000;    // microseconds a step when looking for the last picture
constexpr int kMaxStepsBack = 500;  // 5 s back at most
constexpr int kMaxDecodeTries = 3;

// Null when the selected index is outside the list. The pointer leads into the session's list, so
// don't keep it across a change to that list.
const TList_item* SelectedItem() {
  if (Session().SelectedFileIndex < 0 || Session().SelectedFileIndex >= int(Session().FileList.size())) return nullptr;
  return &Session().FileList[size_t(Session().SelectedFileIndex)];
}

}  // namespace

void TFitImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

// The black fill shows as bars where the picture's shape differs from the widget's, and on its own
// while there is no picture.
void TFitImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (picture_.isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(media::PlayerSurface::Letterbox(picture_.size(), rect(), 0), picture_);
}

// The engine and the values are held by reference and must outlive the dialog. The controls are
// built first because ChooseEffect and ShowSwitches move and show them, and the values are zeroed
// before those two read them.
Teffect_form::Teffect_form(TEffectEngine& engine, TEffectParams& values, media::TFFDecoder* decoder,
                           std::function<void()> stopPreviewPlayer, const QString& programFolder)
    : TSecondaryWindow(kLook),
      Effects(engine),
      values_(values),
      decoder_(decoder),
      stopPreviewPlayer_(std::move(stopPreviewPlayer)) {
  BuildControls();
  PLAY_Timer.setInterval(30);
  Timer2.setInterval(500);
  Timer2.setSingleShot(true);
  connect(&PLAY_Timer, &QTimer::timeout, this, &Teffect_form::PLAY_TimerTimer);
  connect(&Timer2, &QTimer::timeout, this, &Teffect_form::Timer2Timer);

  values_.Store({});
  const QString folder = programFolder.isEmpty() ? os::ProgramFolder() : programFolder;
  if (!Effects.OpenClip(folder + QLatin1String(os::kOldFilmClip))) {
    os::ShowMessage(nullptr, QLatin1String(kTipsCaption), QLatin1String(kMissingFilesText));
    Effects.CloseClip();
    // Half a second later Timer2Timer reports the error and closes the dialog if it is on screen.
    Timer2.start();
  }
  ChooseEffect(0);
  ShowSwitches();
}

Teffect_form::~Teffect_form() {
  PLAY_Timer.stop();
  Effects.CloseClip();
}

// Play and Pause, and the off and on forms of each switch, lie on the same spot as pairs. Just one
// of each pair should be visible; the handlers and ShowSwitches see to that.
void Teffect_form::BuildControls() {
  Image32 = new TFitImage(this);
  Image32->setGeometry(0, 24, 322, 240);
  Image = new TFitImage(this);
  Image->setGeometry(323, 24, 320, 240);

  // Reaches from the zero position to the right edge of the 13 px knob at its highest place: 607 +
  // 13 - 38 = 582 px wide.
  NewColourBar(this, QRect(kSeekLeft, 278, kSeekHighest + 13 - kSeekLeft, 6), ui::theme::kSurface);
  JD_WIDTH = NewColourBar(this, QRect(kSeekLeft, 278, 0, 6), ui::theme::kAccent);
  JD_Button = editor_art::MakeButton(this, {kSeekLeft, 274, 13, 14}, "", ui::Glyph::None, ui::ButtonStyle::Knob);

  Play_Button = editor_art::MakeButton(this, {466, 294, 25, 25}, "", ui::Glyph::Play);
  Pause_Button = editor_art::MakeButton(this, {466, 294, 25, 25}, "", ui::Glyph::Pause);
  Stop_Button = editor_art::MakeButton(this, {498, 295, 25, 25}, "", ui::Glyph::Stop);
  Image_cz1 = editor_art::MakeButton(this, {553, 295, 30, 25}, "\u21C5");
  Image_cz2 = editor_art::MakeButton(this, {553, 295, 30, 25}, "\u21C5", ui::Glyph::None, ui::ButtonStyle::Primary);
  Image_sp1 = editor_art::MakeButton(this, {585, 295, 30, 25}, "\u21C6");
  Image_sp2 = editor_art::MakeButton(this, {585, 295, 30, 25}, "\u21C6", ui::Glyph::None, ui::ButtonStyle::Primary);
  for (TZarvButton* flip : {Image_cz1, Image_cz2}) flip->setToolTip(QLatin1String(Effect(TEffectId::Flip).Caption));
  for (TZarvButton* mirror : {Image_sp1, Image_sp2})
    mirror->setToolTip(QLatin1String(Effect(TEffectId::Mirror).Caption));

  for (int k = 0; k < kEffectCount; ++k) {
    ZarvButton[size_t(k)] =
        editor_art::MakeButton(this, {58 + 58 * k, 324, 57, 24}, EffectSlider(k).Caption);
    connect(ZarvButton[size_t(k)], &TZarvButton::OnClick, this, [this, k] { ChooseEffect(k); });
  }
  NewColourBar(this, QRect(kSliderLow, 373, kSliderHigh + 13 - kSliderLow, 6), ui::theme::kSurface);
  EJD_BUTTON = editor_art::MakeButton(this, {kSliderCentre, 369, 13, 14}, "", ui::Glyph::None, ui::ButtonStyle::Knob);
  Label1 = new QLabel(QStringLiteral("0"), this);
  Label1->setGeometry(58, 366, 44, 20);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPalette text = Label1->palette();
  text.setColor(QPalette::WindowText, ui::theme::kText);
  Label1->setPalette(text);

  RESET_BUTTON = editor_art::MakeButton(this, {566, 366, 70, 24}, "Reset");
  RESETALL_BUTTON = editor_art::MakeButton(this, {413, 414, 70, 24}, "Reset all");
  OK_BUTTON = editor_art::MakeButton(this, {487, 414, 70, 24}, "OK", ui::Glyph::None, ui::ButtonStyle::Primary);
  CANCEL_BUTTON = editor_art::MakeButton(this, {561, 414, 70, 24}, "Cancel");

  auto click = [this](TZarvButton* b, void (Teffect_form::*handler)()) {
    connect(b, &TZarvButton::OnClick, this, [this, handler] { (this->*handler)(); });
  };
  click(Play_Button, &Teffect_form::Play_ButtonClick);
  click(Pause_Button, &Teffect_form::Pause_ButtonClick);
  click(Stop_Button, &Teffect_form::Stop_ButtonClick);
  click(Image_sp1, &Teffect_form::Image_sp1Click);
  click(Image_sp2, &Teffect_form::Image_sp2Click);
  click(Image_cz1, &Teffect_form::Image_cz1Click);
  click(Image_cz2, &Teffect_form::Image_cz2Click);
  click(RESET_BUTTON, &Teffect_form::RESET_BUTTONClick);
  click(RESETALL_BUTTON, &Teffect_form::RESETALL_BUTTONClick);
  click(OK_BUTTON, &Teffect_form::OK_BUTTONClick);
  click(CANCEL_BUTTON, &Teffect_form::CANCEL_BUTTONClick);
  // Both knobs share the press and release handlers and differ only in what a move does. Positions
  // are in screen coordinates because the knob moves under the pointer.
  for (TZarvButton* knob : {JD_Button, EJD_BUTTON}) {
    connect(knob, &TZarvButton::OnMouseDown, this,
            [this](TZarvButton* b, Qt::MouseButton, QPoint pos) { KnobMouseDown(b->mapToGlobal(pos)); });
    connect(knob, &TZarvButton::OnMouseUp, this, [this] { KnobMouseUp(); });
  }
  connect(JD_Button, &TZarvButton::OnMouseMove, this,
          [this](TZarvButton* b, QPoint pos) { JD_ButtonMouseMove(b->mapToGlobal(pos)); });
  connect(EJD_BUTTON, &TZarvButton::OnMouseMove, this,
          [this](TZarvButton* b, QPoint pos) { EJD_BUTTONMouseMove(b->mapToGlobal(pos)); });
  Pause_Button->hide();
}

void Teffect_form::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ui::theme::kWindow);
  p.fillRect(QRect(0, 0, width(), 24), ui::theme::kPanel);
  p.fillRect(QRect(0, 264, width(), 1), ui::theme::kBorder);
  p.fillRect(QRect(0, 404, width(), 1), ui::theme::kBorder);
}

// ---- effects ----

void Teffect_form::PreviewEffects(bool tryOnly) {
  // The values are atomics that can change at any time. One snapshot keeps a whole pass on the
  // same set.
  const TEffectValues v = values_.Snapshot();
  // When TryApply refuses, the picture shown last stays until the next refresh.
  if (!tryOnly)
    Effects.Apply(v, EffectPreviewFrame, &EffectPreview);
  else if (!Effects.TryApply(v, EffectPreviewFrame, &EffectPreview))
    return;
  Image->SetPicture(EffectPreview);
}

// Returns the live value and not a copy, so assigning to the result changes the effect at once.
std::atomic<int32_t>& Teffect_form::Chosen() { return EffectValue(values_, SelectedEffect); }

// ---- activation and the preview ----

void Teffect_form::showEvent(QShowEvent* event) {
  TSecondaryWindow::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Starting over then would replace the snapshot that Cancel needs.
  if (!event->spontaneous()) FormActivate();
}

// Starts a session each time the dialog is shown: rewinds the clip, resets the controls, opens the
// selected file and shows its picture. If there is no file or it cannot be read, Timer2 reports it
// and closes the dialog.
void Teffect_form::FormActivate() {
  Effects.RewindClip();
  SetSeekKnob(kSeekLeft);
  ChooseEffect(0);
  // Taken before the user can change a value, since CANCEL_BUTTONClick restores exactly this.
  EffectParamsSnapshot = values_.Snapshot();
  ShowSwitches();
  Play_Button->show();
  Pause_Button->hide();

  const TList_item* item = SelectedItem();
  media::TFFDecoder* decoder = decoder_;
  if (!item || !decoder) {
    Timer2.start();
    return;
  }
  Session().PreviewDuration = item->Duration;
  decoder->SetOutputBitsPixel(32);
  if (!decoder->LoadFile(item->FullPath) || !decoder->SeekFile(0) || !decoder->DecodeFrame()) {
    decoder->CloseFile();
    Timer2.start();
    return;
  }
  decoder->DecodeFrame();
  decoder->CopyFrameToBitmap(EffectPreviewFrame);
  // The picture on show comes from the second decode; a third must succeed as well, or the file
  // counts as too short.
  if (!decoder->DecodeFrame()) {
    // Too short to preview: the dialog closes itself once it has been shown.
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) reject();
    });
    return;
  }
  Image32->SetPicture(EffectPreviewFrame);
  // Back to the start, so that playback does not begin after the pictures decoded for this check.
  decoder->SeekFile(0);
  RefreshPreview();
}

// Redraws both pictures from the decoder's current one, so a changed value shows while paused
// without moving on in the file. Only when there is no current picture does it decode one and try
// again; if that fails too, both stay as they were.
void Teffect_form::RefreshPreview() {
  media::TFFDecoder* decoder = decoder_;
  if (!decoder || !decoder->IsOpen()) return;
  decoder->SetOutputBitsPixel(32);
  if (!decoder->CopyFrameToBitmap(EffectPreviewFrame)) {
    decoder->DecodeFrame();
    if (!decoder->CopyFrameToBitmap(EffectPreviewFrame)) return;
  }
  Image32->SetPicture(EffectPreviewFrame);
  PreviewEffects(refreshTry_);
}

void Teffect_form::Timer2Timer() {
  Timer2.stop();
  os::ShowMessage(this, QLatin1String(kApplicationTitle), QLatin1String(kOpenErrorText));
  // The dialog may have been closed before the message was dismissed.
  if (isVisible()) reject();
}

// accept() and reject() both end here, so playback stops whichever way the dialog is closed.
void Teffect_form::done(int result) {
  PLAY_Timer.stop();
  TSecondaryWindow::done(result);
}

// ---- choices, switches, resets ----

void Teffect_form::ChooseEffect(int effect) {
  // Clamped because the index is used for the button array and to find the effect's value.
  SelectedEffect = std::clamp(effect, 0, kEffectCount - 1);
  // The knob is placed from the stored value, so each effect shows its own setting again when it
  // is chosen.
  EJD_BUTTON->move(SliderKnob(SelectedEffect, Chosen().load()), EJD_BUTTON->y());
  ShowValue();
  // The disabled button marks the chosen effect.
  for (int k = 0; k < kEffectCount; ++k) ZarvButton[size_t(k)]->setEnabled(k != SelectedEffect);
}

void Teffect_form::ShowValue() { Label1->setText(QString::number(Chosen().load())); }

// Reads the switches back from the values, so call it after each change to Mirror or Flip,
// including a Store of the whole set.
void Teffect_form::ShowSwitches() {
  const bool mirror = values_.Mirror.load() != 0, flip = values_.Flip.load() != 0;
  Image_sp1->setVisible(!mirror);
  Image_sp2->setVisible(mirror);
  Image_cz1->setVisible(!flip);
  Image_cz2->setVisible(flip);
}

// The value is stored first because both calls after it read it.
void Teffect_form::SetSwitch(std::atomic<int32_t>& value, int32_t on) {
  value = on;
  ShowSwitches();
  RefreshPreview();
}

void Teffect_form::Image_sp1Click() { SetSwitch(values_.Mirror, 1); }

void Teffect_form::Image_sp2Click() { SetSwitch(values_.Mirror, 0); }

void Teffect_form::Image_cz1Click() { SetSwitch(values_.Flip, 1); }

void Teffect_form::Image_cz2Click() { SetSwitch(values_.Flip, 0); }

// Resets the chosen effect only; the others and the two switches keep their values.
void Teffect_form::RESET_BUTTONClick() {
  Chosen() = 0;
  EJD_BUTTON->move(SliderZero(SelectedEffect), EJD_BUTTON->y());
  Label1->setText(QStringLiteral("0"));
  RefreshPreview();
}

void Teffect_form::RESETALL_BUTTONClick() {
  values_.Store({});
  EJD_BUTTON->move(SliderZero(SelectedEffect), EJD_BUTTON->y());
  Label1->setText(QStringLiteral("0"));
  // Storing an empty set also turned Mirror and Flip off, so their buttons must follow.
  ShowSwitches();
  RefreshPreview();
}

void Teffect_form::OK_BUTTONClick() { accept(); }

// The value knob needs no update here: FormActivate chooses effect 0 again at the next showing and
// places it then.
void Teffect_form::CANCEL_BUTTONClick() {
  values_.Store(EffectParamsSnapshot);
  ShowSwitches();
  reject();
}

// ---- the dialog's own playback ----

void Teffect_form::Play_ButtonClick() {
  // The main window's player and this one would both draw the effects.
  if (stopPreviewPlayer_) stopPreviewPlayer_();
  PLAY_Timer.start();
  Play_Button->hide();
  Pause_Button->show();
}

void Teffect_form::Pause_ButtonClick() {
  PLAY_Timer.stop();
  Pause_Button->hide();
  Play_Button->show();
}

// The timer stops before the rewind, and the first picture is then decoded and drawn, so the
// preview matches the knob at zero.
void Teffect_form::Stop_ButtonClick() {
  SetSeekKnob(kSeekLeft);
  PLAY_Timer.stop();
  Play_Button->show();
  Pause_Button->hide();
  media::TFFDecoder* decoder = decoder_;
  if (!decoder || !decoder->IsOpen()) return;
  decoder->SeekFile(0);
  if (decoder->DecodeFrame()) RefreshPreview();
}

// Moves to the next picture and wraps to the start at the end of the file. Each of up to three
// tries rewinds if the end was reached, decodes once without looking at the result, then decodes
// again for the answer. False makes the timer handler pause playback.
bool Teffect_form::PreviewTick() {
  media::TFFDecoder* decoder = decoder_;
  if (!decoder || !decoder->IsOpen()) return false;
  if (decoder->DecodeFrame()) return true;
  for (int attempt = 0; attempt < kMaxDecodeTries; ++attempt) {
    if (decoder->EndOfStream()) decoder->SeekFile(0);
    decoder->DecodeFrame();
    if (decoder->DecodeFrame()) return true;
  }
  return false;
}

void Teffect_form::PLAY_TimerTimer() {
  // A tick that comes while the engine is working is skipped before decoding, so no picture is
  // lost.
  if (Effects.Busy()) return;
  if (!PreviewTick()) {  // the file gives no picture any more
    Pause_ButtonClick();
    return;
  }
  // During a drag the knob belongs to the pointer and playback must not move it.
  if (Session().MouseDragging) return;
  const int64_t time = decoder_->LastPictureTime();
  // Maps the time to the knob's range: 5 s of 10 s gives 571 / 2 = 285 in whole numbers, plus 37
  // is 322. At the full duration the result is 608, which the clamp brings back to 607. A negative
  // time counts as 0.
  const int left = Session().PreviewDuration > 0 ? int(std::clamp<int64_t>(int64_t(kSeekSteps + 1) * std::max<int64_t>(time, 0) /
                                                                     Session().PreviewDuration + kSeekLowest,
                                                                 kSeekLowest, kSeekHighest))
                                       : kSeekLeft;
  SetSeekKnob(left);
  // Set for this one refresh, so a tick gives up on a busy engine while changes made by the user
  // go through Apply.
  refreshTry_ = true;
  RefreshPreview();
  refreshTry_ = false;
}

// ---- knobs ----

void Teffect_form::SetSeekKnob(int left) {
  JD_Button->move(left, JD_Button->y());
  // The fill ends at the knob's left edge: 284 px for a knob at 322. At 37 the difference is -1,
  // so it is held at 0.
  JD_WIDTH->setGeometry(kSeekLeft, JD_WIDTH->y(), std::max(0, left - kSeekLeft), JD_WIDTH->height());
}

void Teffect_form::KnobMouseDown(QPoint screenPos) {
  Session().MouseDragging = true;
  Session().DragCursorPos = screenPos;
}

void Teffect_form::KnobMouseUp() {
  Session().MouseDragging = false;
  // Set by PauseForDrag only if playback was running, so a paused preview stays paused after a
  // drag.
  if (Session().ResumeAfterSeek) {
    PLAY_Timer.start();
    Session().ResumeAfterSeek = false;
  }
}

namespace {

// A step that would leave the range is dropped whole and not cut short: from 600 with a limit of
// 607, a step of 10 leaves the knob at 600. The sum is made in 64 bits so that it cannot overflow.
int Moved(int left, int dx, int lowest, int highest) {
  const int64_t moved = int64_t(left) + dx;
  return moved >= lowest && moved <= highest ? int(moved) : left;
}

}  // namespace

// The first move of a drag stops the timer and notes that it ran. Later moves find it stopped and
// leave the note as it is.
void Teffect_form::PauseForDrag() {
  if (!PLAY_Timer.isActive()) return;
  PLAY_Timer.stop();
  Session().ResumeAfterSeek = true;
}

void Teffect_form::JD_ButtonMouseMove(QPoint screenPos) {
  if (!Session().MouseDragging) return;
  const int left = Moved(JD_Button->x(), screenPos.x() - Session().DragCursorPos.x(), kSeekLowest, kSeekHighest);
  // Updated even when Moved refused the step, so the knob reacts as soon as the pointer turns
  // back.
  Session().DragCursorPos = screenPos;
  PauseForDrag();
  MoveSeekKnob(left);
}

void Teffect_form::EJD_BUTTONMouseMove(QPoint screenPos) {
  if (!Session().MouseDragging) return;
  const int left = Moved(EJD_BUTTON->x(), screenPos.x() - Session().DragCursorPos.x(), kSliderLow, kSliderHigh);
  Session().DragCursorPos = screenPos;
  PauseForDrag();
  MoveValueKnob(left);
}

// Takes the value from where the knob stands after clamping, so the number shown, the stored value
// and the knob agree.
void Teffect_form::MoveValueKnob(int left) {
  EJD_BUTTON->move(std::clamp(left, kSliderLow, kSliderHigh), EJD_BUTTON->y());
  const int value = SliderValue(SelectedEffect, EJD_BUTTON->x());
  Chosen() = value;
  ShowValue();
  // The old-film value is also the number of scratch lines. They are rebuilt for the width of the
  // preview frame before the refresh, so the new picture already has them; without a frame the
  // width is 1.
  if (EffectSlider(SelectedEffect).Id == TEffectId::OldFilm) {
    const int width = EffectPreviewFrame.isNull() ? 1 : EffectPreviewFrame.width();
    Effects.RebuildLines(value, width);
  }
  RefreshPreview();
}

void Teffect_form::MoveSeekKnob(int left) {
  SetSeekKnob(std::clamp(left, kSeekLowest, kSeekHighest));
  media::TFFDecoder* decoder = decoder_;
  if (!decoder || !decoder->IsOpen()) return;
  // Time for one pixel, rounded: 10 s / 570 gives 17544 microseconds, so a knob at 323 seeks to
  // 285 * 17544 = 5000040. Without a duration the step is 0 and the target is the start.
  const int64_t step = Session().PreviewDuration > 0 ? layers::RoundHalfEven(double(Session().PreviewDuration) / kSeekSteps) : 0;
  // The knob can stand at 37, one pixel before zero, which would give a negative time without the
  // clamp.
  Session().SeekTarget = std::clamp<int64_t>(int64_t(JD_Button->x() - kSeekLeft) * step, 0, std::max<int64_t>(Session().PreviewDuration, 0));
  decoder->SeekFile(Session().SeekTarget);
  if (!decoder->DecodeFrame()) {
    // Past the last picture that decodes: step back from the end until one does.
    for (int k = 1; k <= kMaxStepsBack && decoder->LastPictureTime() < 0; ++k) {
      // Goes back 10 ms a try until a picture has a time. In a 2 s file try 200 reaches position 0
      // and the next one ends the search.
      const int64_t position = Session().PreviewDuration - int64_t(k) * kStepBack;
      if (position < 0) break;
      decoder->SeekFile(position);
      decoder->DecodeFrame();
    }
  }
  RefreshPreview();
}
