// The main window's preview area: the player's buttons, seek bar and volume
// bar, the player's events, and the frame hook that draws the layers and
// effects on every picture it plays.

#include <QMenu>

#include "platform/ui/ControlArt.h"
#include "compose/Session.h"
#include "app/MainForm.h"
#include "app/PreviewPlayer.h"
#include "platform/ui/WindowPlacement.h"
#include "app/Windows.h"
#include "platform/ui/ZarvButton.h"
#include "compose/SessionFrames.h"
#include "editors/EffectForm.h"
#include "platform/ui/ButtonArt.h"
#include "platform/ui/Theme.h"

using namespace preview;

namespace {

TZarvButton* MakeButton(QWidget* parent, QPoint at, QSize size, ui::Glyph glyph, const QString& label = {},
                        ui::ButtonStyle style = ui::ButtonStyle::Standard) {
  ui::ButtonArtRecipe recipe;
  recipe.frameSize = size;
  recipe.glyph = glyph;
  recipe.label = label;
  recipe.style = style;
  return NewArtButton(parent, recipe, at);
}

}  // namespace

void TForm1::BuildPreviewArea() {
  // The player draws into this widget. It starts hidden and is shown by FFPlayerState when
  // playback starts.
  Display = new QWidget(this);
  Display->setGeometry(436, 47, 400, 300);
  Display->setAutoFillBackground(true);
  QPalette black = Display->palette();
  black.setColor(QPalette::Window, Qt::black);
  Display->setPalette(black);
  Display->hide();

  // The bars' tracks, under the fills and knobs.
  NewColourBar(this, QRect(kSeekFillLeft, 361, kSeekKnobRight + 13 - kSeekFillLeft, 6), ui::theme::kSurface);
  // The track runs to the right edge of the 10-pixel knob at its last place: 812 + 10 - 772 = 50
  // pixels.
  NewColourBar(this, QRect(kVolumeKnobLeft, 387, kVolumeKnobStart + 10 - kVolumeKnobLeft, 4), ui::theme::kSurface);
  // Fills are made after the tracks and before the knobs, since a later sibling widget lies on
  // top.
  JD_WIDTH = NewColourBar(this, QRect(kSeekFillLeft, 361, 0, 6), ui::theme::kAccent);
  AUDIO_WIDTH = NewColourBar(this, QRect(kVolumeKnobLeft, 387, 45, 4), ui::theme::kAccent);

  // Play and Pause share one place, and FFPlayerState shows one while hiding the other.
  Play_Button = MakeButton(this, {448, 377}, {25, 25}, ui::Glyph::Play);
  Pause_Button = MakeButton(this, {448, 377}, {25, 25}, ui::Glyph::Pause);
  Stop_Button = MakeButton(this, {481, 377}, {25, 25}, ui::Glyph::Stop);
  JD_Button = MakeButton(this, {kSeekKnobLeft, 357}, {13, 14}, ui::Glyph::None, {}, ui::ButtonStyle::Knob);
  AUDIO_JD = MakeButton(this, {kVolumeKnobStart, 383}, {10, 10}, ui::Glyph::None, {}, ui::ButtonStyle::Knob);
  Mute_button = MakeButton(this, {742, 377}, {25, 25}, ui::Glyph::Close);
  SOUND_button = MakeButton(this, {742, 377}, {25, 25}, ui::Glyph::None, QStringLiteral("\u266A"));
  snap_button = MakeButton(this, {524, 377}, {25, 25}, ui::Glyph::None, QStringLiteral("\u25C9"));
  snot_button = MakeButton(this, {550, 377}, {13, 25}, ui::Glyph::ArrowDown);
  EFFECT_BUTTON = MakeButton(this, {585, 377}, {25, 25}, ui::Glyph::None, QStringLiteral("FX"));
  Play_Button->setEnabled(false);
  Pause_Button->hide();
  Stop_Button->setEnabled(false);
  snap_button->setEnabled(false);
  EFFECT_BUTTON->setEnabled(false);
  // Mute_button sits at the same place and is not hidden here, so the raise keeps SOUND_button on
  // top.
  SOUND_button->raise();

  snap_menu = new QMenu(this);
  // Jpeg1 and Bmp1 are only added here, not created, so they must exist before this method runs.
  snap_menu->addAction(Jpeg1);
  snap_menu->addAction(Bmp1);
  Selectoutputfolder1 = snap_menu->addAction(QStringLiteral("Select output folder"));
  Openoutputfolder1 = snap_menu->addAction(QStringLiteral("Open output folder"));
  Jpeg1->setChecked(true);

  auto click = [this](TZarvButton* b, void (TForm1::*handler)()) {
    // The inner lambda copies the handler pointer, because the connection outlives this local
    // helper.
    connect(b, &TZarvButton::OnClick, this, [this, handler] { (this->*handler)(); });
  };
  click(Play_Button, &TForm1::Play_ButtonClick);
  click(Pause_Button, &TForm1::Pause_ButtonClick);
  click(Stop_Button, &TForm1::Stop_ButtonClick);
  click(SOUND_button, &TForm1::SOUND_buttonClick);
  click(Mute_button, &TForm1::Mute_buttonClick);
  click(snap_button, &TForm1::snap_buttonClick);
  click(snot_button, &TForm1::snot_buttonClick);
  click(EFFECT_BUTTON, &TForm1::EFFECT_BUTTONClick);
  // The knob moves under the cursor while it is dragged, so positions within it would shift with
  // every step. Screen coordinates stay fixed, and the drag handlers work from their differences.
  connect(JD_Button, &TZarvButton::OnMouseDown, this,
          [this](TZarvButton* b, Qt::MouseButton, QPoint pos) { JD_ButtonMouseDown(b->mapToGlobal(pos)); });
  connect(JD_Button, &TZarvButton::OnMouseMove, this,
          [this](TZarvButton* b, QPoint pos) { JD_ButtonMouseMove(b->mapToGlobal(pos)); });
  connect(JD_Button, &TZarvButton::OnMouseUp, this, [this] { JD_ButtonMouseUp(); });
  connect(AUDIO_JD, &TZarvButton::OnMouseDown, this,
          [this](TZarvButton* b, Qt::MouseButton, QPoint pos) { AUDIO_JDMouseDown(b->mapToGlobal(pos)); });
  connect(AUDIO_JD, &TZarvButton::OnMouseMove, this,
          [this](TZarvButton* b, QPoint pos) { AUDIO_JDMouseMove(b->mapToGlobal(pos)); });
  connect(AUDIO_JD, &TZarvButton::OnMouseUp, this, [this] { AUDIO_JDMouseUp(); });
  connect(Jpeg1, &QAction::triggered, this, &TForm1::Jpeg1Click);
  connect(Bmp1, &QAction::triggered, this, &TForm1::Bmp1Click);
  connect(Selectoutputfolder1, &QAction::triggered, this, &TForm1::Selectoutputfolder1Click);
  connect(Openoutputfolder1, &QAction::triggered, this, &TForm1::Openoutputfolder1Click);

  // These callbacks hold a bare `this`, so the player must not raise events once the form is gone.
  FFPlayer.OnState = [this](media::TPlayState s) { FFPlayerState(s); };
  FFPlayer.OnFileOpen = [this](int64_t d, int fw, int fh, int sw, int sh) { FFPlayerFileOpen(d, fw, fh, sw, sh); };
  FFPlayer.OnPosition = [this](int64_t pts) { FFPlayerPosition(pts); };
  FFPlayer.OnVideoHook = [this](QImage& b, int64_t pts, bool& update) { FFPlayerVideoHook(b, pts, update); };
}

// Changes only the bar; the player's own position is not touched.
void TForm1::ResetSeekBar() {
  JD_Button->move(kSeekKnobLeft, JD_Button->y());
  JD_WIDTH->setGeometry(kSeekFillLeft, JD_WIDTH->y(), 0, JD_WIDTH->height());
}

// Continues the selected file when the player already has it open, else opens it afresh. The
// buttons are not switched here: that happens in FFPlayerState when the player reports its new
// state.
void TForm1::Play_ButtonClick() {
  // The selection can be -1 or lie past the end of the list, and either would index outside it.
  if (Session().SelectedFileIndex < 0 || Session().SelectedFileIndex >= int(Session().FileList.size())) return;
  const TList_item& item = Session().FileList[size_t(Session().SelectedFileIndex)];
  // A matching name alone is not enough: one stream index of 0 or more shows that the file is
  // still open.
  if (FFPlayer.FileName() == item.FullPath && (FFPlayer.AudioStreamIndex() >= 0 || FFPlayer.VideoStreamIndex() >= 0)) {
    FFPlayer.ResumePlayback();
  } else {
    StopPreviewPlayer();
    FFPlayer.ScreenWidth = 0;
    FFPlayer.ScreenHeight = 0;
    // The hook settings and the aspect ratio are put in place before OpenPlayback starts the file.
    FFPlayer.VideoHookBitsPixel = 32;
    // A height of 0 would divide by zero, so it gives 0; 640x480 gives about 1.33.
    FFPlayer.AspectRatio = item.VideoHeight != 0 ? float(item.VideoWidth) / float(item.VideoHeight) : 0.0f;
    FFPlayer.OpenPlayback(item.FullPath, Display);
  }
  // Applied on both paths, so the sound matches the knob even if it was moved while nothing
  // played.
  FFPlayer.SetAudioVolume(VolumeForKnob(AUDIO_JD->x()));
}

void TForm1::Pause_ButtonClick() { FFPlayer.PausePlayback(); }

void TForm1::Stop_ButtonClick() { FFPlayer.StopPlayback(false); }

// The one place here where player events switch the transport buttons, so they follow what the
// player did, not what was clicked.
void TForm1::FFPlayerState(media::TPlayState State) {
  switch (State) {
    case media::TPlayState::psPlay:
    case media::TPlayState::psResume:
      Pause_Button->show();
      Play_Button->hide();
      Stop_Button->setEnabled(true);
      Display->show();
      snap_button->setEnabled(true);
      break;
    // Display and Stop_Button are left as they are, so the halted picture stays visible and can
    // still be stopped.
    case media::TPlayState::psPause:
    case media::TPlayState::psStep:
      Pause_Button->hide();
      Play_Button->show();
      break;
    case media::TPlayState::psStop:
      Display->hide();
      Play_Button->setEnabled(true);
      Play_Button->show();
      Pause_Button->hide();
      Stop_Button->setEnabled(false);
      snap_button->setEnabled(false);
      ResetSeekBar();
      break;
    // Reaching the end changes no control; the reset belongs to psStop.
    case media::TPlayState::psEnd:
      break;
  }
}

// Kept for both directions of the seek bar: position to knob and knob to position. The picture
// sizes are not used.
void TForm1::FFPlayerFileOpen(int64_t Duration, int, int, int, int) { Session().PreviewDuration = Duration; }

void TForm1::FFPlayerPosition(int64_t PTS) {
  // Without this, position events would pull the knob away from the cursor during a drag. The flag
  // is shared with the volume knob, so the seek bar also rests while the volume is dragged.
  if (Session().MouseDragging) return;
  const int left = SeekKnobLeft(PTS, Session().PreviewDuration);
  JD_Button->move(left, JD_Button->y());
  // The fill ends at the knob's left edge: a knob at 646 gives a width of 200.
  JD_WIDTH->setGeometry(kSeekFillLeft, JD_WIDTH->y(), left - kSeekFillLeft, JD_WIDTH->height());
}

// Draws straight into the player's picture for the time PTS and leaves the update flag as it came.
void TForm1::FFPlayerVideoHook(QImage& Bitmap, int64_t PTS, bool&) {
  compose::HookFrames(Session(), compose::kPlayerFrames).Draw(Bitmap, PTS);
}

void TForm1::JD_ButtonMouseDown(QPoint screenPos) {
  Session().MouseDragging = true;
  // The start point for the first move; each later move measures from the one before.
  Session().DragCursorPos = screenPos;
}

void TForm1::JD_ButtonMouseMove(QPoint screenPos) {
  if (!Session().MouseDragging) return;
  // The limits are exclusive, so passing 444 and 815 lets the knob reach 445 and 814. A step that
  // would go beyond leaves it in place.
  const int left = MovedKnob(JD_Button->x(), screenPos.x() - Session().DragCursorPos.x(), kSeekKnobLeft - 1, kSeekKnobRight + 1);
  JD_Button->move(left, JD_Button->y());
  Session().DragCursorPos.setX(screenPos.x());
  JD_WIDTH->setGeometry(kSeekFillLeft, JD_WIDTH->y(), left - kSeekFillLeft, JD_WIDTH->height());
  // With a duration of 37000000, one knob step is 100000, so a knob at 545 asks for 10000000.
  Session().SeekTarget = SeekKnobTarget(left, Session().PreviewDuration);
  // Only a running player is paused, and the flag records it, so a preview the user had paused
  // stays paused after the drag. Later moves find it paused and skip this.
  if (!FFPlayer.Paused()) {
    FFPlayer.PausePlayback();
    Session().ResumeAfterSeek = true;
  }
  FFPlayer.SeekPlayback(0, 0, Session().SeekTarget);
}

void TForm1::JD_ButtonMouseUp() {
  Session().MouseDragging = false;
  // The flag must be cleared here, or a later drag of a paused preview would start it playing.
  if (Session().ResumeAfterSeek) {
    FFPlayer.ResumePlayback();
    Session().ResumeAfterSeek = false;
  }
  // With no stream open there is no position to show, so the knob goes back to the start.
  if (FFPlayer.AudioStreamIndex() < 0 && FFPlayer.VideoStreamIndex() < 0) ResetSeekBar();
}

// Uses the same drag state as the seek knob, which works because one mouse drag is active at a
// time.
void TForm1::AUDIO_JDMouseDown(QPoint screenPos) {
  Session().MouseDragging = true;
  Session().DragCursorPos = screenPos;
}

void TForm1::AUDIO_JDMouseMove(QPoint screenPos) {
  if (!Session().MouseDragging) return;
  const int left = MovedKnob(AUDIO_JD->x(), screenPos.x() - Session().DragCursorPos.x(), kVolumeKnobLeft - 1, kVolumeKnobStart);
  AUDIO_JD->move(left, AUDIO_JD->y());
  // Moves the reference point on, so the next event adds only its own distance; otherwise the knob
  // would run ahead of the cursor.
  Session().DragCursorPos.setX(screenPos.x());
  AUDIO_WIDTH->setGeometry(kVolumeKnobLeft, AUDIO_WIDTH->y(), left - kVolumeKnobLeft, AUDIO_WIDTH->height());
  FFPlayer.SetAudioVolume(VolumeForKnob(left));
}

void TForm1::AUDIO_JDMouseUp() {
  Session().MouseDragging = false;
  // With no files listed, the change is not kept: knob, fill and player volume all return to the
  // starting level.
  if (!Session().FileList.empty()) return;
  AUDIO_JD->move(kVolumeKnobStart, AUDIO_JD->y());
  AUDIO_WIDTH->setGeometry(kVolumeKnobLeft, AUDIO_WIDTH->y(), kVolumeKnobStart - kVolumeKnobLeft, AUDIO_WIDTH->height());
  FFPlayer.SetAudioVolume(VolumeForKnob(kVolumeKnobStart));
}

void TForm1::SOUND_buttonClick() {
  if (Session().FileList.empty()) return;
  SOUND_button->hide();
  Mute_button->show();
  FFPlayer.SetMute(true);
  // The knob is hidden but not moved, so its level survives muting and Play_ButtonClick can still
  // read it.
  AUDIO_JD->hide();
  AUDIO_WIDTH->hide();
}

// Undoes SOUND_buttonClick, and like it does nothing while the list is empty.
void TForm1::Mute_buttonClick() {
  if (Session().FileList.empty()) return;
  SOUND_button->show();
  Mute_button->hide();
  AUDIO_JD->show();
  AUDIO_WIDTH->show();
  FFPlayer.SetMute(false);
}

void TForm1::EFFECT_BUTTONClick() {
  if (!effect_form) return;
  ui::CentreOnScreen(effect_form);
  // Runs as a modal dialog, so this call returns only when the form is closed.
  effect_form->exec();
}
