// Preview playback, the seek knob and the seek step of the editors.
#include <QScrollBar>

#include "compose/Session.h"
#include "platform/ui/TimeText.h"
#include "editors/EditorWindows.h"
#include "editors/EditorArt.h"
#include "editors/EditorForm.h"

using namespace editors;

namespace {

// Playback gives up after this many failed decodes in one tick (a stream
// that yields no picture at all would otherwise hold the window).
constexpr int kDecodeAttempts = 4;
// The walk back from the end after a failed seek: 10 ms steps, at most 10 s.
constexpr int64_t kWalkBackStep = 10000;
constexpr int kWalkBackSteps = 1000;
// Milliseconds per picture in the order of speed_box's items, 1000 / fps cut to whole numbers: 30
// gives 33, 24 gives 42, 4 gives 250. Change both lists together.
constexpr int kSpeedIntervals[] = {33, 40, 42, 66, 125, 250};

}  // namespace

void TEditorForm::CreatePlaybackControls() {
  JD_WIDTH = new QLabel(this);
  JD_WIDTH->setAutoFillBackground(true);
  QPalette bar = JD_WIDTH->palette();
  bar.setColor(QPalette::Window, ui::theme::kAccentDark);
  JD_WIDTH->setPalette(bar);
  JD_WIDTH->setGeometry(kSeekBarLeft, 395, 0, 14);
  auto* groove = editor_art::MakePanel(this, {27, 400, 446, 4});
  // The groove is created after the played bar and would cover it, so it goes to the bottom.
  groove->lower();
  JD_Button = editor_art::MakeKnob(this, {kSeekKnobLeft, 395, 13, 14}, false);
  // The knob moves under the pointer during a drag, which would shift positions measured from the
  // knob itself. Screen positions don't depend on where it stands.
  connect(JD_Button, &TZarvButton::OnMouseDown, this,
          [this](TZarvButton* b, Qt::MouseButton, QPoint p) { JD_ButtonMouseDown(b->mapToGlobal(p)); });
  connect(JD_Button, &TZarvButton::OnMouseMove, this,
          [this](TZarvButton* b, QPoint p) { JD_ButtonMouseMove(b->mapToGlobal(p)); });
  connect(JD_Button, &TZarvButton::OnMouseUp, this, [this](TZarvButton*, Qt::MouseButton, QPoint) { JD_ButtonMouseUp(); });

  Play_Button = editor_art::MakeButton(this, {221, 415, 25, 25}, "", ui::Glyph::Play);
  Pause_Button = editor_art::MakeButton(this, {221, 415, 25, 25}, "", ui::Glyph::Pause);
  Pause_Button->hide();
  Stop_Button = editor_art::MakeButton(this, {253, 416, 25, 25}, "", ui::Glyph::Stop);
  connect(Play_Button, &TZarvButton::OnClick, this, &TEditorForm::Play_ButtonClick);
  connect(Pause_Button, &TZarvButton::OnClick, this, &TEditorForm::Pause_ButtonClick);
  connect(Stop_Button, &TZarvButton::OnClick, this, &TEditorForm::Stop_ButtonClick);

  Label7 = editor_art::MakeLabel(this, "Preview Speed:", {327, 420});
  speed_box = new QComboBox(this);
  for (const char* item : {"30 fps/s", "25 fps/s", "24 fps/s", "15 fps/s", "8 fps/s", "4 fps/s"})
    speed_box->addItem(QString::fromLatin1(item));
  speed_box->setGeometry(408, 417, 80, 22);
  // The caption ends just before the box instead of running under it.
  Label7->move(speed_box->x() - 4 - Label7->width(), Label7->y());
  // activated fires when the user picks an item, not when code sets the index.
  connect(speed_box, &QComboBox::activated, this, &TEditorForm::speed_boxChange);

  PLAY_Timer.setInterval(30);
  Timer1.setInterval(600);
  Timer2.setInterval(500);
  connect(&PLAY_Timer, &QTimer::timeout, this, &TEditorForm::PLAY_TimerTimer);
  connect(&Timer1, &QTimer::timeout, this, &TEditorForm::Timer1Timer);
  connect(&Timer2, &QTimer::timeout, this, &TEditorForm::Timer2Timer);

  Label10 = editor_art::MakeLabel(this, "00:00:00", {15, 450}, editor_art::kLime);
  Label13 = editor_art::MakeLabel(this, "/", {64, 450}, editor_art::kGrey);
  Label12 = editor_art::MakeLabel(this, "00:00:00", {75, 450}, editor_art::kGreen);
}

// The new interval also applies to a timer already running, so the speed can change during
// playback. An index of -1, no item, is ignored.
void TEditorForm::speed_boxChange() {
  const int i = speed_box->currentIndex();
  if (i >= 0 && i < 6) PLAY_Timer.setInterval(kSpeedIntervals[i]);
}

void TEditorForm::Play_ButtonClick() {
  PLAY_Timer.start();
  Play_Button->hide();
  Pause_Button->show();
}

void TEditorForm::Pause_ButtonClick() {
  PLAY_Timer.stop();
  Play_Button->show();
  Pause_Button->hide();
}

// Makes playback loop: when decoding fails at the end of the stream, it rewinds to 0 and the next
// attempt reads the first picture. Needs a decoder; the caller tests for null first.
bool TEditorForm::DecodeRetrying() {
  media::TFFDecoder& decoder = *decoder_;
  for (int attempt = 0; attempt < kDecodeAttempts; ++attempt) {
    if (decoder.DecodeFrame()) return true;
    if (decoder.EndOfStream()) decoder.SeekFile(0);
  }
  return false;
}

void TEditorForm::PLAY_TimerTimer() {
  // Without a decoder or a picture, playback ends as if Pause had been clicked, which also brings
  // the Play button back.
  if (!decoder_ || !DecodeRetrying()) {
    Pause_ButtonClick();
    return;
  }
  // During a drag the handlers of the mouse place the knob and cursor. The timer still runs
  // between pressing the seek knob and its first move, so a tick can arrive here.
  if (Session().MouseDragging) return;
  ShowPictureTime();
  RefreshPreview();
}

void TEditorForm::ShowPictureTime() {
  const int64_t T = decoder_->LastPictureTime();
  // A picture without a time leaves the knob, cursor and label where they are.
  if (T == media::kNoPictureTime) return;
  const int64_t D = Session().PreviewDuration;
  SetSeekKnob(SeekKnobX(T, D));
  ShowCursorAtTime(T);
}

// The position is computed from T, not from the cursor's pixel, so FrameTime() isn't rounded to
// pixels. In a 10 s clip at the seconds scale, T = 1 234 567 puts the cursor at x 71 but the
// position at 61.72835, which leads back to 1 234 567.
void TEditorForm::ShowCursorAtTime(int64_t T) {
  SetCursorAt(PlaybackCursorX(T, Session().PreviewDuration, TrackLength(TimelineWidth())), PositionAtTime(T));
  BringCursorIntoView();
  TimeLinePaint();
  Label10->setText(MicrosecondsToHMS(T));
}

void TEditorForm::SetSeekKnob(int32_t x) {
  SetKnobX(JD_Button, x);
  // The bar reaches from its left end to the knob: x 243 gives a width of 215. At rest the knob is
  // at 26, left of the bar's start, and max turns -2 into 0.
  JD_WIDTH->setGeometry(kSeekBarLeft, JD_WIDTH->y(), std::max(0, x - kSeekBarLeft), JD_WIDTH->height());
}

void TEditorForm::ResetCursor() {
  SetCursorAt(kTrackMargin, 0);
}

// The knob, timer and buttons are reset before the decoder is tested, so Stop also works on them
// when there is none.
void TEditorForm::Stop_ButtonClick() {
  SetSeekKnob(kSeekKnobLeft);
  PLAY_Timer.stop();
  Play_Button->show();
  Pause_Button->hide();
  if (!decoder_) return;
  media::TFFDecoder& decoder = *decoder_;
  decoder.SeekFile(0);
  if (!decoder.DecodeFrame()) return;
  Timer1.start();
  ResetCursor();
  ScrollBox1->horizontalScrollBar()->setValue(0);
  TimeLinePaint();
  const int64_t T = decoder.LastPictureTime();
  Label10->setText(MicrosecondsToHMS(T == media::kNoPictureTime ? 0 : T));
  RefreshPreview();
}

// Stops its own timer, so it runs once, 600 ms after Stop. Play is raised because Pause lies on
// the same spot.
void TEditorForm::Timer1Timer() {
  Play_Button->show();
  Pause_Button->hide();
  Play_Button->raise();
  Play_Button->update();
  Timer1.stop();
}

// Seeks to SeekTarget and decodes there. If that fails and the decoder has no picture time, it
// steps back from the clip's end until one appears. A duration of 25 000 tries 15 000 and 5 000,
// then ends at -5 000. Needs a decoder.
void TEditorForm::SeekStep() {
  media::TFFDecoder& decoder = *decoder_;
  decoder.SeekFile(Session().SeekTarget);
  if (decoder.DecodeFrame()) return;
  int64_t t = Session().PreviewDuration;
  for (int step = 0; step < kWalkBackSteps && decoder.LastPictureTime() == media::kNoPictureTime; ++step) {
    t -= kWalkBackStep;
    if (t < 0) break;
    decoder.SeekFile(t);
    decoder.DecodeFrame();
  }
}

// Called at each move of a drag. The first call stops the timer and notes that it was running;
// later ones find it stopped and leave the note alone, so JD_ButtonMouseUp knows whether to
// resume.
void TEditorForm::PauseForSeek() {
  if (!PLAY_Timer.isActive()) return;
  PLAY_Timer.stop();
  Session().ResumeAfterSeek = true;
}

void TEditorForm::JD_ButtonMouseDown(QPoint screen) {
  Session().MouseDragging = true;
  dragging_ = true;
  Session().DragCursorPos = screen;
}

void TEditorForm::JD_ButtonMouseMove(QPoint screen) {
  if (!Session().MouseDragging || !decoder_) return;
  // The knob moves by as much as the pointer did since the last event: at 100, with the pointer
  // going from 300 to 312, v is 112.
  const int v = screen.x() + JD_Button->x() - Session().DragCursorPos.x();
  // Allows x 27 to 459, where 27 stands for time 0. A v outside is dropped, not clamped, and the
  // knob stays put.
  if (kSeekKnobLeft < v && v < 460) SetKnobX(JD_Button, v);
  Session().DragCursorPos.setX(screen.x());
  SetSeekKnob(JD_Button->x());
  // In a 10 s clip a pixel is worth round(10 000 000 / 433) = 23 095, so a knob at 127 asks for
  // 100 x 23 095 = 2 309 500.
  Session().SeekTarget = SeekKnobTime(JD_Button->x(), Session().PreviewDuration);
  PauseForSeek();
  SeekStep();
  const int64_t T = decoder_->LastPictureTime();
  // Only the timeline cursor and label take the decoded picture's time. The knob stays where the
  // pointer put it, even if the picture found lies elsewhere.
  if (T != media::kNoPictureTime) ShowCursorAtTime(T);
  RefreshPreview();
}

void TEditorForm::JD_ButtonMouseUp() {
  Session().MouseDragging = false;
  dragging_ = false;
  // If playback was running before the drag, the next tick draws the preview; otherwise it has to
  // be drawn here.
  if (Session().ResumeAfterSeek) {
    PLAY_Timer.start();
    Session().ResumeAfterSeek = false;
  } else {
    RefreshPreview();
  }
}

void TEditorForm::SetKnobX(TZarvButton* knob, int x) { knob->move(x, knob->y()); }
