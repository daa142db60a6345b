#include "platform/gfx/PolygonFill.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gfx {
namespace {

// Coverage is kept as differences along each row: the coverage of pixel x
// is the sum of the deltas of the cells at or left of x, so a row costs its
// cells plus the pixels it covers, not the width of the outline's box.
struct Cell {
  int32_t X;
  int32_t Shape;  // outlines filled together keep their windings apart
  float Delta;
};

constexpr int kMaxShapes = 4;

// Cell rows kept per thread between fills, so a fill allocates only when an
// outline needs more cells than any before it on that thread.
struct RasterStore {
  std::vector<std::vector<Cell>> rows;
  std::vector<float> carry;
};

class CoverageRaster {
 public:
  CoverageRaster(RasterStore& store, int width, int height, int shapes)
      : width_(width), height_(height), shapes_(shapes), rows_(store.rows), carry_(store.carry) {
    if (int(rows_.size()) < height) rows_.resize(height);
    carry_.assign(size_t(height) * shapes, 0.f);
  }
  ~CoverageRaster() {
    for (int row = 0; row < height_; ++row) rows_[row].clear();
  }

  void AddPolygon(int shape, const QPolygonF& polygon) {
    shape_ = shape;
    const int n = polygon.size();
    for (int i = 0; i < n; ++i) {
      const QPointF& a = polygon[i];
      const QPointF& b = polygon[(i + 1) % n];
      addEdge(a.x(), a.y(), b.x(), b.y());
    }
  }

  void Composite(QImage& target, TColor32 color);

 private:
  void addEdge(double x0, double y0, double x1, double y1);
  void addCell(int row, int x, float delta) {
    if (x >= width_) return;
    if (x < 0) {
      carry_[size_t(row) * shapes_ + shape_] += delta;  // left of the frame everything reaches column 0 as one sum
      return;
    }
    rows_[row].push_back({x, shape_, delta});
  }
  bool carries(int row) const {
    for (int k = 0; k < shapes_; ++k)
      if (std::fabs(carry_[size_t(row) * shapes_ + k]) > 1.f / 512) return true;
    return false;
  }

  int width_, height_, shapes_;
  int shape_ = 0;
  std::vector<std::vector<Cell>>& rows_;
  std::vector<float>& carry_;
};

// Area of the part of column [c, c + 1) right of an edge running from
// x = xl to x = xr across a row, as a fraction of the edge's height.
double coverRight(double c, double xl, double xr) {
  auto integral = [c](double x) {  // of min(max(c + 1 - x, 0), 1) from c to x
    if (x <= c) return x - c;
    if (x >= c + 1) return 0.5;
    const double t = x - c;
    return t - t * t / 2;
  };
  if (xr - xl < 1e-9) return std::clamp(c + 1 - xl, 0.0, 1.0);
  return (integral(xr) - integral(xl)) / (xr - xl);
}

void CoverageRaster::addEdge(double x0, double y0, double x1, double y1) {
  if (y0 == y1 || !std::isfinite(x0 + y0 + x1 + y1)) return;
  const float dir = y1 > y0 ? 1.f : -1.f;
  if (y1 < y0) std::swap(x0, x1), std::swap(y0, y1);
  const double top = std::max(y0, 0.0), bottom = std::min(y1, double(height_));
  if (top >= bottom) return;
  const double dxdy = (x1 - x0) / (y1 - y0);
  for (int row = int(std::floor(top)); row < int(std::ceil(bottom)); ++row) {
    const double ya = std::max(double(row), top), yb = std::min(double(row + 1), bottom);
    const double xa = x0 + (ya - y0) * dxdy, xb = x0 + (yb - y0) * dxdy;
    const double xl = std::min(xa, xb), xr = std::max(xa, xb);
    const float height = float(yb - ya) * dir;
    const int first = int(std::floor(xl)), last = int(std::floor(xr)) + 1;
    int c = first;
    double before = 0;
    if (c < 0) {  // the columns left of the frame only add up
      const int upto = std::min(last, -1);
      before = upto == last ? 1.0 : coverRight(upto, xl, xr);
      addCell(row, -1, float(before) * height);
      c = upto + 1;
    }
    for (; c <= last && c < width_; ++c) {
      const double cover = c == last ? 1.0 : coverRight(c, xl, xr);
      addCell(row, c, float(cover - before) * height);
      before = cover;
    }
  }
}

// Blends a run of pixels towards `color` by `alpha` out of 255.
void blendRun(uint32_t* p, int n, TColor32 color, uint32_t alpha) {
  if (alpha == 0) return;
  if (alpha >= 255) {
    std::fill(p, p + n, color | 0xFF000000u);
    return;
  }
  const uint32_t inv = 255 - alpha;
  const uint32_t sr = ((color >> 16) & 0xFF) * alpha + 127, sg = ((color >> 8) & 0xFF) * alpha + 127,
                 sb = (color & 0xFF) * alpha + 127;
  for (int i = 0; i < n; ++i) {
    const uint32_t d = p[i];
    const uint32_t r = (((d >> 16) & 0xFF) * inv + sr) / 255;
    const uint32_t g = (((d >> 8) & 0xFF) * inv + sg) / 255;
    const uint32_t b = ((d & 0xFF) * inv + sb) / 255;
    p[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
}

void CoverageRaster::Composite(QImage& target, TColor32 color) {
  const double colourAlpha = color >> 24;
  float winding[kMaxShapes];
  // The union of the outlines: a pixel is as covered as the most covering one.
  auto alpha = [&] {
    double coverage = 0;
    for (int k = 0; k < shapes_; ++k) coverage = std::max(coverage, std::fabs(double(winding[k])));
    return uint32_t(std::min(coverage, 1.0) * colourAlpha + 0.5);
  };
  for (int row = 0; row < height_; ++row) {
    std::vector<Cell>& cells = rows_[row];
    if (cells.empty() && !carries(row)) continue;
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.X < b.X; });
    auto* line = reinterpret_cast<uint32_t*>(target.scanLine(row));
    std::copy_n(carry_.begin() + size_t(row) * shapes_, shapes_, winding);
    int x = 0;
    for (size_t i = 0; i < cells.size();) {
      const int cx = cells[i].X;
      if (cx > x) blendRun(line + x, cx - x, color, alpha());
      for (; i < cells.size() && cells[i].X == cx; ++i) winding[cells[i].Shape] += cells[i].Delta;
      blendRun(line + cx, 1, color, alpha());
      x = cx + 1;
    }
    if (x < width_) blendRun(line + x, width_ - x, color, alpha());
  }
}

}  // namespace

QPainterPath PolygonPath(const TArrayOfFixedPoint& points) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  if (points.empty()) return path;
  path.moveTo(FixedToDouble(points[0].X), FixedToDouble(points[0].Y));
  for (size_t i = 1; i < points.size(); ++i) path.lineTo(FixedToDouble(points[i].X), FixedToDouble(points[i].Y));
  path.closeSubpath();
  return path;
}

void FillPaths(QImage& target, const std::vector<QPainterPath>& paths, TColor32 color) {
  if ((color >> 24) == 0 || target.isNull() || target.depth() != 32) return;
  const QRectF frame(0, 0, target.width(), target.height());
  for (size_t first = 0; first < paths.size(); first += kMaxShapes) {
    thread_local RasterStore store;
    CoverageRaster raster(store, target.width(), target.height(),
                          int(std::min<size_t>(kMaxShapes, paths.size() - first)));
    bool any = false;
    for (size_t k = first; k < paths.size() && k < first + kMaxShapes; ++k) {
      const QRectF box = paths[k].controlPointRect();
      if (paths[k].isEmpty() || box.top() >= frame.bottom() || box.bottom() <= 0 || box.left() >= frame.right())
        continue;
      for (const QPolygonF& polygon : paths[k].toSubpathPolygons()) raster.AddPolygon(int(k - first), polygon);
      any = true;
    }
    if (any) raster.Composite(target, color);
  }
}

void FillPath(QImage& target, const QPainterPath& path, TColor32 color) { FillPaths(target, {path}, color); }

void SimpleFill(QImage& target, const TArrayOfFixedPoint& points, TColor32 edgeColor, TColor32 fillColor) {
  if (points.size() < 3) return;
  const QPainterPath path = PolygonPath(points);
  FillPath(target, path, fillColor);
  if (edgeColor >> 24) FillPath(target, EdgeOutline(path), edgeColor);
}

QPainterPath EdgeOutline(const QPainterPath& path) {
  QPainterPathStroker edge;
  edge.setWidth(1.0);
  edge.setJoinStyle(Qt::MiterJoin);
  edge.setCapStyle(Qt::FlatCap);
  return edge.createStroke(path);
}

}  // namespace gfx
