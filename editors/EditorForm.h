#pragma once
// The window design the three watermark editors share: the preview of the
// selected video with every layer drawn on it, playback with a seek knob,
// the timeline with its keyframes, the layer list, the order buttons, the
// opacity, rotation and tile-gap knobs, the position edits and presets.
// Each editor derives from it for its layer kind and adds its own controls.

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPoint>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QComboBox>

#include <vector>

#include "platform/ui/SecondaryWindows.h"
#include "platform/ui/ZarvButton.h"
#include "editors/EditorMath.h"
#include "editors/LayerKeys.h"
#include "editors/LayerListBox.h"
#include "editors/PreviewView.h"
#include "editors/TimelineView.h"
#include "platform/media/FFDecoder.h"

class TEditorForm : public TSecondaryWindow {
  Q_OBJECT

 public:
  // `decoder` is the main window's decoder of the selected clip; the editor
  // reopens it on the clip and reads its pictures (null: activation reports
  // the clip as not opening).
  TEditorForm(const WindowLook& look, TLayerKind kind, media::TFFDecoder* decoder);
  ~TEditorForm() override;

  // Reopens the selected video, puts the cursor back to 0 and rebuilds the
  // layer list. Runs when the window is shown and after the program's own
  // dialogs over it close.
  void FormActivate();
  void FormClose();
  void RefreshPreview();

  // Playback.
  void PLAY_TimerTimer();
  void Play_ButtonClick();
  void Pause_ButtonClick();
  void Stop_ButtonClick();
  void Timer1Timer();
  void Timer2Timer();
  void speed_boxChange();
  // Seek knob; positions are screen coordinates.
  void JD_ButtonMouseDown(QPoint screen);
  void JD_ButtonMouseMove(QPoint screen);
  void JD_ButtonMouseUp();

  // Timeline; positions are timeline coordinates.
  void TimeLinePaint();
  void TimeLineMouseDown(Qt::MouseButton button, bool shift, QPoint pos);
  void TimeLineMouseMove(QPoint pos);
  void TimeLineMouseUp();
  void Min_BUTTONClick();
  void SEC_buttonClick();
  void ADD_KEYClick();
  void DEL_KEYClick();
  void NEXT_KEYClick();
  void PRV_KEYClick();

  // Layer list and order.
  // Puts a new layer on top, selects it and shows it in the list and preview.
  void InsertNewLayer(TLayer* layer);
  void LayerListUpdate();  // what painting the list does to the selection
  void layer_listMouseDown(Qt::MouseButton button, QPoint pos);
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void lock_1Click();
  void lock_2Click();
  bool FreezeOthers() const { return lock_2->isVisible(); }

  // Value knobs; positions are screen coordinates.
  void KnobMouseDown(TZarvButton* knob, QPoint screen);
  void KnobMouseMove(TZarvButton* knob, QPoint screen);
  void KnobMouseUp();
  void ROTATE_XChange();
  void PositionChange();
  void PresetClick(int number);  // 1..9

  // Preview mouse; positions are preview-control coordinates.
  virtual void PreviewMouseDown(Qt::MouseButton button, QPoint pos);
  virtual void PreviewMouseMove(bool shift, QPoint pos);
  virtual void PreviewMouseUp();

  // The frame time the layers are drawn at: the cursor's.
  int64_t FrameTime() const;
  editors::TimelineScale Scale() const;
  int32_t TimelineWidth() const;
  // The selected layer when it is of this editor's kind, else nullptr.
  TLayer* SelectedLayerOfKind() const;
  // The layer of the list's item index when it is of this kind.
  TLayer* ItemLayerOfKind() const;
  int ScrollPosition() const;

  // The editors sharing one timeline scale; each registers itself.
  static std::vector<TEditorForm*>& ScaleGroup();

  TPreviewView* Preview;  // TEXT_DISPLAY, IMAGE_DISPLAY or SIGN_DISPLAY
  QLabel* JD_WIDTH;
  TZarvButton* JD_Button;
  TZarvButton* Play_Button;
  TZarvButton* Pause_Button;
  TZarvButton* Stop_Button;
  QLabel* Label7;
  QComboBox* speed_box;
  QTimer PLAY_Timer;
  QTimer Timer1;
  QTimer Timer2;
  QLabel* Label10;
  QLabel* Label13;
  QLabel* Label12;
  QLabel* Label11;
  TZarvButton* Min_BUTTON;
  TZarvButton* SEC_button;
  QLabel* Label14;
  TZarvButton* ADD_KEY;
  TZarvButton* DEL_KEY;
  TZarvButton* PRV_KEY;
  TZarvButton* NEXT_KEY;
  QLabel* Label19;
  QLabel* Label8;
  QScrollArea* ScrollBox1;
  TTimelineView* TimeLine;
  TLayerListBox* layer_list;
  TZarvButton* lock_1;
  TZarvButton* lock_2;
  TZarvButton* SpeedButton2;
  TZarvButton* SpeedButton3;
  TZarvButton* SpeedButton4;
  TZarvButton* Opacity_JD;
  QLabel* Label5;
  TZarvButton* Rotate_JD;
  QLabel* Label6;
  QSpinBox* ROTATE_X;
  TZarvButton* TITLE_JD = nullptr;  // text and picture editors
  QLabel* Label9 = nullptr;
  QDoubleSpinBox* PosX;  // text_x, IMAGE_x, sign_x
  QDoubleSpinBox* PosY;
  std::vector<TZarvButton*> Presets;  // ZarvButton1..9 (text and picture editors)
  TZarvButton* CloseButton;

  bool KeyCopyPending = false;

 protected:
  // The editor's own part of loading a layer into the controls (the row of
  // the layer is selected); LoadingControls is set.
  virtual void LoadLayerControls(TLayer* layer) = 0;
  // Loading a keyframe: the shared part, editors may add to it.
  virtual void LoadKeyframeControls(TLayer* layer, int key);
  // Position preset: X and Y in whole percent for a column and row 0..2.
  virtual QPointF PresetPosition(TLayer* layer, int column, int row) { return {}; }
  // Writes the tile gap into the layer (text and picture editors).
  virtual void WriteTileGap(TLayer* layer, int32_t gap) {}
  // Draws the kind-specific content of a layer row.
  virtual void DrawLayerRowContent(QPainter& p, TLayer* layer, const QRect& r);
  // Whether the preview may pick layer i.
  virtual bool Pickable(int i) const;
  // A timeline press away from any keyframe (the text and picture editors
  // bring the list's selection into effect).
  virtual void TimelinePressedOffKeyframe() { LayerListUpdate(); }
  // Puts the knobs and their labels to their resting places on activation.
  virtual void ResetKnobsOnActivate();

  // The user has set `layer`'s values in the controls with no keyframe under
  // the cursor. Until the cursor moves or a keyframe takes them, the preview
  // draws those values instead of the keyframes' (which would overwrite
  // them), so that what the controls show is what Add stores.
  void HoldEdit(TLayer* layer);

  void LoadCommonValues(const editors::TCommonValues& v);
  void CreateTileKnob(QPoint at, QPoint labelAt);
  // Puts `unit` right after the value label `value`, whose text is then
  // right-aligned to end there, so that the unit stays clear of the knob's
  // left end (x 551) whatever the value.
  void AttachUnit(QLabel* value, const char* unit);
  void CreatePresets(const int xs[3], const int ys[3]);
  void SetKnobX(TZarvButton* knob, int x);

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void CreateControls();
  void CreatePlaybackControls();
  void CreateTimelineControls();
  void CreateLayerControls();
  void CreateValueControls();
  void ConnectKnob(TZarvButton* knob);

  void SeekStep();
  bool DecodeRetrying();
  void ShowPictureTime();  // knob, bar, cursor, label from the last picture
  void SetCursorX(int32_t x);
  // The timeline cursor at x with its time `position`; its grab rectangle follows.
  void SetCursorAt(int32_t x, double position);
  // The cursor at picture time T, brought into view and painted, and T in the time label.
  void ShowCursorAtTime(int64_t T);
  void BringCursorIntoView();
  void PauseForSeek();
  void SeekAndShow(int32_t pointerX);
  void SeekTo(int32_t x, int32_t timelineWidth);
  void SetSeekKnob(int32_t x);
  void ResetCursor();
  void PaintLayerRow(QPainter& p, int index, const QRect& r, bool selected);
  void LayerListAfterChange();
  // Swaps the selected layer with the one `step` rows away (-1 up, +1 down),
  // if both are rows of the list; the selection follows it.
  void MoveSelectedLayer(int step);
  void PressKeyframeAt(QPoint pos);
  void ApplyScale(editors::TimelineScale scale);

  // The held layer while its edit still applies (same layer selected, same
  // frame time, no keyframe under the cursor), else nullptr.
  TLayer* HeldLayer();

  TLayerKind kind_;
  media::TFFDecoder* decoder_;
  TLayer* heldLayer_ = nullptr;
  int64_t heldTime_ = 0;
  int32_t lastTimelineWidth_ = 20;
  enum class TimelineCursorShape { Default, Split, Hand };
  TimelineCursorShape timelineCursor_ = TimelineCursorShape::Default;
  editors::KeyHandle draggedKey_ = nullptr;
  bool previewMoveCursor_ = false;
  TZarvButton* draggedKnob_ = nullptr;
  bool dragging_ = false;  // this window started the current drag

 public:
  // For tests and the timeline hover: which cursor the timeline shows.
  bool TimelineShowsHand() const { return timelineCursor_ == TimelineCursorShape::Hand; }
  bool TimelineShowsSplit() const { return timelineCursor_ == TimelineCursorShape::Split; }
  bool PreviewShowsMove() const { return previewMoveCursor_; }
  void SetTimelineHand(bool hand) {
    timelineCursor_ = hand ? TimelineCursorShape::Hand : TimelineCursorShape::Default;
  }
};
