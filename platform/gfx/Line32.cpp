#include "platform/gfx/Line32.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

#include "platform/gfx/PolygonFill.h"

namespace gfx {
namespace {

constexpr double kMiterLimit = 4.0;  // in pen widths, beyond it a join is bevelled
constexpr double kBarbHalfWidth = 0.5;  // of the arrow size, each side of the shaft
constexpr double kNotchDepth = 0.6;     // of the arrow size, from the tip

struct Vec {
  double x, y;
};
Vec toVec(const TFixedPoint& p) { return {FixedToDouble(p.X), FixedToDouble(p.Y)}; }

// Runs of equal colours in a stipple pattern: offset and length in steps.
struct Run {
  TColor32 color;
  int offset, length;
};
std::vector<Run> runsOf(const std::vector<TColor32>& pattern) {
  std::vector<Run> runs;
  for (int i = 0; i < int(pattern.size()); ++i) {
    if (!runs.empty() && runs.back().color == pattern[i])
      ++runs.back().length;
    else
      runs.push_back({pattern[i], i, 1});
  }
  if (runs.size() > 1 && runs.front().color == runs.back().color) {  // the pattern wraps round
    runs.front().offset = runs.back().offset;
    runs.front().length += runs.back().length;
    runs.pop_back();
  }
  return runs;
}

}  // namespace

// The last segment of non-zero length: the arrow head lies along it.
bool TLine32::arrowAxis(double& tipX, double& tipY, double& dx, double& dy, double& length) const {
  if (ArrowEnd.Style == TArrowStyle::None || EndStyle == TEndStyle::Closed || ArrowEnd.Size <= 0) return false;
  if (points_.size() < 2) return false;
  const Vec tip = toVec(points_.back());
  for (size_t i = points_.size() - 1; i-- > 0;) {
    const Vec from = toVec(points_[i]);
    const double len = std::hypot(tip.x - from.x, tip.y - from.y);
    if (len == 0) continue;
    tipX = tip.x, tipY = tip.y, length = len;
    dx = (tip.x - from.x) / len, dy = (tip.y - from.y) / len;
    return true;
  }
  return false;
}

TArrayOfFixedPoint TLine32::ArrowHeadPoints() const {
  double tx, ty, dx, dy, len;
  if (!arrowAxis(tx, ty, dx, dy, len)) return {};
  const double s = ArrowEnd.Size, h = s * kBarbHalfWidth;
  const double bx = tx - dx * s, by = ty - dy * s;  // between the barbs
  const TFixedPoint left = FixedPoint(bx - dy * h, by + dx * h);
  const TFixedPoint right = FixedPoint(bx + dy * h, by - dx * h);
  const double notch = s * kNotchDepth;
  return {points_.back(), left, FixedPoint(tx - dx * notch, ty - dy * notch), right};
}

QPainterPath TLine32::CentrePath() const {
  QPainterPath path;
  if (points_.size() < 2) return path;
  std::vector<Vec> pts;
  for (const TFixedPoint& p : points_) pts.push_back(toVec(p));
  double tx, ty, dx, dy, len;
  if (arrowAxis(tx, ty, dx, dy, len)) {
    // The shaft stops inside the head so a thick line does not poke through
    // the tip, but never turns back past the point before it.
    const double cut = std::min(ArrowEnd.Size * kNotchDepth, len);
    pts.back() = {tx - dx * cut, ty - dy * cut};
  }
  path.moveTo(pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) path.lineTo(pts[i].x, pts[i].y);
  if (EndStyle == TEndStyle::Closed) path.closeSubpath();
  return path;
}

QPainterPath TLine32::Outline(double width, const QVector<qreal>& dashes, qreal dashOffset) const {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(Qt::FlatCap);
  stroker.setJoinStyle(Qt::MiterJoin);
  stroker.setMiterLimit(kMiterLimit);
  if (!dashes.isEmpty()) {
    stroker.setDashPattern(dashes);
    stroker.setDashOffset(dashOffset);
  }
  return stroker.createStroke(CentrePath());
}

void TLine32::Draw(QImage& target, double width, TColor32 color) const {
  if (points_.size() < 2 || target.isNull() || width <= 0) return;
  const TArrayOfFixedPoint head = ArrowHeadPoints();
  const TColor32 edge = ArrowEnd.PenWidth > 0 ? ArrowEnd.PenColor : 0;
  if (!head.empty() && ArrowEnd.FillColor == color && (edge == color || edge == 0)) {
    // One colour for line and head: filled as one shape, the overlap blended once.
    const QPainterPath headPath = PolygonPath(head);
    std::vector<QPainterPath> parts = {Outline(width), headPath};
    if (edge) parts.push_back(EdgeOutline(headPath));
    FillPaths(target, parts, color);
    return;
  }
  FillPath(target, Outline(width), color);
  if (!head.empty()) SimpleFill(target, head, edge, ArrowEnd.FillColor);
}

void TLine32::DrawStippled(QImage& target, double width, const std::vector<TColor32>& pattern, double step) const {
  if (points_.size() < 2 || target.isNull() || width <= 0 || pattern.empty() || step <= 0) return;
  const std::vector<Run> runs = runsOf(pattern);
  if (runs.size() == 1) {
    FillPath(target, Outline(width), runs[0].color);
    return;
  }
  const double period = double(pattern.size()) * step / width;  // dashes count in pen widths
  for (const Run& run : runs) {
    const double on = run.length * step / width;
    FillPath(target, Outline(width, {on, period - on}, std::fmod(period - run.offset * step / width, period)),
             run.color);
  }
}

}  // namespace gfx
