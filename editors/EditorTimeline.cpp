// The timeline: scale, state update and painting, cursor and keyframe drags,
// and the keyframe buttons.
#include <QScrollBar>

#include "compose/Session.h"
#include "platform/ui/TimeText.h"
#include "editors/EditorWindows.h"
#include "editors/EditorArt.h"
#include "editors/EditorForm.h"
#include "editors/TimelineKeys.h"

using namespace editors;

namespace {

// Height of the scroll area. The view inside it is 16 px shorter, which leaves room below it for
// the horizontal scroll bar.
constexpr int kTimelineHeight = 80;

// The grab box of a keyframe is 16 px wide around its centre and covers rows 38 to 54.
// PressKeyframeAt callers pass y = 46, the middle of those rows, so these numbers must change
// together.
bool InKeyBox(QPoint p, int32_t centre) { return PointInRectF(p.x(), p.y(), centre - 8, 38, centre + 8, 54); }

}  // namespace

void TEditorForm::CreateTimelineControls() {
  Label11 = editor_art::MakeLabel(this, "Min.", {143, 450});
  // Min_BUTTON and SEC_button share one rectangle. Hiding Min_BUTTON uncovers SEC_button, and
  // whether Min_BUTTON is hidden is also the stored scale, which Scale() reads back.
  Min_BUTTON = editor_art::MakeButton(this, {167, 449, 44, 15}, "", ui::Glyph::ArrowLeft, ui::ButtonStyle::Primary);
  SEC_button = editor_art::MakeButton(this, {167, 449, 44, 15}, "", ui::Glyph::ArrowRight, ui::ButtonStyle::Primary);
  Min_BUTTON->raise();
  Label14 = editor_art::MakeLabel(this, "Sec.", {217, 450});
  connect(Min_BUTTON, &TZarvButton::OnClick, this, &TEditorForm::Min_BUTTONClick);
  connect(SEC_button, &TZarvButton::OnClick, this, &TEditorForm::SEC_buttonClick);

  ADD_KEY = editor_art::MakeButton(this, {263, 448, 63, 17}, "Add", ui::Glyph::Key);
  DEL_KEY = editor_art::MakeButton(this, {335, 448, 63, 17}, "Delete", ui::Glyph::Key);
  PRV_KEY = editor_art::MakeButton(this, {415, 447, 19, 19}, "", ui::Glyph::ArrowLeft);
  NEXT_KEY = editor_art::MakeButton(this, {439, 447, 19, 19}, "", ui::Glyph::ArrowRight);
  // Disabled until TimeLinePaint finds a layer and sets each button from the keys around the
  // cursor.
  for (TZarvButton* b : {ADD_KEY, DEL_KEY, PRV_KEY, NEXT_KEY}) b->setEnabled(false);
  connect(ADD_KEY, &TZarvButton::OnClick, this, &TEditorForm::ADD_KEYClick);
  connect(DEL_KEY, &TZarvButton::OnClick, this, &TEditorForm::DEL_KEYClick);
  connect(PRV_KEY, &TZarvButton::OnClick, this, &TEditorForm::PRV_KEYClick);
  connect(NEXT_KEY, &TZarvButton::OnClick, this, &TEditorForm::NEXT_KEYClick);

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setGeometry(0, 470, 896, kTimelineHeight);
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QPalette black = ScrollBox1->palette();
  black.setColor(QPalette::Window, Qt::black);
  ScrollBox1->setPalette(black);
  ScrollBox1->setAutoFillBackground(true);
  // Created without a parent because setWidget hands ownership to the scroll area. The width of 20
  // is a placeholder until TimeLinePaint knows the duration.
  TimeLine = new TTimelineView;
  TimeLine->resize(20, kTimelineHeight - 16);
  ScrollBox1->setWidget(TimeLine);
  connect(ScrollBox1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    TimeLine->ScrollPosition = v;
    TimeLine->update();
  });
  connect(TimeLine, &TTimelineView::MouseDown, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) {
    TimeLineMouseDown(b, m & Qt::ShiftModifier, p);
  });
  connect(TimeLine, &TTimelineView::MouseMove, this, [this](Qt::KeyboardModifiers, QPoint p) { TimeLineMouseMove(p); });
  connect(TimeLine, &TTimelineView::MouseUp, this, [this](Qt::MouseButton, QPoint) { TimeLineMouseUp(); });
}

// Uses isHidden and not isVisible, because a button in a window that is not on screen is also not
// visible, and that would read as the seconds scale.
TimelineScale TEditorForm::Scale() const {
  return Min_BUTTON->isHidden() ? TimelineScale::Seconds : TimelineScale::Minutes;
}

int32_t TEditorForm::TimelineWidth() const { return editors::TimelineWidth(Session().PreviewDuration, Scale()); }

int TEditorForm::ScrollPosition() const { return ScrollBox1->horizontalScrollBar()->value(); }

// Not a paint event: it copies the session and layer state into the view, sizes it and asks for a
// repaint. Call it after a change to the cursor, the keys or the scale. With no duration there is
// no scale to draw, so nothing changes.
void TEditorForm::TimeLinePaint() {
  if (Session().AppClosing || Session().PreviewDuration <= 0) return;
  const int32_t W = TimelineWidth();
  lastTimelineWidth_ = W;
  TimeLine->resize(W, TimeLine->height());
  TLayer* layer = Session().LayerList.empty() ? nullptr : SelectedLayerOfKind();
  if (layer) {
    const TTimelineKeys keys = UpdateTimelineKeys(layer, Session().PreviewDuration, TrackLength(W), Session().TimelineCursor);
    TimeLine->Diamonds = keys.Diamonds;
    ADD_KEY->setEnabled(keys.Buttons.Add);
    DEL_KEY->setEnabled(keys.Buttons.Delete);
    NEXT_KEY->setEnabled(keys.Buttons.Next);
    PRV_KEY->setEnabled(keys.Buttons.Previous);
  } else {
    // Without a layer the diamonds of the one shown before must not stay on the track.
    TimeLine->Diamonds.clear();
  }
  TimeLine->ScrollPosition = ScrollPosition();
  TimeLine->CursorX = Session().TimelineCursor;
  TimeLine->update();
}

void TEditorForm::SetCursorX(int32_t x) { SetCursorAt(x, PositionAtCursor(x, Scale())); }

// Keeps the cursor's pixel, its time and its grab rectangle in step, so the cursor should be moved
// through here and not by writing one of them. For x = 120 the rectangle runs from 115 to 125 and
// covers rows 0 to 13.
void TEditorForm::SetCursorAt(int32_t x, double position) {
  Session().TimelineCursor = x;
  Session().TimelinePosition = position;
  Session().TimelineCursorRect = {x - 5, 0, x + 5, 13};
}

// A changed scroll value fires the valueChanged handler, which passes the new scroll position on
// to the view.
void TEditorForm::BringCursorIntoView() {
  QScrollBar* bar = ScrollBox1->horizontalScrollBar();
  bar->setValue(ScrollToShow(Session().TimelineCursor, bar->value(), ScrollBox1->viewport()->width()));
}

// Switches the scale in every editor of the group but repaints only this one. The buttons change
// first because TimeLinePaint takes its width from Scale(). The cursor goes through SetCursorAt
// with the stored time, since SetCursorX would work the time out again from a whole pixel and lose
// precision.
void TEditorForm::ApplyScale(TimelineScale scale) {
  for (TEditorForm* editor : ScaleGroup()) {
    editor->Min_BUTTON->setHidden(scale == TimelineScale::Seconds);
    editor->SEC_button->setHidden(false);
    if (scale == TimelineScale::Minutes) editor->Min_BUTTON->raise();
  }
  // The cursor keeps its time.
  SetCursorAt(CursorXAfterScaleChange(Session().TimelineCursor, scale), Session().TimelinePosition);
  TimeLinePaint();
}

// Min_BUTTON is the one on top while the scale is minutes, so clicking it leaves minutes for
// seconds. SEC_button does the reverse.
void TEditorForm::Min_BUTTONClick() { ApplyScale(TimelineScale::Seconds); }
void TEditorForm::SEC_buttonClick() { ApplyScale(TimelineScale::Minutes); }

// Starts a drag, then moves the cursor and seeks. In hand mode it also looks for the keyframe
// under the pointer, loads its values into the controls and remembers it for TimeLineMouseMove.
// The drag flags are set before the early returns, so TimeLineMouseUp must follow even when the
// press does nothing else.
void TEditorForm::TimeLineMouseDown(Qt::MouseButton, bool shift, QPoint pos) {
  // Shift only arms the copy. The first accepted drag step makes it, so a shift press without a
  // move copies nothing.
  KeyCopyPending = shift;
  Session().MouseDragging = true;
  dragging_ = true;
  Session().DragCursorPos = pos;
  draggedKey_ = nullptr;
  if (Session().PreviewDuration <= 0 || !decoder_) return;
  const int32_t W = TimelineWidth();
  const bool hand = TimelineShowsHand();
  // Outside the track a press counts only in hand mode, because the box of a keyframe at either
  // end reaches past the track.
  if (!(kTrackMargin <= pos.x() && pos.x() <= W - kTrackMargin) && !hand) return;
  int32_t X = pos.x();
  if (hand) {
    TLayer* layer = SelectedLayerOfKind();
    if (!layer) return;
    const int32_t L = TrackLength(W);
    // Searched from the last key down, so where boxes overlap the key with the higher index is
    // taken.
    for (int i = KeyCount(layer) - 1; i >= 0; --i) {
      const int32_t h = KeyframeX(KeyTime(layer, i), Session().PreviewDuration, L);
      if (!InKeyBox(pos, h)) continue;
      // Filling the controls fires their change signals. The flag makes those handlers return
      // instead of writing to the layer.
      Session().LoadingControls = true;
      LoadKeyframeControls(layer, i);
      Session().LoadingControls = false;
      X = h;
      // Microseconds a pixel: 50 px is 1 s on the seconds scale and 60 s on the minutes scale. The
      // key's time is rewritten to that of the pixel it is drawn at, so it agrees with the cursor
      // placed there.
      const int64_t perPixel = Scale() == TimelineScale::Seconds ? 20000 : 1200000;
      SetKeyTime(layer, i, static_cast<int64_t>(X - kTrackMargin) * perPixel);
      draggedKey_ = KeyAt(layer, i);
      break;
    }
    X = std::clamp(X, kTrackMargin, W - kTrackMargin);
  } else {
    TimelinePressedOffKeyframe();
  }
  SetCursorX(X);
  TimeLinePaint();
  SeekTo(X, W);
}

// The cursor may be moved with the pointer off the track; then the picture is left as it is.
void TEditorForm::SeekAndShow(int32_t pointerX) {
  const int32_t W = TimelineWidth();
  if (!(kTrackMargin <= pointerX && pointerX <= W - kTrackMargin) || !decoder_) return;
  SeekTo(pointerX, W);
}

// Shows the picture at timeline position x and moves the knob and the time
// label to the picture found.
void TEditorForm::SeekTo(int32_t x, int32_t timelineWidth) {
  Session().SeekTarget = SeekTimeAtX(x, Session().PreviewDuration, TrackLength(timelineWidth));
  PauseForSeek();
  SeekStep();
  RefreshPreview();
  const int64_t T = decoder_->LastPictureTime();
  if (T != media::kNoPictureTime) {
    SetSeekKnob(SeekKnobX(T, Session().PreviewDuration));
    Label10->setText(MicrosecondsToHMS(T));
  }
}

// Without a drag this picks the pointer shape, and the cursor's rectangle wins over a keyframe.
// During a drag the shape stays as it was at the press and decides what moves: Split moves the
// cursor, Hand moves the keyframe.
void TEditorForm::TimeLineMouseMove(QPoint pos) {
  if (Session().PreviewDuration <= 0) return;
  const int32_t W = TimelineWidth();
  const int32_t L = TrackLength(W);
  if (!Session().MouseDragging) {
    if (PointInRectF(pos.x(), pos.y(), Session().TimelineCursorRect.Left, Session().TimelineCursorRect.Top, Session().TimelineCursorRect.Right,
                     Session().TimelineCursorRect.Bottom)) {
      timelineCursor_ = TimelineCursorShape::Split;
      TimeLine->setCursor(Qt::SplitHCursor);
      return;
    }
    timelineCursor_ = TimelineCursorShape::Default;
    TimeLine->setCursor(Qt::ArrowCursor);
    TLayer* layer = Session().LayerList.empty() ? nullptr : SelectedLayerOfKind();
    if (!layer) return;
    for (int i = KeyCount(layer) - 1; i >= 0; --i) {
      if (InKeyBox(pos, KeyframeX(KeyTime(layer, i), Session().PreviewDuration, L))) {
        timelineCursor_ = TimelineCursorShape::Hand;
        TimeLine->setCursor(Qt::PointingHandCursor);
        return;
      }
    }
    return;
  }
  // MouseDragging is shared through the session, while dragging_ tells that the drag began in this
  // editor.
  if (!dragging_) return;
  if (timelineCursor_ == TimelineCursorShape::Split) {
    // Moves by the pointer's travel since the last accepted step. If the cursor stands at 100 and
    // is held at 97, a move to 107 puts it at 110. A refused step leaves DragCursorPos alone, so
    // the cursor lines up again when the pointer returns.
    const int32_t g = pos.x() + Session().TimelineCursor - Session().DragCursorPos.x();
    if (g < kTrackMargin || g >= W - kTrackMargin) return;
    SetCursorX(g);
    BringCursorIntoView();
    Session().DragCursorPos = pos;
    TimeLinePaint();
    SeekAndShow(pos.x());
  } else if (timelineCursor_ == TimelineCursorShape::Hand) {
    TLayer* layer = SelectedLayerOfKind();
    // The key is looked up by identity at each step, so the drag does not depend on its index
    // staying the same.
    const int k = layer ? IndexOfKey(layer, draggedKey_) : -1;
    if (k < 0) return;
    const int32_t dx = pos.x() - Session().DragCursorPos.x();
    // The key's place measured from the start of the track; it must stay within 0 to L.
    const int32_t v = KeyframeX(KeyTime(layer, k), Session().PreviewDuration, L) - kTrackMargin + dx;
    if (v < 0 || v > L) return;
    // The cursor moves first. The key then takes FrameTime(), not a time worked out from v.
    SetCursorX(Session().TimelineCursor + dx);
    BringCursorIntoView();
    // Copies once, then drags the key at the last index, which is the copy; the original keeps its
    // place.
    if (KeyCopyPending) {
      KeyCopyPending = false;
      CopyKey(layer, k, FrameTime());
      draggedKey_ = KeyAt(layer, KeyCount(layer) - 1);
    } else {
      SetKeyTime(layer, k, FrameTime());
    }
    TimeLinePaint();
    Session().DragCursorPos = pos;
    SeekAndShow(pos.x());
  }
}

// Playback starts again only if the seek had interrupted it, and the flag is cleared so that the
// next release does not start it.
void TEditorForm::TimeLineMouseUp() {
  Session().MouseDragging = false;
  dragging_ = false;
  draggedKey_ = nullptr;
  if (Session().ResumeAfterSeek) {
    PLAY_Timer.start();
    Session().ResumeAfterSeek = false;
  }
}

void TEditorForm::ADD_KEYClick() {
  TLayer* layer = SelectedLayerOfKind();
  if (!layer) return;
  // AddKey takes no time, so the layer's state must carry the frame time before the call.
  SetStateKeyTime(layer, FrameTime());
  UnturnStatePoints(layer, FrameTime());
  layer->AddKey();
  TimeLinePaint();
  const int key = ValidSelectedKey(layer);
  if (key >= 0) {
    Session().LoadingControls = true;
    LoadKeyframeControls(layer, key);
    Session().LoadingControls = false;
  }
  RefreshPreview();
}

void TEditorForm::DEL_KEYClick() {
  TLayer* layer = SelectedLayerOfKind();
  if (!layer) return;
  const int key = ValidSelectedKey(layer);
  if (key < 0) return;
  RemoveKey(layer, key);
  // After the removal the old index would name the following key or lie past the end.
  SetSelectedKey(layer, -1);
  TimeLinePaint();
  RefreshPreview();
}

// Jumps to a keyframe by acting out a press and release, so that loading, snapping and seeking
// follow the same path as a real click. Hand mode is forced because the real pointer is over a
// button, and shift is false so that no copy is armed.
void TEditorForm::PressKeyframeAt(QPoint pos) {
  SetTimelineHand(true);
  TimeLineMouseDown(Qt::LeftButton, false, pos);
  TimeLineMouseUp();
  SetTimelineHand(false);
  TimeLine->setCursor(Qt::ArrowCursor);
  BringCursorIntoView();
  TimeLinePaint();
}

void TEditorForm::NEXT_KEYClick() {
  TLayer* layer = SelectedLayerOfKind();
  if (!layer) return;
  const int key = ValidSelectedKey(layer);
  if (key < 0 || key + 1 >= KeyCount(layer)) return;
  PressKeyframeAt({KeyframeX(KeyTime(layer, key + 1), Session().PreviewDuration, TrackLength(TimelineWidth())), 46});
}

void TEditorForm::PRV_KEYClick() {
  TLayer* layer = SelectedLayerOfKind();
  if (!layer) return;
  const int key = ValidSelectedKey(layer);
  // Covers both no selected key (-1) and the first key (0), which has none before it.
  if (key < 1) return;
  PressKeyframeAt({KeyframeX(KeyTime(layer, key - 1), Session().PreviewDuration, TrackLength(TimelineWidth())), 46});
}
