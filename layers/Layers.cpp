/*
 * Constructs the text, picture and shape layers and records their keyframes, then supplies small
 * geometry helpers. A keyframe is a heap copy of the layer's current State appended to Keys, which
 * ApplyKeyframes later interpolates for a frame time. The append does not sort, while that lookup
 * expects Keys in ascending KeyTime.
 */
#include "layers/Layers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// ---- text -------------------------------------------------------------------

TTextLayer::TTextLayer(const QStringList& lines) : Lines(lines) { LayerKind = TLayerKind::Text; }

TTextLayer::~TTextLayer() = default;

void TTextLayer::AddKey() {
  Keys.push_back(std::make_unique<TMyTEXT_LAYER>(State));
  // Points at the heap block rather than the vector slot, so it stays valid when Keys grows.
  LastKey = Keys.back().get();
}

// ---- picture ----------------------------------------------------------------

TImageLayer::TImageLayer(const gfx::TFastBMP& picture, const gfx::TFastBMP& mask, const QString& fileName)
    : FileName(fileName) {
  LayerKind = TLayerKind::Picture;
  // The bitmaps passed in are used only when LoadFrame(0) returns false.
  if (!LoadFrame(0)) {
    Picture = picture;
    Mask = mask;
  }
  CurrentFrame = 0;
}

TImageLayer::~TImageLayer() = default;

void TImageLayer::AddKey() {
  Keys.push_back(std::make_unique<TMyIMAGE_LAYER>(State));
  LastKey = Keys.back().get();
}

// ---- shape ------------------------------------------------------------------

TSignLayer::TSignLayer(TShapeKind shapeKind) : ShapeKind(shapeKind) {
  LayerKind = TLayerKind::Shape;
  State.Points.assign(1, gfx::TFixedPoint{});
  State.LineColor = -1;
}

void TSignLayer::AddKey() {
  auto key = std::make_unique<TMySign_LAYER>(State);
  // Line segments and curves hold their points turned by what Draw has baked
  // into them; a keyframe keeps them unturned. Rectangles and circles are
  // never turned in place, so their corners are stored as they are.
  if (TurnedInPlace(ShapeKind) && key->RotationApplied != 0 && !key->Points.empty()) {
    const double cx = gfx::FixedToDouble(key->Points[0].X);
    const double cy = gfx::FixedToDouble(key->Points[0].Y);
    // Negated to undo the baked turn: RotationApplied 30 turns the points by -30 degrees about the
    // first one. DrawnBounds turns keyed points by the full RotationTotal, so a turn left in would
    // count twice.
    const double radians = -static_cast<double>(key->RotationApplied) * std::numbers::pi / 180.0;
    key->Points = gfx::RotatePoints(key->Points, cx, cy, radians);
  }
  Keys.push_back(std::move(key));
  LastKey = Keys.back().get();
}

// ---- point routines ---------------------------------------------------------

double PointDistance(double X1, double Y1, double X2, double Y2) { return std::hypot(X2 - X1, Y2 - Y1); }

// Degrees from the +Y axis towards +X. A zero difference becomes 0.0001 in size, which avoids
// dividing by zero: (0,0) to (1,0) gives about 89.99, and two equal points give 45.
double VectorAngle(double X1, double Y1, double X2, double Y2) {
  double dx = X2 - X1;
  double dy = Y2 - Y1;
  if (dx == 0) dx = Y2 >= Y1 ? 0.0001 : -0.0001;
  if (dy == 0) dy = X2 >= X1 ? 0.0001 : -0.0001;
  constexpr double P = 3.1415926;  // this truncated value, as the angle's users expect
  const double a = std::atan(std::fabs(dx / dy));
  if (dx > 0 && dy > 0) return a / P * 180;
  if (dx > 0 && dy < 0) return (P - a) / P * 180;
  if (dx < 0 && dy < 0) return (a + P) / P * 180;
  return (6.2831852 - a) / P * 180;
}

// The corners may come in either order, and eps lets points on the edge count as inside.
bool PointInRectF(double X, double Y, double X1, double Y1, double X2, double Y2) {
  constexpr double eps = 1e-9;
  return std::min(X1, X2) - eps < X && X < std::max(X1, X2) + eps && std::min(Y1, Y2) - eps < Y &&
         Y < std::max(Y1, Y2) + eps;
}

namespace {
template <typename Get>
double minCoordinate(const gfx::TArrayOfFixedPoint& points, int high, Get get) {
  // `high` is an inclusive index, cut to the last point; an empty array or negative `high` yields
  // 0.
  const int last = std::min(high, static_cast<int>(points.size()) - 1);
  if (last < 0) return 0;
  int32_t m = get(points[0]);
  for (int i = 1; i <= last; ++i) m = std::min(m, get(points[i]));
  return gfx::FixedToDouble(m);
}
}  // namespace

double MinPointX(const gfx::TArrayOfFixedPoint& Points, int High) {
  return minCoordinate(Points, High, [](const gfx::TFixedPoint& p) { return p.X; });
}

double MinPointY(const gfx::TArrayOfFixedPoint& Points, int High) {
  return minCoordinate(Points, High, [](const gfx::TFixedPoint& p) { return p.Y; });
}
