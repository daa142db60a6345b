#include <algorithm>
#include <cmath>
#include <vector>

#include "layers/KeyframeRule.h"
#include "layers/Layers.h"
#include "layers/SignLayerOutline.h"
#include "platform/gfx/Line32.h"
#include "platform/gfx/PointBuilders.h"
#include "platform/gfx/PolygonFill.h"

namespace {

// Half-size of the point handles and width of the drawing border.
int markSize(int frameWidth) { return static_cast<int>(layers::RoundHalfEven(frameWidth / 320.0)) + 7; }

// Line segments and curves keep their points turned. Without keyframes only
// the rotation not yet applied is turned in; with keyframes the points have
// just been interpolated unturned, so they take the whole rotation.
void turnPointsInPlace(TMySign_LAYER& s, bool hasKeys) {
  // The first point is the pivot, so there must be one.
  if (s.Points.empty()) return;
  const int64_t degrees = hasKeys ? s.RotationTotal : s.RotationTotal - s.RotationApplied;
  const double cx = gfx::FixedToDouble(s.Points[0].X), cy = gfx::FixedToDouble(s.Points[0].Y);
  s.Points = layers::TurnedAbout(s.Points, cx, cy, degrees);
  // Keeps the next draw from turning the points again: if RotationTotal goes from 30 to 45, the
  // draws turn by 30, then by 15, then by 0.
  if (!hasKeys) s.RotationApplied = s.RotationTotal;
}

void drawDrawingBorder(TFrameBitmap& frame) {
  const double w = frame.width() - 2, h = frame.height() - 2;
  gfx::TLine32 border;
  border.EndStyle = gfx::TEndStyle::Closed;
  border.SetPoints({gfx::FixedPoint(0, 0), gfx::FixedPoint(w, 0), gfx::FixedPoint(w, h), gfx::FixedPoint(0, h)});
  const std::vector<gfx::TColor32> dashes = {gfx::kOpaqueRed,   gfx::kOpaqueRed,   gfx::kOpaqueRed, gfx::kOpaqueRed,
                                             gfx::kOpaqueBlack, gfx::kOpaqueBlack, gfx::kOpaqueBlack};
  border.DrawStippled(frame, markSize(frame.width()), dashes);
}

void drawHandles(TFrameBitmap& frame, const gfx::TArrayOfFixedPoint& points, int selected) {
  // Half the side of a square: a frame 1920 wide gives 6 + 7 = 13.
  const double h = markSize(frame.width());
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    const double x = gfx::FixedToDouble(points[i].X), y = gfx::FixedToDouble(points[i].Y);
    const gfx::TArrayOfFixedPoint square = {gfx::FixedPoint(x - h, y - h), gfx::FixedPoint(x + h, y - h),
                                            gfx::FixedPoint(x + h, y + h), gfx::FixedPoint(x - h, y + h)};
    // A selected index of -1 matches no point, so every handle is white.
    gfx::SimpleFill(frame, square, gfx::kOpaqueBlack, i == selected ? gfx::kOpaqueRed : gfx::kOpaqueWhite);
  }
}

}  // namespace

void TSignLayer::Draw(TFrameBitmap& Bitmap, bool IsOutput, int64_t T) {
  if (!layers::ApplyKeyframes(State, Keys, T) || State.Opacity <= 0) return;
  if (Bitmap.isNull()) return;
  const auto alpha = static_cast<uint8_t>(std::min(State.Opacity, 255));
  const gfx::TColor32 lineColor = gfx::Color32(State.LineColor, alpha);
  const gfx::TColor32 fillColor = gfx::Color32(State.FillColor, alpha);

  gfx::TLine32 line;
  switch (ShapeKind) {
    case TShapeKind::Segment:
    case TShapeKind::Curve: {
      if (State.Arrow) line.ArrowEnd = {gfx::TArrowStyle::FourPoint, double(State.ArrowSize), lineColor, 1.0, lineColor};
      const bool closed = ShapeKind == TShapeKind::Segment && State.Closed;
      if (closed) line.EndStyle = gfx::TEndStyle::Closed;
      turnPointsInPlace(State, !Keys.empty());
      if (closed && State.Fill) gfx::SimpleFill(Bitmap, State.Points, lineColor, fillColor);
      line.SetPoints(ShapeKind == TShapeKind::Segment ? State.Points : gfx::BuildCurve(State.Points));
      break;
    }
    case TShapeKind::Rectangle:
    case TShapeKind::Circle: {
      if (State.Points.size() < 2) break;
      line.EndStyle = gfx::TEndStyle::Closed;
      gfx::TArrayOfFixedPoint outline = ShapeKind == TShapeKind::Rectangle
                                            ? layers::RectangleOutline(State.Points, State.RotationTotal, false)
                                            : layers::EllipseOutline(State.Points, State.RotationTotal);
      if (State.Fill) gfx::SimpleFill(Bitmap, outline, lineColor, fillColor);
      line.SetPoints(std::move(outline));
      break;
    }
    default:
      break;
  }
  line.Draw(Bitmap, State.LineWidth, lineColor);

  if (Drawing) drawDrawingBorder(Bitmap);
  if (Selected && State.RotationTotal == 0 && !IsOutput) drawHandles(Bitmap, State.Points, SelectedPoint);
}
