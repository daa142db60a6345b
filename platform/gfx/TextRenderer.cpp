/*
 * Turns shaped lines of text into filled outlines, on a straight baseline or spread along a
 * polyline. Lines are shaped once per font and string and kept at scale 1; scale, spacing and
 * angle are applied on each call, so changing them leaves the cache valid. Measuring and both path
 * builders read the front cache entry, which must match the font the engine holds.
 */
#include "platform/gfx/TextRenderer.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gfx/RecentFirst.h"

namespace gfx {

namespace {

// A polyline measured along its length, for placing glyphs on it.
class Polyline {
 public:
  explicit Polyline(const TArrayOfFixedPoint& points) {
    for (const TFixedPoint& p : points) {
      const QPointF q(FixedToDouble(p.X), FixedToDouble(p.Y));
      // Consecutive repeats are skipped, so At has no zero-length segment to divide by.
      if (!pts_.empty() && q == pts_.back()) continue;
      const double d = pts_.empty() ? 0.0 : cum_.back() + std::hypot(q.x() - pts_.back().x(), q.y() - pts_.back().y());
      pts_.push_back(q);
      cum_.push_back(d);
    }
  }

  double Length() const { return cum_.empty() ? 0.0 : cum_.back(); }
  bool Usable() const { return pts_.size() >= 2; }

  // Point and direction (radians, screen coordinates) at distance d; beyond
  // either end the end segments are extended.
  void At(double d, QPointF& point, double& direction) const {
    const auto it = std::upper_bound(cum_.begin(), cum_.end(), d);
    // With cumulative lengths 0, 10, 30, d = 10 picks segment 1; d = 40 is clamped to segment 1
    // and gives t = 1.5, past the end. Fewer than two points would make size() - 2 wrap.
    size_t seg = it == cum_.begin() ? 0 : static_cast<size_t>(it - cum_.begin()) - 1;
    seg = std::min(seg, pts_.size() - 2);
    const QPointF a = pts_[seg];
    const QPointF b = pts_[seg + 1];
    const double len = cum_[seg + 1] - cum_[seg];
    const double t = (d - cum_[seg]) / len;
    point = a + (b - a) * t;
    direction = std::atan2(b.y() - a.y(), b.x() - a.x());
  }

 private:
  std::vector<QPointF> pts_;
  std::vector<double> cum_;
};

struct Cell {
  double PenX = 0;     // pen position of its first glyph, scale 1
  double Advance = 0;  // scaled
};

std::vector<Cell> CellsOf(const ShapedLine& line, double sx) {
  std::vector<Cell> cells(line.Units);
  std::vector<bool> seen(line.Units, false);
  for (const ShapedGlyph& g : line.Glyphs) {
    Cell& c = cells[g.Unit];
    if (!seen[g.Unit]) {
      c.PenX = g.X;
      seen[g.Unit] = true;
    }
    c.Advance += g.Advance * sx;
  }
  return cells;
}

}  // namespace

void TextRenderer::SetFont(const TextFont& font) {
  engine_.SetFont(font);
  // The engine is set even when the lines are kept, because Ascent and new shapes come from it.
  if (!BringToFront(fonts_, [&](const FontShapes& f) { return f.Font == font; }))
    PushFront(fonts_, FontShapes{font, {}}, kFonts);
}

void TextRenderer::ForgetShapes() {
  fonts_.clear();
  // Shaped reads front(), so one entry must remain; having no font, it matches no later SetFont.
  fonts_.emplace_back();
}

const ShapedLine& TextRenderer::Shaped(const QString& text) {
  std::map<QString, ShapedLine>& shapes = fonts_.front().Lines;
  auto it = shapes.find(text);
  if (it == shapes.end()) it = shapes.emplace(text, engine_.Shape(text)).first;
  return it->second;
}

double TextRenderer::TextHeight(const QString& text) { return text.isEmpty() ? 0.0 : engine_.Ascent() * sy_; }

double TextRenderer::TextWidth(const QString& text) {
  const ShapedLine& line = Shaped(text);
  if (line.Units == 0) return 0.0;
  // Gaps lie between cells only and are not scaled: three cells, advance 30, scale 2, spacing 1
  // give 62.
  return line.Advance * sx_ + spacing_ * (line.Units - 1);
}

QPainterPath TextRenderer::LinePath(const QString& text, double x, double y) {
  const ShapedLine& line = Shaped(text);
  QTransform place;
  place.translate(x, y);
  // Positive Qt angles turn clockwise on the screen, hence the minus sign.
  place.rotate(-angle_);
  QPainterPath out;
  out.setFillRule(Qt::WindingFill);
  for (const ShapedGlyph& g : line.Glyphs) {
    if (g.Outline.isEmpty()) continue;
    QTransform t;
    t.translate(g.X * sx_ + spacing_ * g.Unit, g.Y * sy_);
    t.scale(sx_, sy_);
    out.addPath((t * place).map(g.Outline));
  }
  return out;
}

QPainterPath TextRenderer::PathAlong(const QString& text, const TArrayOfFixedPoint& points) {
  QPainterPath out;
  out.setFillRule(Qt::WindingFill);
  const Polyline path(points);
  const ShapedLine& line = Shaped(text);
  if (!path.Usable() || line.Units == 0) return out;
  const std::vector<Cell> cells = CellsOf(line, sx_);
  double total = 0;
  for (const Cell& c : cells) total += c.Advance;
  // Replaces the set spacing: length 100 and three cells totalling 70 give gaps of 15. Text longer
  // than the path gets negative gaps and overlaps.
  const double gap = cells.size() > 1 ? (path.Length() - total) / static_cast<double>(cells.size() - 1) : 0.0;
  std::vector<QTransform> placeOfCell(cells.size());
  double start = 0;
  const double top = engine_.Ascent() * sy_;
  for (size_t u = 0; u < cells.size(); ++u) {
    QPointF point;
    double direction = 0;
    path.At(start + cells[u].Advance / 2, point, direction);
    QTransform t;
    t.translate(point.x(), point.y());
    t.rotateRadians(direction);
    // Centres the cell on the point and drops the baseline by the ascent, so the ascent line
    // touches the path.
    t.translate(-cells[u].Advance / 2, top);
    placeOfCell[u] = t;
    start += cells[u].Advance + gap;
  }
  for (const ShapedGlyph& g : line.Glyphs) {
    if (g.Outline.isEmpty()) continue;
    QTransform t;
    // Measured from the cell's first pen position, so a mark keeps its offset from its letter.
    t.translate((g.X - cells[g.Unit].PenX) * sx_, g.Y * sy_);
    t.scale(sx_, sy_);
    out.addPath((t * placeOfCell[g.Unit]).map(g.Outline));
  }
  return out;
}

}  // namespace gfx
