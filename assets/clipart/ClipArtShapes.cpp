/*
 * Draws the clip-art motifs as vector paths on a canvas of about 100 by 100 units, with y growing
 * downward; scaling to pixels is left to the painter passed in. The tables at the end pair names
 * with drawing functions, and each function takes a painter, a style with two colours and a phase
 * that moves the animated motifs through one cycle. Shapes are layered back to front, so the order
 * of the calls decides what hides what. The painting helpers replace the painter's brush and pen
 * without restoring them, while functions that move or rotate the painter save and restore it.
 */
#include "ClipArtShapes.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace clipart {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The factors are percentages: darker(160) divides the brightness by 1.6, so 220 becomes about
// 137, and lighter(150) multiplies it by 1.5. When lighter runs past full brightness, Qt takes the
// excess off the saturation, so vivid colours turn paler instead of clipping.
QColor Darker(const QColor& c, int f = 160) { return c.darker(f); }
QColor Lighter(const QColor& c, int f = 150) { return c.lighter(f); }

// Filled with a top-lit gradient and a dark outline: the look of every motif.
void Fill(QPainter& p, const QPainterPath& path, const QColor& colour, double outline = 2.5) {
  // The gradient spans the bounding box of the whole path, so subpaths filled in one call share
  // one shading, while shapes filled separately each run from light to dark on their own.
  QRectF box = path.boundingRect();
  QLinearGradient g(box.topLeft(), box.bottomLeft());
  g.setColorAt(0, Lighter(colour, 135));
  g.setColorAt(1, Darker(colour, 125));
  p.setBrush(g);
  // An outline of 0 must select NoPen, because a QPen of width 0 still draws a one-pixel cosmetic
  // line.
  p.setPen(outline > 0 ? QPen(Darker(colour, 220), outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : Qt::NoPen);
  p.drawPath(path);
}

// For details on top of a filled shape, where a gradient and an outline would be too heavy.
// Overlapping subpaths cut holes under the default odd-even rule, so merge them with united first.
void Flat(QPainter& p, const QPainterPath& path, const QColor& colour) {
  p.setBrush(colour);
  p.setPen(Qt::NoPen);
  p.drawPath(path);
}

// The brush is cleared because drawPath would otherwise also fill the open path with whatever
// brush the previous call left behind.
void Line(QPainter& p, const QPainterPath& path, const QColor& colour, double width) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
}

// A soft white gleam in the upper left of a shape.
void Gleam(QPainter& p, QRectF r) {
  QPainterPath g;
  g.addEllipse(r);
  // The fade is circular with half the width as radius. In a flat box of 30 by 16, the top edge is
  // 8 units from the centre and still has an alpha of about 70.
  QRadialGradient rg(r.center(), r.width() / 2);
  rg.setColorAt(0, QColor(255, 255, 255, 150));
  rg.setColorAt(1, QColor(255, 255, 255, 0));
  p.setBrush(rg);
  p.setPen(Qt::NoPen);
  p.drawPath(g);
}

QPainterPath Circle(double cx, double cy, double r) {
  QPainterPath path;
  path.addEllipse(QPointF(cx, cy), r, r);
  return path;
}

QPainterPath Rounded(double x, double y, double w, double h, double r) {
  QPainterPath path;
  path.addRoundedRect(QRectF(x, y, w, h), r, r);
  return path;
}

// Walks 2 * points vertices, even ones on the outer radius and odd ones on the inner, starting
// straight up at -90 degrees. With 5 points the step is 36 degrees. A turn is in radians and runs
// clockwise on screen; turning by 2 * pi / points gives the same outline again.
QPainterPath Star(double cx, double cy, double outer, double inner, int points, double turn = 0) {
  QPainterPath path;
  for (int i = 0; i < points * 2; ++i) {
    double r = i % 2 ? inner : outer;
    double a = -kPi / 2 + turn + i * kPi / points;
    QPointF pt(cx + r * std::cos(a), cy + r * std::sin(a));
    if (i == 0) path.moveTo(pt); else path.lineTo(pt);
  }
  path.closeSubpath();
  return path;
}

// Starts at the lower tip, 0.42 * s below the centre, runs up the left lobe to the notch 0.3 * s
// above it, and mirrors the curve back down. For s = 50 the tip is 21 units below cy and the notch
// 15 above.
QPainterPath Heart(double cx, double cy, double s) {
  QPainterPath path;
  path.moveTo(cx, cy + 0.42 * s);
  path.cubicTo(cx - 0.95 * s, cy - 0.15 * s, cx - 0.45 * s, cy - 0.85 * s, cx, cy - 0.3 * s);
  path.cubicTo(cx + 0.45 * s, cy - 0.85 * s, cx + 0.95 * s, cy - 0.15 * s, cx, cy + 0.42 * s);
  path.closeSubpath();
  return path;
}

QPainterPath Ring(double cx, double cy, double outer, double inner) {
  QPainterPath path = Circle(cx, cy, outer);
  path.addEllipse(QPointF(cx, cy), inner, inner);
  // The odd-even rule makes the inner ellipse a hole whatever direction the two circles run in.
  // Fill then outlines both edges.
  path.setFillRule(Qt::OddEvenFill);
  return path;
}

// Each tooth takes four vertices, two at the full radius and two at 0.8 of it. Ten teeth give 40
// vertices 9 degrees apart, so the outline repeats every 36 degrees. The turn is in radians.
QPainterPath Gear(double cx, double cy, double r, int teeth, double turn) {
  QPainterPath path;
  for (int i = 0; i < teeth * 4; ++i) {
    double a = turn + i * 2 * kPi / (teeth * 4);
    double rr = (i % 4 < 2) ? r : r * 0.8;
    QPointF pt(cx + rr * std::cos(a), cy + rr * std::sin(a));
    if (i == 0) path.moveTo(pt); else path.lineTo(pt);
  }
  path.closeSubpath();
  // The hub becomes a hole through the odd-even rule set below; its radius follows r, so a gear of
  // 44 gets a hole of about 14.
  path.addEllipse(QPointF(cx, cy), r * 0.32, r * 0.32);
  path.setFillRule(Qt::OddEvenFill);
  return path;
}

// The gap is measured from cx to each eye, so the eyes are 2 * gap apart. Shut eyes become a
// sagging curve as wide as the open eye; open ones get a white glint at the upper left.
void Eyes(QPainter& p, double cx, double cy, double gap, double r, bool shut = false) {
  for (double dx : {-gap, gap}) {
    if (shut) {
      QPainterPath lid;
      lid.moveTo(cx + dx - r, cy);
      lid.quadTo(cx + dx, cy + r, cx + dx + r, cy);
      Line(p, lid, QColor(40, 30, 30), 2.5);
    } else {
      Flat(p, Circle(cx + dx, cy, r), QColor(40, 30, 30));
      Flat(p, Circle(cx + dx - r * 0.35, cy - r * 0.35, r * 0.35), Qt::white);
    }
  }
}

// Here w is half the width of the mouth. A quadratic curve reaches only half way to its control
// point, so w = 20 puts the control point 18 units down and the lowest point of the mouth 9 down.
void Smile(QPainter& p, double cx, double cy, double w) {
  QPainterPath m;
  m.moveTo(cx - w, cy);
  m.quadTo(cx, cy + w * 0.9, cx + w, cy);
  Line(p, m, QColor(40, 30, 30), 2.5);
}

void Cheeks(QPainter& p, double cx, double cy, double gap) {
  // The colour is translucent, so the face shows through; draw the cheeks after the face.
  for (double dx : {-gap, gap}) Flat(p, Circle(cx + dx, cy, 5), QColor(255, 120, 140, 140));
}

// --- Protection ---------------------------------------------------------

void Lock(QPainter& p, const Style& s, double) {
  QPainterPath shackle;
  shackle.moveTo(32, 48);
  shackle.lineTo(32, 32);
  // Qt measures arc angles counter-clockwise from the right, so starting at 180 and sweeping -180
  // goes from the left leg over the top to the right leg. A positive sweep would loop underneath.
  shackle.arcTo(QRectF(32, 12, 36, 38), 180, -180);
  shackle.lineTo(68, 48);
  // The same path is stroked twice, 11 wide in a dark colour and 7 wide in a light one, which
  // leaves a rim of 2 units on each side. The body is filled afterwards to hide the ends of the
  // legs.
  Line(p, shackle, Darker(QColor(170, 175, 185), 150), 11);
  Line(p, shackle, QColor(200, 205, 215), 7);
  Fill(p, Rounded(20, 44, 60, 46, 8), s.Main);
  QPainterPath hole = Circle(50, 62, 6);
  QPainterPath slot;
  slot.moveTo(47, 64); slot.lineTo(53, 64); slot.lineTo(55, 78); slot.lineTo(45, 78); slot.closeSubpath();
  // The circle and slot overlap, so they are united first; as two subpaths of one path, the
  // overlap would be left unpainted.
  Flat(p, hole.united(slot), Darker(s.Main, 300));
  Gleam(p, QRectF(24, 46, 30, 16));
}

void Copyright(QPainter& p, const Style& s, double) {
  Fill(p, Ring(50, 50, 44, 35), s.Main);
  QPainterPath c;
  // arcMoveTo places the pen on the arc's start, so no line is drawn from the origin. The sweep of
  // 270 degrees from 45 passes over the top and left and leaves the opening on the right.
  c.arcMoveTo(QRectF(29, 29, 42, 42), 45);
  c.arcTo(QRectF(29, 29, 42, 42), 45, 270);
  Line(p, c, Darker(s.Main, 220), 11);
  Line(p, c, s.Main, 7);
  Gleam(p, QRectF(14, 10, 40, 22));
}

// The outline runs clockwise and is symmetrical about x = 50; a change to a control point on one
// side needs its mirror image, such as 88 and 12, on the other.
QPainterPath ShieldPath() {
  QPainterPath sh;
  sh.moveTo(50, 6);
  sh.cubicTo(64, 14, 76, 16, 88, 16);
  sh.cubicTo(88, 58, 76, 80, 50, 95);
  sh.cubicTo(24, 80, 12, 58, 12, 16);
  sh.cubicTo(24, 16, 36, 14, 50, 6);
  sh.closeSubpath();
  return sh;
}

void ShieldCheck(QPainter& p, const Style& s, double) {
  Fill(p, ShieldPath(), s.Main, 3);
  QPainterPath tick;
  tick.moveTo(31, 50); tick.lineTo(45, 64); tick.lineTo(70, 36);
  Line(p, tick, Qt::white, 10);
  Gleam(p, QRectF(18, 14, 34, 26));
}

void Key(QPainter& p, const Style& s, double) {
  // The key is laid out horizontally and turned by 40 degrees about the centre of the canvas. The
  // negative angle lifts the blade end on the right.
  p.save();
  p.translate(50, 50);
  p.rotate(-40);
  p.translate(-50, -50);
  QPainterPath blade = Rounded(44, 44, 52, 12, 4);
  blade.addRect(80, 54, 6, 12);
  blade.addRect(68, 54, 6, 9);
  QPainterPath key = blade.united(Circle(28, 50, 22));
  QPainterPath hole = Circle(22, 50, 7);
  Fill(p, key.subtracted(hole), s.Main);
  p.restore();
  // Drawn after restore, so these coordinates are those of the unrotated canvas and the gleam
  // stays level.
  Gleam(p, QRectF(14, 38, 26, 16));
}

void Seal(QPainter& p, const Style& s, double) {
  // Both ribbon tails are subpaths of one path and cross near the middle. The star painted next
  // covers the crossing, which the odd-even rule would otherwise show as a gap.
  QPainterPath ribbon;
  ribbon.moveTo(36, 60); ribbon.lineTo(24, 96); ribbon.lineTo(36, 90); ribbon.lineTo(44, 100); ribbon.lineTo(52, 66);
  ribbon.moveTo(64, 60); ribbon.lineTo(76, 96); ribbon.lineTo(64, 90); ribbon.lineTo(56, 100); ribbon.lineTo(48, 66);
  Fill(p, ribbon, s.Accent, 2);
  Fill(p, Star(50, 42, 40, 34, 18), s.Main, 2);
  Line(p, Circle(50, 42, 26), Lighter(s.Main, 160), 2.5);
  Flat(p, Star(50, 42, 16, 7, 5), Lighter(s.Main, 170));
}

// --- Business -----------------------------------------------------------

void Briefcase(QPainter& p, const Style& s, double) {
  // The cut-out reaches y = 38 while the outer shape ends at 36, so the handle is open at the
  // bottom. The body starts at 30 and covers the ends of its legs.
  QPainterPath handle = Rounded(35, 16, 30, 20, 6).subtracted(Rounded(41, 22, 18, 16, 3));
  Fill(p, handle, Darker(s.Main, 130), 2);
  Fill(p, Rounded(10, 30, 80, 58, 8), s.Main, 3);
  Flat(p, Rounded(12, 52, 76, 4, 2), Darker(s.Main, 180));
  Fill(p, Rounded(43, 48, 14, 12, 3), QColor(235, 200, 90), 2);
  Gleam(p, QRectF(14, 32, 38, 16));
}

void BarChart(QPainter& p, const Style& s, double phase) {
  const double h[] = {30, 46, 38, 64};
  for (int i = 0; i < 4; ++i) {
    // Each bar swings between half and full height, a fifth of a cycle after its neighbour. The
    // first bar, 30 high, is 30 at phase 0.25 and 15 at phase 0.75. Phase 0 is replaced by the
    // full heights below, so the still chart keeps its intended profile.
    double hh = h[i] * (0.75 + 0.25 * std::sin(2 * kPi * (phase + i * 0.2)));
    if (phase == 0) hh = h[i];
    Fill(p, Rounded(14 + i * 19, 88 - hh, 14, hh, 2), i == 3 ? s.Accent : s.Main, 2);
  }
  QPainterPath axis;
  axis.moveTo(8, 8); axis.lineTo(8, 90); axis.lineTo(94, 90);
  Line(p, axis, QColor(70, 70, 80), 4);
}

void PieChart(QPainter& p, const Style& s, double) {
  QPainterPath big;
  big.moveTo(46, 54);
  // The arc covers 270 degrees counter-clockwise from the top and leaves the upper right quarter
  // free. The slice below fills that quarter, with its centre moved by 8 units right and 8 up to
  // look pulled out.
  big.arcTo(QRectF(8, 16, 76, 76), 90, 270);
  big.closeSubpath();
  Fill(p, big, s.Main);
  QPainterPath slice;
  slice.moveTo(54, 46);
  slice.arcTo(QRectF(16, 8, 76, 76), 0, 90);
  slice.closeSubpath();
  Fill(p, slice, s.Accent);
  Gleam(p, QRectF(14, 24, 34, 22));
}

void GrowthArrow(QPainter& p, const Style& s, double) {
  // Shaft and head form one closed polygon, so the outline runs around the whole arrow without a
  // seam where they meet.
  QPainterPath arrow;
  arrow.moveTo(8, 84); arrow.lineTo(34, 56); arrow.lineTo(50, 68); arrow.lineTo(74, 36);
  arrow.lineTo(64, 30); arrow.lineTo(92, 14); arrow.lineTo(90, 46); arrow.lineTo(82, 40);
  arrow.lineTo(52, 82); arrow.lineTo(36, 70); arrow.lineTo(18, 92); arrow.closeSubpath();
  Fill(p, arrow, s.Main);
}

void Coins(QPainter& p, const Style& s, double) {
  QColor gold(240, 190, 50);
  // The coins are 12 high but only 9 apart, so each one covers the top 3 units of the coin below.
  // They must be drawn from the bottom up.
  for (int i = 0; i < 4; ++i) Fill(p, Rounded(14, 78 - i * 9, 44, 12, 6), gold, 2);
  Fill(p, Circle(64, 44, 28), gold, 3);
  Line(p, Circle(64, 44, 21), Darker(gold, 140), 2.5);
  QPainterPath dollar;
  dollar.moveTo(72, 34);
  dollar.cubicTo(66, 28, 54, 30, 56, 38);
  dollar.cubicTo(58, 46, 74, 42, 72, 51);
  dollar.cubicTo(70, 58, 58, 58, 55, 53);
  dollar.moveTo(64, 26); dollar.lineTo(64, 62);
  Line(p, dollar, Darker(gold, 190), 4);
  (void)s;
}

// --- Love ---------------------------------------------------------------

void HeartOne(QPainter& p, const Style& s, double phase) {
  // The size swings between 0.9 and 1.1 and is exactly 1 at phase 0; at phase 0.25 the heart's
  // scale is 68.2 instead of 62. The gleam keeps its size and place.
  double k = 1 + 0.1 * std::sin(2 * kPi * phase);
  Fill(p, Heart(50, 56, 62 * k), s.Main, 3);
  Gleam(p, QRectF(20, 24, 28, 20));
}

void TwoHearts(QPainter& p, const Style& s, double) {
  Fill(p, Heart(62, 60, 48), s.Accent, 2.5);
  Fill(p, Heart(38, 48, 52), s.Main, 2.5);
  Gleam(p, QRectF(16, 22, 22, 16));
}

void HeartArrow(QPainter& p, const Style& s, double) {
  QPainterPath shaft;
  shaft.moveTo(8, 84); shaft.lineTo(92, 18);
  // The whole shaft is painted first and its middle disappears under the heart. The rear part is
  // then stroked again on top, so the arrow appears to enter the front of the heart and leave
  // behind it.
  Line(p, shaft, QColor(120, 80, 40), 4);
  QPainterPath tip;
  tip.moveTo(96, 14); tip.lineTo(80, 20); tip.lineTo(88, 28); tip.closeSubpath();
  Flat(p, tip, QColor(90, 90, 100));
  Fill(p, Heart(50, 56, 58), s.Main, 3);
  QPainterPath front;
  front.moveTo(8, 84); front.lineTo(34, 64);
  Line(p, front, QColor(120, 80, 40), 4);
  QPainterPath feather;
  feather.moveTo(8, 84); feather.lineTo(4, 74); feather.moveTo(8, 84); feather.lineTo(18, 88);
  Line(p, feather, s.Accent, 4);
  Gleam(p, QRectF(24, 28, 24, 16));
}

void HeartRing(QPainter& p, const Style& s, double) {
  for (int i = 0; i < 8; ++i) {
    double a = i * kPi / 4;
    // Eight hearts stand 45 degrees apart with alternating colours. The number has to stay even,
    // or two neighbours of the same colour would meet where the circle closes.
    Fill(p, Heart(50 + 34 * std::cos(a), 52 + 34 * std::sin(a), 22), i % 2 ? s.Accent : s.Main, 1.5);
  }
  Fill(p, Heart(50, 54, 36), s.Main, 2);
}

void DiamondRing(QPainter& p, const Style& s, double) {
  // The band reaches up to y = 34 and the stone down to 52, so the stone has to be painted second
  // to sit on the band.
  Fill(p, Ring(50, 64, 30, 23), QColor(235, 195, 70), 2);
  QPainterPath gem;
  gem.moveTo(36, 24); gem.lineTo(64, 24); gem.lineTo(72, 32); gem.lineTo(50, 52); gem.lineTo(28, 32); gem.closeSubpath();
  Fill(p, gem, Lighter(s.Main, 120), 2);
  QPainterPath facets;
  facets.moveTo(28, 32); facets.lineTo(72, 32); facets.moveTo(44, 24); facets.lineTo(50, 52); facets.lineTo(56, 24);
  Line(p, facets, QColor(255, 255, 255, 180), 1.5);
  Fill(p, Heart(78, 16, 16), s.Accent, 1.5);
}

// --- Festival -----------------------------------------------------------

void StarShine(QPainter& p, const Style& s, double phase) {
  // One cycle turns the star by 72 degrees, the spacing of its 5 points, so phase 1 has the
  // outline of phase 0. The divisor must match the number of points.
  Fill(p, Star(50, 52, 46, 20, 5, 2 * kPi * phase / 5), s.Main, 3);
  Gleam(p, QRectF(30, 26, 24, 18));
}

void Balloons(QPainter& p, const Style& s, double phase) {
  double bob = 3 * std::sin(2 * kPi * phase);
  const QColor colours[] = {s.Main, s.Accent, Lighter(s.Main, 140)};
  const double xs[] = {32, 66, 50};
  const double ys[] = {34, 30, 20};
  // All strings are drawn before any balloon, so no string crosses the front of a neighbouring
  // balloon. They meet at (50, 96).
  for (int i = 0; i < 3; ++i) {
    QPainterPath string;
    string.moveTo(xs[i], ys[i] + 22 + bob);
    string.quadTo(xs[i] + 4, 80, 50, 96);
    Line(p, string, QColor(90, 90, 90), 1.5);
  }
  for (int i = 0; i < 3; ++i) {
    QPainterPath b;
    b.addEllipse(QRectF(xs[i] - 17, ys[i] - 20 + bob * (i % 2 ? -1 : 1), 34, 42));
    Fill(p, b, colours[i], 2);
    // Repeats the balloon's own offset, including the opposite sign for the middle index; without
    // it the gleam would slide over the balloon as it moves.
    Gleam(p, QRectF(xs[i] - 12, ys[i] - 16 + bob * (i % 2 ? -1 : 1), 12, 14));
  }
}

void Gift(QPainter& p, const Style& s, double) {
  Fill(p, Rounded(14, 44, 72, 48, 4), s.Main, 3);
  Fill(p, Rounded(8, 32, 84, 16, 4), Lighter(s.Main, 115), 3);
  Flat(p, Rounded(44, 32, 12, 60, 0), s.Accent);
  QPainterPath bow;
  // Each loop is a single cubic that leaves the knot at (50, 32) and returns to it, so both loops
  // are closed shapes for the fill.
  bow.moveTo(50, 32); bow.cubicTo(30, 8, 18, 30, 50, 32);
  bow.moveTo(50, 32); bow.cubicTo(70, 8, 82, 30, 50, 32);
  Fill(p, bow, s.Accent, 2.5);
}

void XmasTree(QPainter& p, const Style& s, double phase) {
  Fill(p, Rounded(43, 82, 14, 14, 2), QColor(130, 80, 40), 2);
  QPainterPath tree;
  tree.moveTo(50, 10); tree.lineTo(72, 40); tree.lineTo(62, 40); tree.lineTo(82, 64); tree.lineTo(68, 64);
  tree.lineTo(90, 86); tree.lineTo(10, 86); tree.lineTo(32, 64); tree.lineTo(18, 64); tree.lineTo(38, 40);
  tree.lineTo(28, 40); tree.closeSubpath();
  Fill(p, tree, QColor(40, 150, 70), 2.5);
  const QPointF balls[] = {{40, 50}, {60, 56}, {34, 74}, {56, 76}, {72, 78}, {50, 34}};
  for (int i = 0; i < 6; ++i) {
    // Lights blink three times per cycle and are lit for 60 percent of each blink, with odd
    // indexes half a blink apart from even ones. At phase 0.25 the even lights get 0.75 and are
    // off, while the odd ones get 0.25 and are on. At phase 0 every light is on.
    bool lit = phase == 0 || std::fmod(phase * 3 + i * 0.5, 1.0) < 0.6;
    Fill(p, Circle(balls[i].x(), balls[i].y(), 4.5), lit ? (i % 2 ? s.Main : s.Accent) : QColor(90, 90, 90), 1.5);
  }
  Fill(p, Star(50, 12, 11, 5, 5), QColor(250, 210, 50), 1.5);
}

void Firework(QPainter& p, const Style& s, double phase) {
  // Phase 0 shows the full burst so that the still picture is not a small one; other phases grow
  // from about 0.35 towards 1. At phase 0.5 the factor is 0.675 and the rays end near radius 29.7.
  double grow = phase == 0 ? 1 : 0.35 + 0.65 * phase;
  for (int i = 0; i < 16; ++i) {
    double a = i * kPi / 8;
    double r0 = 10 * grow, r1 = 44 * grow;
    QPainterPath ray;
    ray.moveTo(50 + r0 * std::cos(a), 50 + r0 * std::sin(a));
    ray.lineTo(50 + r1 * std::cos(a), 50 + r1 * std::sin(a));
    Line(p, ray, i % 2 ? s.Main : s.Accent, 4);
    // The dot sits 4 units past the end of its ray and takes the other colour, so it stands out
    // from the ray.
    Flat(p, Circle(50 + (r1 + 4) * std::cos(a), 50 + (r1 + 4) * std::sin(a), 3), i % 2 ? s.Accent : s.Main);
  }
  Flat(p, Circle(50, 50, 6), QColor(255, 240, 180));
}

void Candle(QPainter& p, const Style& s, double phase) {
  Fill(p, Rounded(36, 40, 28, 54, 4), s.Main, 2.5);
  Flat(p, Rounded(40, 44, 6, 44, 3), QColor(255, 255, 255, 90));
  QPainterPath wick;
  wick.moveTo(50, 40); wick.lineTo(50, 32);
  Line(p, wick, QColor(50, 40, 30), 2.5);
  // Only the tip and the control points beside it sway, by up to 3 units either way; the base
  // stays at (50, 34), so the flame never leaves the wick.
  double sway = 3 * std::sin(2 * kPi * phase);
  QPainterPath flame;
  flame.moveTo(50, 34);
  flame.cubicTo(38, 28, 44 + sway, 14, 50 + sway, 4);
  flame.cubicTo(56 + sway, 14, 62, 28, 50, 34);
  // The flame is painted directly, because Fill offers only a vertical gradient with an optional
  // outline and this needs one that glows from the inside.
  QRadialGradient g(QPointF(50, 26), 16);
  g.setColorAt(0, QColor(255, 250, 200));
  g.setColorAt(1, QColor(255, 140, 30));
  p.setBrush(g);
  p.setPen(Qt::NoPen);
  p.drawPath(flame);
}

// --- Icon ---------------------------------------------------------------

void PlayButton(QPainter& p, const Style& s, double) {
  Fill(p, Circle(50, 50, 44), s.Main, 3);
  QPainterPath tri;
  tri.moveTo(40, 30); tri.lineTo(72, 50); tri.lineTo(40, 70); tri.closeSubpath();
  Flat(p, tri, Qt::white);
  Gleam(p, QRectF(14, 10, 44, 26));
}

void Camera(QPainter& p, const Style& s, double) {
  // The viewfinder hump extends below y = 28 and is painted first, so the body hides its lower
  // edge. The lens circles follow from the largest to the smallest.
  Fill(p, Rounded(34, 18, 32, 16, 4), Darker(s.Main, 130), 2);
  Fill(p, Rounded(8, 28, 84, 58, 10), s.Main, 3);
  Fill(p, Circle(50, 57, 22), QColor(60, 60, 70), 2);
  Fill(p, Circle(50, 57, 14), s.Accent, 2);
  Flat(p, Circle(44, 51, 4), QColor(255, 255, 255, 200));
  Flat(p, Rounded(74, 34, 10, 6, 2), QColor(255, 230, 120));
}

void MusicNote(QPainter& p, const Style& s, double phase) {
  double tilt = 8 * std::sin(2 * kPi * phase);
  p.save();
  // Moving the centre to the origin and back makes the note rock about the middle of the canvas; a
  // bare rotate would swing it about the corner. The tilt stays within 8 degrees.
  p.translate(50, 50); p.rotate(tilt); p.translate(-50, -50);
  QPainterPath stems;
  stems.moveTo(36, 74); stems.lineTo(36, 22); stems.lineTo(80, 12); stems.lineTo(80, 64);
  Line(p, stems, Darker(s.Main, 200), 6);
  QPainterPath beam;
  beam.moveTo(36, 20); beam.lineTo(80, 10); beam.lineTo(80, 22); beam.lineTo(36, 32); beam.closeSubpath();
  Fill(p, beam, s.Main, 2);
  QPainterPath h1; h1.addEllipse(QRectF(14, 64, 24, 18));
  QPainterPath h2; h2.addEllipse(QRectF(58, 54, 24, 18));
  // The note heads come after the stems to cover the rounded ends of the strokes.
  Fill(p, h1, s.Main, 2.5);
  Fill(p, h2, s.Main, 2.5);
  p.restore();
}

void GearIcon(QPainter& p, const Style& s, double phase) {
  // The cycle advances the gear by one tooth, 36 degrees, which is enough for the outline to
  // repeat. The 10 in the divisor has to change together with the tooth count.
  Fill(p, Gear(50, 50, 44, 10, 2 * kPi * phase / 10), s.Main, 3);
  Gleam(p, QRectF(20, 14, 30, 20));
}

void House(QPainter& p, const Style& s, double) {
  Fill(p, Rounded(20, 46, 60, 46, 2), Lighter(s.Accent, 130), 3);
  QPainterPath roof;
  roof.moveTo(50, 8); roof.lineTo(94, 50); roof.lineTo(6, 50); roof.closeSubpath();
  // The roof reaches down to y = 50 and the walls start at 46, so painting it second hides the top
  // edge of the walls.
  Fill(p, roof, s.Main, 3);
  Fill(p, Rounded(42, 64, 16, 28, 2), QColor(140, 90, 50), 2);
  Fill(p, Rounded(26, 56, 12, 12, 1), QColor(140, 200, 240), 2);
  Fill(p, Rounded(62, 56, 12, 12, 1), QColor(140, 200, 240), 2);
}

void Mail(QPainter& p, const Style& s, double) {
  Fill(p, Rounded(8, 22, 84, 58, 6), Lighter(s.Main, 160), 3);
  QPainterPath flap;
  flap.moveTo(10, 26); flap.lineTo(50, 56); flap.lineTo(90, 26);
  // The flap is a stroked open line and not a filled triangle, so the envelope's shading continues
  // across it.
  Line(p, flap, Darker(s.Main, 150), 4);
  Fill(p, Heart(78, 74, 22), s.Accent, 1.5);
}

void Bell(QPainter& p, const Style& s, double phase) {
  p.save();
  // The bell swings about its hanger at (50, 10), up to 14 degrees each way. Clapper, knob and
  // gleam are drawn before restore so that they swing with it.
  p.translate(50, 10); p.rotate(14 * std::sin(2 * kPi * phase)); p.translate(-50, -10);
  QPainterPath bell;
  bell.moveTo(50, 12);
  bell.cubicTo(76, 12, 74, 50, 86, 74);
  bell.lineTo(14, 74);
  bell.cubicTo(26, 50, 24, 12, 50, 12);
  Fill(p, bell, s.Main, 3);
  Fill(p, Circle(50, 82, 8), Darker(s.Main, 120), 2);
  Fill(p, Circle(50, 10, 5), Darker(s.Main, 120), 2);
  Gleam(p, QRectF(30, 18, 20, 24));
  p.restore();
}

// --- Feature ------------------------------------------------------------

void Rosette(QPainter& p, const Style& s, double) {
  QPainterPath tails;
  tails.moveTo(36, 56); tails.lineTo(24, 96); tails.lineTo(38, 88); tails.lineTo(46, 100); tails.lineTo(52, 60);
  tails.moveTo(64, 56); tails.lineTo(76, 96); tails.lineTo(62, 88); tails.lineTo(54, 100); tails.lineTo(48, 60);
  Fill(p, tails, s.Accent, 2);
  for (int i = 0; i < 12; ++i) {
    double a = i * kPi / 6;
    // The 12 petals have a radius of 12 around a circle of 26, so they overlap each other. The
    // centre disc of radius 26, painted next, hides their inner halves and leaves a scalloped rim.
    Fill(p, Circle(50 + 26 * std::cos(a), 42 + 26 * std::sin(a), 12), Lighter(s.Main, 120), 1.5);
  }
  Fill(p, Circle(50, 42, 26), s.Main, 2.5);
  Flat(p, Star(50, 42, 15, 6, 5), Qt::white);
}

void StarBadge(QPainter& p, const Style& s, double phase) {
  // The rim turns by one of its 16 points per cycle and so repeats its outline; the disc and the
  // inner star stay still. Both uses of 16 belong together.
  Fill(p, Star(50, 50, 46, 38, 16, 2 * kPi * phase / 16), s.Main, 2.5);
  Fill(p, Circle(50, 50, 28), Lighter(s.Main, 130), 2);
  Flat(p, Star(50, 52, 20, 8, 5), s.Accent);
}

void Burst(QPainter& p, const Style& s, double) {
  Fill(p, Star(50, 50, 48, 34, 12), s.Main, 3);
  // The bar ends at y = 58 and the dot begins at 64. They do not overlap, so one path can hold
  // both without a hole from the odd-even rule.
  QPainterPath bang = Rounded(45, 24, 10, 34, 5);
  bang.addEllipse(QPointF(50, 70), 6, 6);
  Flat(p, bang, Qt::white);
}

void Trophy(QPainter& p, const Style& s, double) {
  QColor gold(240, 190, 50);
  // The two rings are far enough apart not to touch. They are painted before the cup, which hides
  // their inner parts and leaves two handles.
  QPainterPath handles = Ring(24, 34, 14, 8).united(Ring(76, 34, 14, 8));
  Fill(p, handles, gold, 2);
  QPainterPath cup;
  cup.moveTo(24, 14); cup.lineTo(76, 14); cup.cubicTo(76, 50, 62, 60, 50, 62); cup.cubicTo(38, 60, 24, 50, 24, 14);
  Fill(p, cup, gold, 3);
  Fill(p, Rounded(44, 60, 12, 16, 2), Darker(gold, 120), 2);
  Fill(p, Rounded(28, 76, 44, 16, 3), s.Main, 2.5);
  Flat(p, Star(50, 34, 12, 5, 5), Lighter(gold, 140));
}

void Ribbon(QPainter& p, const Style& s, double) {
  QPainterPath band;
  band.moveTo(4, 36); band.lineTo(96, 36); band.lineTo(86, 52); band.lineTo(96, 68); band.lineTo(4, 68);
  band.lineTo(14, 52); band.closeSubpath();
  // The darker band with notched ends lies behind the front panel, which is why it is painted
  // first.
  Fill(p, band, Darker(s.Main, 130), 2.5);
  Fill(p, Rounded(18, 28, 64, 32, 4), s.Main, 2.5);
  for (int i = 0; i < 3; ++i) Flat(p, Star(36 + i * 14, 44, 6, 2.6, 5), Qt::white);
}

void CheckBadge(QPainter& p, const Style& s, double) {
  Fill(p, Star(50, 50, 46, 40, 10), s.Main, 3);
  QPainterPath tick;
  tick.moveTo(30, 50); tick.lineTo(44, 64); tick.lineTo(70, 36);
  Line(p, tick, Qt::white, 10);
}

// --- Digital ------------------------------------------------------------

void Monitor(QPainter& p, const Style& s, double phase) {
  Fill(p, Rounded(40, 72, 20, 14, 2), QColor(110, 110, 120), 2);
  Fill(p, Rounded(26, 84, 48, 8, 3), QColor(110, 110, 120), 2);
  Fill(p, Rounded(6, 12, 88, 62, 6), QColor(60, 62, 70), 3);
  // The gradient is given in canvas units and runs diagonally from the upper left of the screen to
  // the lower right, unlike the vertical shading that Fill applies.
  QLinearGradient g(10, 16, 90, 70);
  g.setColorAt(0, Lighter(s.Main, 140));
  g.setColorAt(1, s.Main);
  p.setBrush(g);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(12, 18, 76, 50), 3, 3);
  QPainterPath tri;
  // The triangle scales about (50, 43), the centre of the screen, between 0.7 and 1. Phase 0 uses
  // the full size, where the formula alone would give 0.85.
  double k = phase == 0 ? 1 : 0.85 + 0.15 * std::sin(2 * kPi * phase);
  tri.moveTo(50 - 8 * k, 43 - 12 * k); tri.lineTo(50 + 12 * k, 43); tri.lineTo(50 - 8 * k, 43 + 12 * k); tri.closeSubpath();
  Flat(p, tri, QColor(255, 255, 255, 220));
}

void Phone(QPainter& p, const Style& s, double) {
  Fill(p, Rounded(26, 4, 48, 92, 10), QColor(50, 52, 60), 3);
  QLinearGradient g(30, 14, 70, 80);
  g.setColorAt(0, Lighter(s.Main, 140));
  g.setColorAt(1, s.Main);
  p.setBrush(g);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(31, 14, 38, 66), 3, 3);
  Flat(p, Circle(50, 88, 4), QColor(140, 140, 150));
  // Three columns 10 units apart and two rows 12 apart give six tiles of 8 by 8 inside the screen.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) Flat(p, Rounded(36 + i * 10, 22 + j * 12, 8, 8, 2), QColor(255, 255, 255, 170));
}

void CloudUp(QPainter& p, const Style& s, double phase) {
  // Uniting the circles and the base gives one silhouette; separate subpaths would show outlines
  // inside the cloud and holes where the pieces overlap.
  QPainterPath cloud = Circle(34, 56, 20).united(Circle(58, 46, 26)).united(Circle(78, 62, 16)).united(Rounded(14, 56, 80, 22, 11));
  Fill(p, cloud, Lighter(s.Main, 150), 3);
  // Half a sine wave gives one rise and one return per cycle, with the arrow 6 units higher at
  // phase 0.5. The sign is negative because y grows downward.
  double lift = phase == 0 ? 0 : -6 * std::sin(kPi * phase);
  QPainterPath arrow;
  arrow.moveTo(50, 44 + lift); arrow.lineTo(64, 60 + lift); arrow.lineTo(56, 60 + lift); arrow.lineTo(56, 74 + lift);
  arrow.lineTo(44, 74 + lift); arrow.lineTo(44, 60 + lift); arrow.lineTo(36, 60 + lift); arrow.closeSubpath();
  Flat(p, arrow, s.Main);
}

void Wifi(QPainter& p, const Style& s, double phase) {
  // Counts the lit arcs from the inside out. The factor just under 4 keeps phase 0.25 at one arc
  // and phase 0.5 at two. The count can reach 4, which lights the same three arcs as 3, so the
  // full signal lasts longest.
  int shown = phase == 0 ? 3 : 1 + int(phase * 3.999);
  for (int i = 0; i < 3; ++i) {
    QPainterPath arc;
    double r = 18 + i * 18;
    // The arcs share the centre of the dot at (50, 80), with radii 18, 36 and 54, and cover the
    // quarter circle from 45 to 135 degrees that faces up.
    arc.arcMoveTo(QRectF(50 - r, 80 - r, 2 * r, 2 * r), 45);
    arc.arcTo(QRectF(50 - r, 80 - r, 2 * r, 2 * r), 45, 90);
    Line(p, arc, i < shown ? s.Main : QColor(180, 180, 190, 120), 10);
  }
  Fill(p, Circle(50, 80, 8), s.Main, 0);
}

void Chip(QPainter& p, const Style& s, double) {
  QPainterPath pins;
  for (int i = 0; i < 5; ++i) {
    double t = 26 + i * 12;
    // Each pin line crosses the whole canvas. The body painted afterwards covers 18 to 82, so only
    // the ends remain visible as pins on all four sides.
    pins.moveTo(t, 6); pins.lineTo(t, 94);
    pins.moveTo(6, t); pins.lineTo(94, t);
  }
  Line(p, pins, QColor(200, 170, 80), 4);
  Fill(p, Rounded(18, 18, 64, 64, 6), QColor(50, 55, 65), 3);
  Fill(p, Rounded(32, 32, 36, 36, 4), s.Main, 2);
  Flat(p, Circle(26, 26, 3), QColor(200, 200, 210));
}

// --- Cute ---------------------------------------------------------------

void CatFace(QPainter& p, const Style& s, double phase) {
  QPainterPath ears;
  ears.moveTo(14, 40); ears.lineTo(20, 8); ears.lineTo(44, 26); ears.closeSubpath();
  ears.moveTo(86, 40); ears.lineTo(80, 8); ears.lineTo(56, 26); ears.closeSubpath();
  Fill(p, ears, s.Main, 3);
  QPainterPath head; head.addEllipse(QRectF(8, 22, 84, 70));
  // The head follows the ears so that it hides their lower edges. The same order is used in
  // BearFace.
  Fill(p, head, s.Main, 3);
  // The eyes are shut for the last fifth of the cycle only, so phase 0 shows them open.
  bool blink = phase > 0.8;
  Eyes(p, 50, 52, 16, 6, blink);
  Flat(p, Heart(50, 64, 10), QColor(240, 120, 140));
  QPainterPath whiskers;
  for (double dy : {-3.0, 4.0}) {
    // Doubling dy at the outer end spreads the whiskers: the upper pair goes from y = 63 to 58,
    // the lower from 70 to 72.
    whiskers.moveTo(30, 66 + dy); whiskers.lineTo(6, 64 + dy * 2);
    whiskers.moveTo(70, 66 + dy); whiskers.lineTo(94, 64 + dy * 2);
  }
  Line(p, whiskers, QColor(60, 50, 50), 1.5);
  Cheeks(p, 50, 70, 24);
}

void BearFace(QPainter& p, const Style& s, double phase) {
  Fill(p, Circle(20, 24, 14), s.Main, 3);
  Fill(p, Circle(80, 24, 14), s.Main, 3);
  Fill(p, Circle(50, 54, 40), s.Main, 3);
  QPainterPath muzzle; muzzle.addEllipse(QRectF(34, 56, 32, 26));
  // The muzzle has no outline, so it reads as a lighter patch of fur and not as a separate part.
  Fill(p, muzzle, Lighter(s.Main, 150), 0);
  Eyes(p, 50, 46, 15, 5, phase > 0.8);
  QPainterPath nose; nose.addEllipse(QRectF(44, 60, 12, 8));
  Flat(p, nose, QColor(40, 30, 30));
  Smile(p, 50, 70, 6);
}

void Smiley(QPainter& p, const Style& s, double phase) {
  Fill(p, Circle(50, 50, 44), s.Main, 3);
  Eyes(p, 50, 40, 15, 6, phase > 0.8);
  Smile(p, 50, 60, 20);
  // Cheeks and gleam are translucent and have to come after the face colour.
  Cheeks(p, 50, 58, 28);
  Gleam(p, QRectF(18, 12, 36, 20));
}

void Chick(QPainter& p, const Style& s, double phase) {
  // The absolute value makes two hops per cycle, each up to 8 units high, at phases 0.25 and 0.75.
  double hop = phase == 0 ? 0 : -8 * std::fabs(std::sin(2 * kPi * phase));
  QPainterPath feet;
  feet.moveTo(40, 90); feet.lineTo(40, 96); feet.moveTo(60, 90); feet.lineTo(60, 96);
  // The feet are painted before the translation, so they stay on the ground while everything up to
  // restore moves with the hop.
  Line(p, feet, QColor(240, 140, 40), 4);
  p.save();
  p.translate(0, hop);
  QPainterPath body; body.addEllipse(QRectF(14, 16, 72, 76));
  Fill(p, body, QColor(255, 215, 60), 3);
  QPainterPath wing; wing.addEllipse(QRectF(12, 50, 20, 28));
  Fill(p, wing, QColor(250, 195, 40), 2);
  Eyes(p, 50, 44, 12, 5);
  QPainterPath beak;
  beak.moveTo(44, 54); beak.lineTo(56, 54); beak.lineTo(50, 64); beak.closeSubpath();
  Fill(p, beak, QColor(245, 130, 40), 1.5);
  Cheeks(p, 50, 60, 22);
  Fill(p, Heart(72, 16, 14), s.Main, 1.5);
  p.restore();
}

void Flower(QPainter& p, const Style& s, double phase) {
  // The petals turn by 60 degrees per cycle, their own spacing, so their positions at phase 1
  // match those at phase 0. The face is drawn without the turn and stays upright.
  double turn = 2 * kPi * phase / 6;
  for (int i = 0; i < 6; ++i) {
    double a = turn + i * kPi / 3;
    QPainterPath petal;
    petal.addEllipse(QPointF(50 + 26 * std::cos(a), 50 + 26 * std::sin(a)), 20, 20);
    Fill(p, petal, s.Main, 2);
  }
  Fill(p, Circle(50, 50, 20), QColor(255, 210, 70), 2);
  Eyes(p, 50, 47, 7, 3);
  Smile(p, 50, 54, 6);
}

// --- Life ---------------------------------------------------------------

void Sun(QPainter& p, const Style& s, double phase) {
  // The disc and every second ray keep this yellow in all styles; the style supplies only the
  // accent rays.
  QColor sun(250, 190, 40);
  for (int i = 0; i < 12; ++i) {
    double a = 2 * kPi * phase / 12 + i * kPi / 6;
    QPainterPath ray;
    ray.moveTo(50 + 32 * std::cos(a), 50 + 32 * std::sin(a));
    ray.lineTo(50 + 46 * std::cos(a), 50 + 46 * std::sin(a));
    Line(p, ray, i % 2 ? sun : s.Accent, 6);
  }
  Fill(p, Circle(50, 50, 26), sun, 3);
  Gleam(p, QRectF(32, 30, 22, 14));
  (void)s;
}

void Tree(QPainter& p, const Style& s, double) {
  Fill(p, Rounded(43, 56, 14, 40, 3), QColor(130, 85, 45), 2.5);
  // The three circles overlap, so they are united to give the crown one outline and no gaps. The
  // trunk is painted earlier and its top disappears under the crown.
  QPainterPath crown = Circle(50, 36, 28).united(Circle(28, 52, 20)).united(Circle(72, 52, 20));
  Fill(p, crown, QColor(60, 165, 75), 3);
  for (const QPointF& fruit : {QPointF(40, 30), QPointF(62, 38), QPointF(30, 56), QPointF(70, 58)})
    Fill(p, Circle(fruit.x(), fruit.y(), 5), s.Main, 1.5);
}

void Leaf(QPainter& p, const Style& s, double) {
  QPainterPath leaf;
  leaf.moveTo(14, 88);
  leaf.cubicTo(8, 40, 40, 10, 90, 10);
  leaf.cubicTo(90, 60, 60, 92, 14, 88);
  Fill(p, leaf, s.Main, 3);
  QPainterPath vein;
  // The main vein starts at (8, 94), outside the leaf's base at (14, 88), so its first part serves
  // as the stalk.
  vein.moveTo(8, 94); vein.quadTo(44, 60, 80, 20);
  vein.moveTo(36, 64); vein.lineTo(30, 40); vein.moveTo(52, 46); vein.lineTo(48, 26);
  vein.moveTo(36, 64); vein.lineTo(60, 66); vein.moveTo(52, 46); vein.lineTo(74, 46);
  Line(p, vein, Darker(s.Main, 170), 2.5);
}

void Cup(QPainter& p, const Style& s, double phase) {
  for (int i = 0; i < 3; ++i) {
    // The two control points move in opposite directions, so each wisp bends like an S while its
    // ends stay fixed. Offsets of 0.3 of a cycle keep the three from moving in step.
    double sway = 4 * std::sin(2 * kPi * (phase + i * 0.3));
    QPainterPath steam;
    steam.moveTo(34 + i * 12, 36);
    steam.cubicTo(28 + i * 12 + sway, 26, 40 + i * 12 - sway, 18, 34 + i * 12, 8);
    Line(p, steam, QColor(160, 160, 170, 200), 3);
  }
  // The handle is a complete ring; the cup painted over it hides the left side.
  Fill(p, Ring(78, 60, 14, 8), s.Main, 2);
  QPainterPath cup;
  cup.moveTo(16, 40); cup.lineTo(80, 40); cup.cubicTo(80, 78, 66, 90, 48, 90); cup.cubicTo(30, 90, 16, 78, 16, 40);
  Fill(p, cup, s.Main, 3);
  Fill(p, Heart(48, 62, 20), s.Accent, 0);
  QPainterPath saucer; saucer.addEllipse(QRectF(8, 86, 84, 10));
  Fill(p, saucer, Lighter(s.Main, 130), 2);
}

void Umbrella(QPainter& p, const Style& s, double) {
  QPainterPath handle;
  // The hook's arc starts at 180 degrees, which is exactly the end of the shaft at (50, 84), and
  // sweeps underneath to the right.
  handle.moveTo(50, 44); handle.lineTo(50, 84); handle.arcTo(QRectF(50, 76, 16, 16), 180, 180);
  Line(p, handle, QColor(90, 70, 60), 5);
  QPainterPath canopy;
  canopy.moveTo(6, 48);
  canopy.cubicTo(6, 4, 94, 4, 94, 48);
  // Adds four scallops from right to left, each 22 wide. The first goes from x = 94 to 72 with its
  // control point at 83, and the last ends at 6, where the canopy began, so the path closes
  // without an extra edge.
  for (int i = 3; i >= 0; --i) canopy.quadTo(6 + i * 22 + 11, 38, 6 + i * 22, 48);
  Fill(p, canopy, s.Main, 3);
  QPainterPath stripe;
  stripe.moveTo(50, 14); stripe.quadTo(36, 24, 28, 46);
  stripe.moveTo(50, 14); stripe.quadTo(64, 24, 72, 46);
  Line(p, stripe, s.Accent, 4);
}

void Bicycle(QPainter& p, const Style& s, double phase) {
  // In degrees, since QPainter::rotate expects them; the angles given to sin and cos in this
  // function are radians. One cycle is a full turn of the wheels.
  double turn = 360 * phase;
  for (double cx : {24.0, 76.0}) {
    Line(p, Circle(cx, 66, 20), QColor(50, 50, 60), 5);
    // Saved and restored for each wheel, or the second translation would be added to the first.
    // Only the spokes are rotated, as a turning tyre looks the same.
    p.save();
    p.translate(cx, 66); p.rotate(turn);
    QPainterPath spokes;
    // Four lines through the hub, 45 degrees apart, look like eight spokes.
    for (int i = 0; i < 4; ++i) { double a = i * kPi / 4; spokes.moveTo(-18 * std::cos(a), -18 * std::sin(a)); spokes.lineTo(18 * std::cos(a), 18 * std::sin(a)); }
    Line(p, spokes, QColor(150, 150, 160), 1.5);
    p.restore();
  }
  QPainterPath frame;
  frame.moveTo(24, 66); frame.lineTo(42, 40); frame.lineTo(68, 40); frame.lineTo(76, 66);
  frame.moveTo(24, 66); frame.lineTo(50, 66); frame.lineTo(42, 40);
  frame.moveTo(50, 66); frame.lineTo(68, 40); frame.moveTo(68, 40); frame.lineTo(66, 28); frame.lineTo(76, 26);
  frame.moveTo(42, 40); frame.lineTo(40, 32);
  Line(p, frame, s.Main, 5);
  // The lambda is called on the spot and only builds the short saddle line as an expression.
  Line(p, QPainterPath([] { QPainterPath seat; seat.moveTo(32, 31); seat.lineTo(46, 31); return seat; }()), QColor(60, 50, 40), 5);
}

// --- Animated only --------------------------------------------------------

void BouncingBall(QPainter& p, const Style& s, double phase) {
  // The height is 1 at phase 0, falls to 0 at phase 0.5 and returns to 1, which puts the ball's
  // centre at y = 26 and at 72.
  double h = std::fabs(std::cos(kPi * phase));
  double y = 72 - 46 * h;
  // Near the ground the ball is widened and flattened by the same factor, so its area stays the
  // same. At the lowest point the factor is 1.25, giving radii of 30 and 19.2.
  double squash = h < 0.15 ? 1.25 - h : 1.0;
  // The shadow grows as the ball comes down, from 24 units wide at the top of the bounce to 48 at
  // the bottom.
  QPainterPath shadow; shadow.addEllipse(QRectF(50 - 20 * (1.2 - h * 0.6), 90, 40 * (1.2 - h * 0.6), 6));
  Flat(p, shadow, QColor(90, 90, 100, 160));
  QPainterPath ball; ball.addEllipse(QPointF(50, y), 24 * squash, 24 / squash);
  Fill(p, ball, s.Main, 2.5);
  QPainterPath band; band.moveTo(26, y); band.quadTo(50, y + 14, 74, y);
  Line(p, band, s.Accent, 4);
  Gleam(p, QRectF(34, y - 18, 18, 12));
}

void Sparkles(QPainter& p, const Style& s, double phase) {
  const QPointF at[] = {{30, 30}, {70, 28}, {52, 60}, {24, 74}, {78, 72}};
  for (int i = 0; i < 5; ++i) {
    // Each sparkle swells between 0.3 and its full size, a fifth of a cycle apart from the next.
    // The absolute sine repeats after one whole phase, so the loop has no jump.
    double k = 0.3 + 0.7 * std::fabs(std::sin(kPi * (phase + i * 0.2)));
    Fill(p, Star(at[i].x(), at[i].y(), 20 * k, 5 * k, 4), i % 2 ? s.Accent : s.Main, 1.5);
  }
}

void Spinner(QPainter& p, const Style& s, double phase) {
  for (int i = 0; i < 12; ++i) {
    double a = i * kPi / 6;
    // Adding 12 keeps the remainder from going negative when the index is below the leading dot.
    // At phase 0.25 the leading dot is 3; dot 2 gets 2 - 3 + 12 = 11, and so an alpha of 57 and a
    // radius of 4.15.
    int age = (i - int(phase * 12) + 12) % 12;
    QColor c = s.Main;
    c.setAlpha(255 - age * 18);
    QPainterPath dot = Circle(50 + 36 * std::cos(a), 50 + 36 * std::sin(a), 8 - age * 0.35);
    Flat(p, dot, c);
  }
}

void Orbit(QPainter& p, const Style& s, double phase) {
  QPainterPath orbit; orbit.addEllipse(QRectF(8, 32, 84, 36));
  Line(p, orbit, QColor(150, 150, 170, 160), 2);
  double a = 2 * kPi * phase;
  QPointF moon(50 + 42 * std::cos(a), 50 + 18 * std::sin(a));
  // A negative sine is the upper half of the ellipse, taken as the far side, so the moon is
  // painted before the planet and can be hidden by it. Otherwise it is painted last; exactly one
  // of the two tests holds.
  if (std::sin(a) < 0) Fill(p, Circle(moon.x(), moon.y(), 8), s.Accent, 1.5);
  Fill(p, Circle(50, 50, 24), s.Main, 2.5);
  Gleam(p, QRectF(36, 32, 18, 12));
  if (std::sin(a) >= 0) Fill(p, Circle(moon.x(), moon.y(), 8), s.Accent, 1.5);
}

}  // namespace

const std::vector<Motif>& ProtectionMotifs() {
  // The table is a local static: it is built on the first call and lives until the program ends,
  // so the returned reference stays valid. The other tables and the palette work the same way.
  static const std::vector<Motif> m{{"lock", Lock}, {"copyright", Copyright}, {"shield", ShieldCheck}, {"key", Key}, {"seal", Seal}};
  return m;
}
const std::vector<Motif>& BusinessMotifs() {
  static const std::vector<Motif> m{{"briefcase", Briefcase}, {"bars", BarChart}, {"pie", PieChart}, {"growth", GrowthArrow}, {"coins", Coins}};
  return m;
}
const std::vector<Motif>& LoveMotifs() {
  static const std::vector<Motif> m{{"heart", HeartOne}, {"two hearts", TwoHearts}, {"arrow", HeartArrow}, {"wreath", HeartRing}, {"ring", DiamondRing}};
  return m;
}
const std::vector<Motif>& FestivalMotifs() {
  static const std::vector<Motif> m{{"star", StarShine}, {"balloons", Balloons}, {"gift", Gift}, {"tree", XmasTree}, {"firework", Firework}, {"candle", Candle}};
  return m;
}
const std::vector<Motif>& IconMotifs() {
  static const std::vector<Motif> m{{"play", PlayButton}, {"camera", Camera}, {"note", MusicNote}, {"gear", GearIcon}, {"house", House}, {"mail", Mail}, {"bell", Bell}};
  return m;
}
const std::vector<Motif>& FeatureMotifs() {
  static const std::vector<Motif> m{{"rosette", Rosette}, {"star badge", StarBadge}, {"burst", Burst}, {"trophy", Trophy}, {"ribbon", Ribbon}, {"check", CheckBadge}};
  return m;
}
const std::vector<Motif>& DigitalMotifs() {
  static const std::vector<Motif> m{{"monitor", Monitor}, {"phone", Phone}, {"cloud", CloudUp}, {"wifi", Wifi}, {"chip", Chip}};
  return m;
}
const std::vector<Motif>& CuteMotifs() {
  static const std::vector<Motif> m{{"cat", CatFace}, {"bear", BearFace}, {"smiley", Smiley}, {"chick", Chick}, {"flower", Flower}};
  return m;
}
const std::vector<Motif>& LifeMotifs() {
  // Names are unique only within a table: "tree" means Tree here but XmasTree in the festival and
  // animated tables.
  static const std::vector<Motif> m{{"sun", Sun}, {"tree", Tree}, {"leaf", Leaf}, {"cup", Cup}, {"umbrella", Umbrella}, {"bicycle", Bicycle}};
  return m;
}
const std::vector<Motif>& AnimatedMotifs() {
  // Every function listed here uses its phase. One that ignores it, such as Lock, would give
  // identical frames. Changing a function shared with a still table changes the pictures in both.
  static const std::vector<Motif> m{
      {"heart", HeartOne},   {"star", StarShine}, {"gear", GearIcon},     {"ball", BouncingBall}, {"sparkles", Sparkles},
      {"spinner", Spinner},  {"bell", Bell},      {"firework", Firework}, {"candle", Candle},     {"cat", CatFace},
      {"wifi", Wifi},        {"orbit", Orbit},    {"sun", Sun},           {"flower", Flower},     {"chick", Chick},
      {"balloons", Balloons}, {"bars", BarChart}, {"note", MusicNote},    {"cup", Cup},           {"bicycle", Bicycle},
      {"tree", XmasTree},    {"cloud", CloudUp},  {"smiley", Smiley},     {"monitor", Monitor},   {"badge", StarBadge}};
  return m;
}

const std::vector<Style>& Palette() {
  // Each entry is a pair of colours used together. Several motifs add fixed colours of their own,
  // such as gold or leaf green, so a new pair should also contrast with those.
  static const std::vector<Style> p{
      {QColor(220, 60, 70), QColor(250, 200, 60)},   {QColor(50, 120, 220), QColor(240, 240, 250)},
      {QColor(60, 170, 90), QColor(250, 220, 80)},   {QColor(240, 150, 40), QColor(200, 50, 60)},
      {QColor(150, 80, 200), QColor(120, 220, 230)}, {QColor(30, 170, 180), QColor(250, 120, 140)},
      {QColor(240, 110, 170), QColor(140, 90, 230)}, {QColor(110, 120, 140), QColor(240, 200, 70)},
  };
  return p;
}

}  // namespace clipart
