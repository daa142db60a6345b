/*
 * Turns curves into point lists by recursive halving: a piece that is flat enough adds just its
 * end point, a bent one is split at its middle and the halves are handled in order. The builders
 * therefore push the first point themselves, and the end shared by two pieces is written once.
 * Work is done in doubles and converted to fixed point on output.
 */
#include "platform/gfx/PointBuilders.h"

#include <algorithm>
#include <cmath>

namespace gfx {
namespace {

struct P {
  double x, y;
};
P mid(P a, P b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
P toP(const TFixedPoint& f) { return {FixedToDouble(f.X), FixedToDouble(f.Y)}; }

// Halving stops here even on absurd coordinates; each halving quarters the
// flatness measure, so real outlines never get near it.
constexpr int kMaxDepth = 24;

void flattenQuad(P p0, P p1, P p2, int depth, TArrayOfFixedPoint& out) {
  const double bend = std::fabs(p0.x + p2.x - 2 * p1.x) + std::fabs(p0.y + p2.y - 2 * p1.y);
  // The negated test also stops on NaN, which would otherwise recurse to the depth limit. From
  // (0,0), (4,0), (4,4) the bend is 8, then 2, then 0.5, giving four pieces.
  if (!(bend >= 1) || depth >= kMaxDepth) {
    out.push_back(FixedPoint(p2.x, p2.y));
    return;
  }
  const P a = mid(p0, p1), b = mid(p1, p2), m = mid(a, b);
  flattenQuad(p0, a, m, depth + 1, out);
  flattenQuad(m, b, p2, depth + 1, out);
}

void flattenCubic(P p0, P p1, P p2, P p3, int depth, TArrayOfFixedPoint& out) {
  // Both inner points count, so an S-bend whose chord crosses its middle is still split.
  const double bend = std::fabs(p0.x - 2 * p1.x + p2.x) + std::fabs(p0.y - 2 * p1.y + p2.y) +
                      std::fabs(p1.x - 2 * p2.x + p3.x) + std::fabs(p1.y - 2 * p2.y + p3.y);
  if (!(bend >= 1) || depth >= kMaxDepth) {
    out.push_back(FixedPoint(p3.x, p3.y));
    return;
  }
  const P a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
  const P d = mid(a, b), e = mid(b, c), m = mid(d, e);
  flattenCubic(p0, a, d, m, depth + 1, out);
  flattenCubic(m, e, c, p3, depth + 1, out);
}

}  // namespace

TArrayOfFixedPoint BuildCurve(const TArrayOfFixedPoint& controls) {
  TArrayOfFixedPoint out;
  const size_t n = controls.size();
  if (n < 3) return out;
  out.push_back(controls.front());
  for (size_t k = 1; k + 1 < n; ++k) {
    // With four controls the first segment ends midway between points 1 and 2, and the second
    // starts there and ends at point 3.
    const P start = k == 1 ? toP(controls[0]) : mid(toP(controls[k - 1]), toP(controls[k]));
    const P end = k + 2 == n ? toP(controls[n - 1]) : mid(toP(controls[k]), toP(controls[k + 1]));
    flattenQuad(start, toP(controls[k]), end, 0, out);
  }
  return out;
}

TArrayOfFixedPoint BuildEllipse(double x0, double y0, double x1, double y1) {
  constexpr double k = 0.2761424;
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double rx = std::fabs(x1 - x0) / 2, ry = std::fabs(y1 - y0) / 2;
  // Measured from the centre: a box 100 wide has kx = 27.6.
  const double kx = k * 2 * rx, ky = k * 2 * ry;
  const P right{cx + rx, cy}, bottom{cx, cy + ry}, left{cx - rx, cy}, top{cx, cy - ry};
  TArrayOfFixedPoint out{FixedPoint(right.x, right.y)};
  flattenCubic(right, {right.x, cy + ky}, {cx + kx, bottom.y}, bottom, 0, out);
  flattenCubic(bottom, {cx - kx, bottom.y}, {left.x, cy + ky}, left, 0, out);
  flattenCubic(left, {left.x, cy - ky}, {cx - kx, top.y}, top, 0, out);
  flattenCubic(top, {cx + kx, top.y}, {right.x, cy - ky}, right, 0, out);
  return out;
}

}  // namespace gfx
