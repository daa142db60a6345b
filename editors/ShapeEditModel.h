#pragma once
// The shape editor's preview without its window: adding a shape, drawing it
// point by point, selecting, hovering, and dragging a whole shape or one
// point, all in frame pixels over the shared layer list. The window turns
// its mouse and keys into these calls and shows what they report.

#include <QPointF>

#include <cstdint>

#include "layers/Layers.h"

namespace shape_edit {

enum class Cursor { Default, Cross, Move, Hand };
enum class Mode { Idle, Armed, Drawing, MovingShape, MovingPoint };
enum class Button { Left, Right, Other };

// What the option controls give a new shape.
struct ShapeOptions {
  TShapeKind Kind = TShapeKind::Segment;
  TColor LineColor = 0x0000FF;
  int32_t LineWidth = 2;
  bool LineArrow = false;
  int32_t LineArrowSize = 8;
  bool LineClose = false;
  bool LineFill = false;
  TColor LineFillColor = 0x00FFFF;
  bool CurveArrow = false;
  int32_t CurveArrowSize = 8;
  bool RectFill = false;
  TColor RectFillColor = 0x00FFFF;
  bool CircleFill = false;
  TColor CircleFillColor = 0x00FFFF;
};

// A new shape layer with the options of its kind, at 50 % / 50 %, opaque,
// unturned, with the constructor's single point.
TSignLayer* NewShape(const ShapeOptions& options);

// What an event asks of the window besides reading the model's state.
struct Outcome {
  bool Refresh = false;          // redraw the preview
  bool DrawingEnded = false;     // release the grab, re-enable the controls
  bool Discarded = false;        // the drawn shape left the list (and was released)
  int DiscardedIndex = -1;       // the row it had
  bool SelectionChanged = false; // select SelectedLayerIndex in the layer list
  bool PositionChanged = false;  // the selected shape's X and Y changed
  bool FocusPreview = false;
};

// Pick half-size of a press on a point for a frame `width` pixels wide.
int32_t PickHalfSize(int width);
constexpr int32_t kHoverHalfSize = 7;

class PreviewModel {
 public:
  // The frame the positions and percentages refer to.
  void SetFrameSize(int width, int height);
  void SetFreezeOthers(bool on) { freezeOthers_ = on; }

  // Inserts `shape` at the top of LayerList, selects it and arms drawing.
  // A drawing still in progress is ended first as a right press ends it.
  Outcome Add(TSignLayer* shape);

  // Mouse at real frame pixels (PX, PY).
  Outcome Press(Button button, QPointF at);
  Outcome Move(bool shift, QPointF at);
  Outcome Release();
  // Esc: ends a drawing as a right press at the frame's corner would.
  Outcome Escape();
  // Ends an armed or running drawing as a right press does (closing or
  // deactivating the window); nothing otherwise.
  Outcome EndDrawing();
  // Clears the selection of every shape (closing the window).
  static void DeselectAll();

  // The drawing hint is due on this move: once per program run, while the
  // freshly added shape is the selected one and still has a single point.
  bool HintDue(bool listHasSelection);
  static bool& HintShown();  // ShapeHintShown

  Mode State() const { return mode_; }
  Cursor PreviewCursor() const { return cursor_; }
  bool ShapeDrawing() const { return mode_ == Mode::Drawing; }
  bool DrawingInProgress() const { return drawn_ != nullptr; }
  TSignLayer* DrawnShape() const { return drawn_; }
  // The shape at SelectedLayerIndex, or nullptr.
  TSignLayer* SelectedShape() const;

 private:
  bool Candidate(int index) const;
  Outcome PressWhileDrawing(Button button, QPoint r);
  Outcome FinishDrawing();
  Outcome PressIdle(QPoint r);
  void Hover(QPoint r);
  void DragShape(bool shift, QPoint r);
  void DragPoint(bool shift, QPoint r);
  // Which axes a drag moves now (the Shift lock).
  void LockedAxes(bool shift, QPoint r, bool& moveX, bool& moveY);

  int width_ = 0;
  int height_ = 0;
  bool freezeOthers_ = false;
  Mode mode_ = Mode::Idle;
  Cursor cursor_ = Cursor::Default;
  TSignLayer* drawn_ = nullptr;  // the shape being drawn while armed or drawing
};

}  // namespace shape_edit
