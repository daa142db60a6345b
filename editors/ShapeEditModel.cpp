/*
 * Turns presses, moves and releases on the preview into changes of shape layers, and tells the
 * caller through an Outcome what changed. Add arms a new shape, presses fix its points, and
 * FinishDrawing keeps or discards it. When nothing is being drawn, Hover picks the cursor, and
 * that cursor decides whether the next press and drag move a whole shape or a single point. The
 * layer list, selected index and drag origin live in Session, so a drag needs Press before it and
 * Release after it.
 */
#include "editors/ShapeEditModel.h"

#include <algorithm>
#include <cmath>

#include "compose/Session.h"
#include "layers/KeyframeRule.h"
#include "layers/ShapeHitTest.h"

using gfx::FixedToDouble;
using gfx::TArrayOfFixedPoint;
using layers::RoundHalfEven;

namespace shape_edit {

namespace {

TSignLayer* ShapeAt(int index) {
  // Both a bad index and a layer of another kind give null, so callers need only one test.
  if (index < 0 || index >= static_cast<int>(Session().LayerList.size())) return nullptr;
  return dynamic_cast<TSignLayer*>(Session().LayerList[index]);
}

QPoint Rounded(QPointF at) {
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  return {static_cast<int>(RoundHalfEven(at.x())), static_cast<int>(RoundHalfEven(at.y()))};
}

gfx::TFixedPoint Whole(QPoint p) { return {p.x() * gfx::kFixedOne, p.y() * gfx::kFixedOne}; }

bool NearPoint(const gfx::TFixedPoint& point, QPoint r, double halfSize) {
  const double x = FixedToDouble(point.X);
  const double y = FixedToDouble(point.Y);
  return PointInRectF(r.x(), r.y(), x - halfSize, y - halfSize, x + halfSize, y + halfSize);
}

// The points a whole-shape drag moves: those of the keyframe under the
// timeline cursor, else the current ones.
TArrayOfFixedPoint& DraggedPoints(TSignLayer& shape) {
  const int k = shape.State.SelectedKey;
  if (k >= 0 && k < static_cast<int>(shape.Keys.size())) return shape.Keys[k]->Points;
  return shape.State.Points;
}

bool EnoughPoints(const TSignLayer& shape) {
  // Counted after the point that follows the pointer has been dropped, so only clicked points
  // count. Kinds other than segment and curve need exactly their two corners.
  const size_t n = shape.State.Points.size();
  switch (shape.ShapeKind) {
    case TShapeKind::Segment: return n >= 2;
    case TShapeKind::Curve: return n >= 3;
    default: return n == 2;
  }
}

}  // namespace

TSignLayer* NewShape(const ShapeOptions& o) {
  auto* layer = new TSignLayer(o.Kind);
  TMySign_LAYER& s = layer->State;
  // Positions are percentages of the frame, so a new shape starts at the middle. FinishDrawing
  // replaces this only for shapes not drawn from corners.
  s.X = 50.0;
  s.Y = 50.0;
  s.LineColor = o.LineColor;
  s.LineWidth = o.LineWidth;
  s.Opacity = 255;
  s.RotationTotal = 0;
  s.RotationApplied = 0;
  s.RotationAngle = 0;
  s.SelectedKey = -1;
  switch (o.Kind) {
    case TShapeKind::Segment:
      s.Arrow = o.LineArrow;
      s.Closed = o.LineClose;
      s.ArrowSize = o.LineArrowSize;
      s.Fill = o.LineFill;
      s.FillColor = o.LineFillColor;
      break;
    case TShapeKind::Curve:
      s.Arrow = o.CurveArrow;
      s.ArrowSize = o.CurveArrowSize;
      break;
    case TShapeKind::Rectangle:
      s.Fill = o.RectFill;
      s.FillColor = o.RectFillColor;
      break;
    case TShapeKind::Circle:
      s.Fill = o.CircleFill;
      s.FillColor = o.CircleFillColor;
      break;
    default:
      break;
  }
  return layer;
}

// The grab area grows with the frame: 1920 wide gives 6 + 7 = 13 pixels to each side of a point,
// 800 wide gives 2 + 7 = 9.
int32_t PickHalfSize(int width) { return static_cast<int32_t>(RoundHalfEven(width / 320.0)) + 7; }

bool& PreviewModel::HintShown() {
  // Static, so all models share it and the hint is shown once per program run.
  static bool shown = false;
  return shown;
}

void PreviewModel::SetFrameSize(int width, int height) {
  width_ = width;
  height_ = height;
}

// Clears the shapes' flags but leaves Session's SelectedLayerIndex alone. SelectedShape can
// therefore return a shape whose Selected is false, which is why the drag code tests both.
void PreviewModel::DeselectAll() {
  for (TLayer* layer : Session().LayerList) {
    if (auto* shape = dynamic_cast<TSignLayer*>(layer)) {
      shape->Selected = false;
      shape->SelectedPoint = -1;
    }
  }
}

TSignLayer* PreviewModel::SelectedShape() const { return ShapeAt(Session().SelectedLayerIndex); }

bool PreviewModel::Candidate(int index) const {
  TSignLayer* shape = ShapeAt(index);
  // A true result also guarantees that ShapeAt(index) is not null; the hit-test loops dereference
  // it on that ground.
  return shape && shape->Visible && (!freezeOthers_ || index == Session().SelectedLayerIndex);
}

Outcome PreviewModel::Add(TSignLayer* shape) {
  Outcome out;
  // An unfinished shape is ended first, because drawn_ holds only one. Its Outcome is carried on,
  // and any DiscardedIndex in it refers to the list before the new shape goes in at 0.
  if (drawn_) out = EndDrawing();
  DeselectAll();
  shape->Drawing = true;
  Session().LayerList.Insert(0, shape);
  Session().SelectedLayerIndex = 0;
  drawn_ = shape;
  mode_ = Mode::Armed;
  cursor_ = Cursor::Cross;
  out.SelectionChanged = true;
  out.Refresh = true;
  return out;
}

Outcome PreviewModel::Press(Button button, QPointF at) {
  const QPoint r = Rounded(at);
  Session().MouseDragging = true;
  // Drags are measured from here, so the origin is set before either press handler runs.
  Session().DragCursorPos = r;
  if (drawn_) return PressWhileDrawing(button, r);
  return PressIdle(r);
}

Outcome PreviewModel::PressWhileDrawing(Button button, QPoint r) {
  Outcome out;
  // A rectangle or circle following the pointer from its first corner ends
  // there on a right press too, as the hint promises, instead of being lost.
  const bool cornerFollows = mode_ == Mode::Drawing && DrawnFromCorners(drawn_->ShapeKind) && drawn_->State.Points.size() >= 2;
  if (button == Button::Right && !cornerFollows) return FinishDrawing();
  if (button == Button::Other) return out;
  mode_ = Mode::Drawing;
  TArrayOfFixedPoint& points = drawn_->State.Points;
  // The last point is the one following the pointer. The first press creates it, fixes it and
  // appends a follower, leaving two points; a second press on a rectangle finds h = 1, fixes that
  // corner and ends the drawing.
  if (points.empty()) points.emplace_back();
  const size_t h = points.size() - 1;
  points[h] = Whole(r);
  if (DrawnFromCorners(drawn_->ShapeKind) && h >= 1) {
    drawn_->Drawing = false;
    drawn_ = nullptr;
    mode_ = Mode::Idle;
    cursor_ = Cursor::Default;
    out.DrawingEnded = true;
    out.Refresh = true;
    return out;
  }
  points.emplace_back();
  return out;
}

Outcome PreviewModel::FinishDrawing() {
  Outcome out;
  TSignLayer* shape = drawn_;
  drawn_ = nullptr;
  mode_ = Mode::Idle;
  cursor_ = Cursor::Default;
  out.DrawingEnded = true;
  out.FocusPreview = true;
  out.Refresh = true;
  if (!shape) return out;
  // Drops the follower, which was never clicked. A segment pressed once holds two points, is left
  // with one and gets discarded below.
  if (!shape->State.Points.empty()) shape->State.Points.pop_back();
  shape->Drawing = false;
  if (EnoughPoints(*shape)) {
    if (!DrawnFromCorners(shape->ShapeKind) && width_ > 0 && height_ > 0) {
      const int high = static_cast<int>(shape->State.Points.size()) - 1;
      // The smallest x and y become percentages of the frame: 480 on a 1920 wide frame gives 25.
      // The zero-size test above prevents a division by zero.
      shape->State.X = MinPointX(shape->State.Points, high) / width_ * 100;
      shape->State.Y = MinPointY(shape->State.Points, high) / height_ * 100;
      out.PositionChanged = true;
    }
    return out;
  }
  const int listed = Session().LayerList.IndexOf(shape);
  if (listed >= 0) {
    // Noted before the erase, so the caller can remove the matching row from its own list.
    out.DiscardedIndex = listed;
    Session().LayerList.Erase(size_t(listed));
  } else {
    shape->Release();
  }
  Session().SelectedLayerIndex = Session().LayerList.empty() ? -1 : 0;
  out.Discarded = true;
  out.SelectionChanged = true;
  return out;
}

Outcome PreviewModel::PressIdle(QPoint r) {
  Outcome out;
  if (cursor_ == Cursor::Hand) {
    TSignLayer* shape = SelectedShape();
    // Single points can be grabbed only while the shape has no rotation; Move makes the same test
    // before dragging one.
    if (!shape || shape->State.RotationTotal != 0 || !shape->Selected) return out;
    const int32_t half = PickHalfSize(width_);
    const TArrayOfFixedPoint& points = shape->State.Points;
    for (size_t i = 0; i < points.size(); ++i) {
      if (!NearPoint(points[i], r, half)) continue;
      shape->SelectedPoint = static_cast<int32_t>(i);
      mode_ = Mode::MovingPoint;
      out.Refresh = true;
      // Where grab areas overlap, the point earliest in the list wins.
      break;
    }
    return out;
  }
  DeselectAll();
  const TFloatPoint p{static_cast<float>(r.x()), static_cast<float>(r.y())};
  // The search starts at index 0, where Add puts new shapes, and the first hit wins. With no hit
  // every shape stays deselected.
  for (int i = 0; i < static_cast<int>(Session().LayerList.size()); ++i) {
    if (!Candidate(i) || !ShapeHitTest(*ShapeAt(i), p)) continue;
    ShapeAt(i)->Selected = true;
    Session().SelectedLayerIndex = i;
    out.SelectionChanged = true;
    if (cursor_ == Cursor::Move) mode_ = Mode::MovingShape;
    break;
  }
  out.Refresh = true;
  return out;
}

bool PreviewModel::HintDue(bool listHasSelection) {
  if (HintShown() || !listHasSelection || !ShapeAt(0)) return false;
  TSignLayer* shape = SelectedShape();
  if (!shape || shape->State.Points.size() != 1) return false;
  // Asking uses the hint up, so call this only when ready to show it.
  HintShown() = true;
  return true;
}

Outcome PreviewModel::Move(bool shift, QPointF at) {
  Outcome out;
  const QPoint r = Rounded(at);
  if (mode_ == Mode::Drawing) {
    if (drawn_ && !drawn_->State.Points.empty()) drawn_->State.Points.back() = Whole(r);
    out.Refresh = true;
    return out;
  }
  // With no button held, a move changes only the cursor, which the next press will act on.
  if (!Session().MouseDragging) {
    Hover(r);
    return out;
  }
  TSignLayer* shape = SelectedShape();
  if (!shape || !shape->Selected) return out;
  if (cursor_ == Cursor::Move) {
    DragShape(shift, r);
    out.Refresh = out.PositionChanged = true;
  } else if (cursor_ == Cursor::Hand && shape->State.RotationTotal == 0 && shape->SelectedPoint >= 0 &&
             shape->SelectedPoint < static_cast<int>(shape->State.Points.size())) {
    DragPoint(shift, r);
    out.Refresh = true;
  }
  return out;
}

void PreviewModel::Hover(QPoint r) {
  // The cross set by Add is kept, so passing over other shapes does not change it while a new
  // shape waits for its first press.
  if (cursor_ != Cursor::Cross) {
    const TFloatPoint p{static_cast<float>(r.x()), static_cast<float>(r.y())};
    for (int i = 0; i < static_cast<int>(Session().LayerList.size()); ++i) {
      if (!Candidate(i)) continue;
      if (ShapeHitTest(*ShapeAt(i), p)) {
        cursor_ = Cursor::Move;
        break;
      }
      cursor_ = Cursor::Default;
    }
  }
  TSignLayer* shape = SelectedShape();
  if (!shape || !shape->Selected) return;
  // Tested after the shapes, so a point of the selected shape turns Move into Hand.
  for (const gfx::TFixedPoint& point : shape->State.Points) {
    if (NearPoint(point, r, kHoverHalfSize)) {
      cursor_ = Cursor::Hand;
      return;
    }
  }
}

void PreviewModel::LockedAxes(bool shift, QPoint r, bool& moveX, bool& moveY) {
  moveX = moveY = true;
  if (!shift) return;
  // The origin is fixed at the first move with Shift and kept until Release, so the axis follows
  // the whole distance, not the last step. From (100, 100) to (130, 110), 30 exceeds 10 and only x
  // moves; a tie moves y.
  if (!Session().ShiftLockActive) {
    Session().ShiftLockOrigin = r;
    Session().ShiftLockActive = true;
  }
  const bool horizontal = std::abs(r.x() - Session().ShiftLockOrigin.x()) > std::abs(r.y() - Session().ShiftLockOrigin.y());
  moveX = horizontal;
  moveY = !horizontal;
}

void PreviewModel::DragShape(bool shift, QPoint r) {
  TSignLayer& shape = *SelectedShape();
  const int dx = r.x() - Session().DragCursorPos.x();
  const int dy = r.y() - Session().DragCursorPos.y();
  if (width_ > 0 && height_ > 0) {
    TMySign_LAYER& s = shape.State;
    // Goes through whole pixels: 50 % of 1920 is 960, and 12 pixels more gives 972, or 50.625 %.
    s.X = (RoundHalfEven(s.X / 100 * width_) + dx) / static_cast<double>(width_) * 100;
    s.Y = (RoundHalfEven(s.Y / 100 * height_) + dy) / static_cast<double>(height_) * 100;
  }
  bool moveX = true, moveY = true;
  LockedAxes(shift, r, moveX, moveY);
  for (gfx::TFixedPoint& point : DraggedPoints(shape)) {
    if (moveX) point.X += dx * gfx::kFixedOne;
    if (moveY) point.Y += dy * gfx::kFixedOne;
  }
  // Each step is measured from the previous one; without this the whole distance would be added
  // again at every move.
  Session().DragCursorPos = r;
}

void PreviewModel::DragPoint(bool shift, QPoint r) {
  TSignLayer& shape = *SelectedShape();
  const int p = shape.SelectedPoint;
  const int dx = r.x() - Session().DragCursorPos.x();
  const int dy = r.y() - Session().DragCursorPos.y();
  bool moveX = true, moveY = true;
  LockedAxes(shift, r, moveX, moveY);
  gfx::TFixedPoint& point = shape.State.Points[p];
  if (moveX) point.X += dx * gfx::kFixedOne;
  if (moveY) point.Y += dy * gfx::kFixedOne;
  const int k = shape.State.SelectedKey;
  // Move has checked `p` against the current points only, and the keyframe may hold fewer.
  if (k >= 0 && k < static_cast<int>(shape.Keys.size()) && p < static_cast<int>(shape.Keys[k]->Points.size())) {
    gfx::TFixedPoint& keyed = shape.Keys[k]->Points[p];
    // The keyframe takes the resulting coordinate instead of adding the step, so both agree on the
    // moved axis even if they differed before.
    if (moveX) keyed.X = point.X;
    if (moveY) keyed.Y = point.Y;
  }
  Session().DragCursorPos = r;
}

Outcome PreviewModel::Release() {
  Session().MouseDragging = false;
  Session().ShiftLockActive = false;
  // Armed and Drawing survive, since a shape is drawn over several clicks with releases between
  // them.
  if (mode_ == Mode::MovingShape || mode_ == Mode::MovingPoint) mode_ = Mode::Idle;
  return {};
}

Outcome PreviewModel::Escape() {
  // An armed shape without a press yet is left waiting; EndDrawing ends that one too.
  if (mode_ != Mode::Drawing) return {};
  Outcome out = FinishDrawing();
  Release();
  return out;
}

Outcome PreviewModel::EndDrawing() {
  if (!drawn_) return {};
  Outcome out = FinishDrawing();
  // Clears the drag flag and Shift lock left by the last press, so the next move hovers instead of
  // dragging.
  Release();
  return out;
}

}  // namespace shape_edit
