/*
 * Paints a button's frames side by side into one image, frame n starting at n times the frame
 * width. ButtonStrip picks the table of looks for the style, then for each frame draws the body
 * and, over it, either the knob's dot or the glyph and label. Glyph outlines are defined in a unit
 * square and scaled when drawn, so one shape serves all button sizes. Nothing is cached: each call
 * paints the strip afresh from its recipe.
 */
#include "platform/ui/ButtonArt.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {
namespace {

using theme::kAccent;
using theme::kAccentDark;
using theme::kAccentLight;
using theme::kBorder;
using theme::kSurface;
using theme::kSurfaceLow;
using theme::kText;
using theme::kTextDisabled;

// One frame's colours; an invalid colour leaves that part undrawn.
struct FrameLook {
  // Decides for the whole body: when it is invalid, paintBody draws neither fill nor rim.
  QColor fillTop;
  QColor fillBottom;
  QColor rim;
  QColor ink;
  int sink;  // content moved down by this many pixels (pressed)
};

using StyleLooks = std::array<FrameLook, kButtonFrameCount>;

// A default-constructed QColor is invalid, which is what the isValid() tests in paintBody look
// for.
const QColor kNone;

// One row per frame, in the order the strip lays them out, so rows cannot be reordered freely. The
// factors are percentages: lighter(118) multiplies the brightness by 1.18 and darker(115) divides
// it by 1.15.
const StyleLooks kStandard = {{
    {kSurface, kSurfaceLow, kBorder, kText, 0},
    {kSurface.lighter(118), kSurfaceLow.lighter(118), kAccent, Qt::white, 0},
    {kSurfaceLow.darker(115), kSurfaceLow, kAccentDark, kAccentLight, 1},
    {kSurfaceLow, kSurfaceLow, kSurface, kTextDisabled, 0},
}};

const StyleLooks kPrimary = {{
    {kAccent, kAccentDark, kAccentDark, Qt::white, 0},
    {kAccentLight, kAccent, kAccentLight, Qt::white, 0},
    {kAccentDark, kAccentDark.darker(115), kAccentDark.darker(130), QColor(0xdd, 0xee, 0xff), 1},
    {kSurfaceLow, kSurfaceLow, kSurface, kTextDisabled, 0},
}};

// The first and last frames have no body, so the recipe's background shows behind their content.
const StyleLooks kFlat = {{
    {kNone, kNone, kNone, theme::kTextDim, 0},
    {kSurface, kSurface, kNone, Qt::white, 0},
    {kSurfaceLow, kSurfaceLow, kNone, kAccentLight, 1},
    {kNone, kNone, kNone, kTextDisabled, 0},
}};

// The sink is 0 in every row. paintKnobDot does not read it, but a knob with a glyph or label goes
// through paintContent, which does.
const StyleLooks kKnob = {{
    {kText, kTextDisabled.lighter(160), kBorder, kAccent, 0},
    {Qt::white, kText, kAccent, kAccentLight, 0},
    {kAccentLight, kAccent, kAccentDark, Qt::white, 0},
    {kSurface, kSurfaceLow, kBorder, kTextDisabled, 0},
}};

const StyleLooks& looksOf(ButtonStyle style) {
  switch (style) {
    case ButtonStyle::Standard:
      return kStandard;
    case ButtonStyle::Primary:
      return kPrimary;
    case ButtonStyle::Flat:
      return kFlat;
    case ButtonStyle::Knob:
      return kKnob;
  }
  return kStandard;
}

// Glyph outlines in a box of 0..1 x 0..1; filled unless `stroked`.
struct GlyphShape {
  QPainterPath path;
  bool stroked;
};

QPainterPath polygon(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(points));
  path.closeSubpath();
  return path;
}

// Left open for stroking; closing it would draw a line from the last point back to the first and
// turn the check mark into a triangle.
QPainterPath polyline(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(points));
  return path;
}

// Eight teeth around a ring with a hole in the middle.
QPainterPath gearPath() {
  constexpr int kTeeth = 8;
  constexpr double kPi = 3.14159265358979323846;
  QPolygonF outline;
  // Four points per tooth, 11.25 degrees apart. Points 0 and 1 lie at -5.625 and 5.625 degrees on
  // the outer radius and form a tooth centred on 0; points 2 and 3 lie at 16.875 and 28.125
  // degrees on the inner radius and form the gap.
  for (int i = 0; i < kTeeth * 4; ++i) {
    const double angle = (i - 0.5) * kPi / (kTeeth * 2);
    const double radius = (i % 4 == 0 || i % 4 == 1) ? 0.48 : 0.36;
    outline << QPointF(0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle));
  }
  QPainterPath path;
  // With the odd-even rule, the area inside both the outline and the circle counts as outside,
  // which makes the hole.
  path.setFillRule(Qt::OddEvenFill);
  path.addPolygon(outline);
  path.closeSubpath();
  path.addEllipse(QPointF(0.5, 0.5), 0.15, 0.15);
  return path;
}

GlyphShape glyphShape(Glyph glyph) {
  switch (glyph) {
    case Glyph::None:
      return {{}, false};
    case Glyph::Play:
      return {polygon({{0.22, 0.1}, {0.9, 0.5}, {0.22, 0.9}}), false};
    case Glyph::Pause: {
      QPainterPath p;
      p.addRoundedRect(QRectF(0.18, 0.1, 0.22, 0.8), 0.05, 0.05);
      p.addRoundedRect(QRectF(0.6, 0.1, 0.22, 0.8), 0.05, 0.05);
      return {p, false};
    }
    case Glyph::Stop: {
      QPainterPath p;
      p.addRoundedRect(QRectF(0.14, 0.14, 0.72, 0.72), 0.08, 0.08);
      return {p, false};
    }
    case Glyph::Plus: {
      QPainterPath p = polyline({{0.5, 0.1}, {0.5, 0.9}});
      // addPath keeps the second bar as a subpath of its own, so no line joins it to the first.
      p.addPath(polyline({{0.1, 0.5}, {0.9, 0.5}}));
      return {p, true};
    }
    case Glyph::Minus:
      return {polyline({{0.1, 0.5}, {0.9, 0.5}}), true};
    case Glyph::Close: {
      QPainterPath p = polyline({{0.18, 0.18}, {0.82, 0.82}});
      p.addPath(polyline({{0.82, 0.18}, {0.18, 0.82}}));
      return {p, true};
    }
    case Glyph::Minimise:
      return {polyline({{0.15, 0.78}, {0.85, 0.78}}), true};
    case Glyph::ArrowUp:
      return {polyline({{0.12, 0.7}, {0.5, 0.3}, {0.88, 0.7}}), true};
    case Glyph::ArrowDown:
      return {polyline({{0.12, 0.3}, {0.5, 0.7}, {0.88, 0.3}}), true};
    case Glyph::ArrowLeft:
      return {polyline({{0.7, 0.12}, {0.3, 0.5}, {0.7, 0.88}}), true};
    case Glyph::ArrowRight:
      return {polyline({{0.3, 0.12}, {0.7, 0.5}, {0.3, 0.88}}), true};
    case Glyph::Folder:
      return {polygon({{0.06, 0.2}, {0.4, 0.2}, {0.5, 0.32}, {0.94, 0.32}, {0.94, 0.84}, {0.06, 0.84}}), false};
    case Glyph::Check:
      return {polyline({{0.12, 0.52}, {0.4, 0.8}, {0.9, 0.22}}), true};
    case Glyph::Key:
      return {polygon({{0.5, 0.06}, {0.94, 0.5}, {0.5, 0.94}, {0.06, 0.5}}), false};
    case Glyph::Gear:
      return {gearPath(), false};
    case Glyph::ToTray: {
      QPainterPath p = polyline({{0.1, 0.56}, {0.1, 0.9}, {0.9, 0.9}, {0.9, 0.56}});
      p.addPath(polyline({{0.5, 0.08}, {0.5, 0.64}}));
      p.addPath(polyline({{0.28, 0.42}, {0.5, 0.64}, {0.72, 0.42}}));
      return {p, true};
    }
  }
  return {{}, false};
}

void paintBody(QPainter& p, const QRectF& box, ButtonStyle style, const FrameLook& look) {
  if (!look.fillTop.isValid()) return;
  QLinearGradient fill(box.topLeft(), box.bottomLeft());
  fill.setColorAt(0, look.fillTop);
  fill.setColorAt(1, look.fillBottom);
  p.setBrush(fill);
  p.setPen(look.rim.isValid() ? QPen(look.rim, 1.0) : Qt::NoPen);
  // A pen 1 pixel wide is centred on the outline. The half-pixel inset makes it cover whole pixels
  // and stay in the frame: a box from 0 to 40 gets its edges at 0.5 and 39.5.
  const QRectF body = box.adjusted(0.5, 0.5, -0.5, -0.5);
  if (style == ButtonStyle::Knob) {
    const qreal d = std::min(body.width(), body.height());
    p.drawEllipse(QRectF(body.center().x() - d / 2, body.center().y() - d / 2, d, d));
    return;
  }
  // A body 19 pixels high gets a radius of 4.75; from 24 pixels up the radius stays at 6.
  const qreal radius = std::min<qreal>(6.0, body.height() / 4);
  p.drawRoundedRect(body, radius, radius);
  if (style == ButtonStyle::Standard) {
    // A faint highlight along the top edge lifts the surface.
    p.setPen(QPen(QColor(255, 255, 255, 18), 1.0));
    // Starts and ends one radius in, to keep off the rounded corners.
    p.drawLine(QPointF(body.left() + radius, body.top() + 1), QPointF(body.right() - radius, body.top() + 1));
  }
}

void paintKnobDot(QPainter& p, const QRectF& box, const FrameLook& look) {
  const qreal d = std::min(box.width(), box.height()) * 0.36;
  p.setPen(Qt::NoPen);
  p.setBrush(look.ink);
  p.drawEllipse(QRectF(box.center().x() - d / 2, box.center().y() - d / 2, d, d));
}

void paintGlyph(QPainter& p, Glyph glyph, const QRectF& where, const QColor& ink) {
  const GlyphShape shape = glyphShape(glyph);
  QTransform toBox;
  // Points are scaled first and then moved, although the calls read the other way round. With
  // `where` at (10, 4) and 20 wide and high, (0.5, 0.5) lands on (20, 14).
  toBox.translate(where.left(), where.top());
  toBox.scale(where.width(), where.height());
  // Mapping the path instead of scaling the painter keeps the pen width below in pixels: 2 for a
  // glyph 16 wide, and no less than 1.5 for small ones.
  const QPainterPath path = toBox.map(shape.path);
  if (shape.stroked) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, std::max<qreal>(1.5, where.width() / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
  }
  p.drawPath(path);
}

void paintContent(QPainter& p, const QRectF& box, const ButtonArtRecipe& recipe, const FrameLook& look) {
  const QRectF inner = box.translated(0, look.sink);
  // The height usually sets the size and the width limits it in narrow frames: 100 x 30 gives
  // min(13.8, 60), rounded to 14, and with a label a gap of 6.3.
  const qreal glyphSide = std::round(std::min(inner.height() * 0.46, inner.width() * 0.6));
  const qreal gap = recipe.glyph != Glyph::None && !recipe.label.isEmpty() ? glyphSide * 0.45 : 0;
  const qreal glyphWidth = recipe.glyph == Glyph::None ? 0 : glyphSide;
  // A label too wide for its frame takes a smaller size, down to 8 px.
  const qreal room = inner.width() - 6 - glyphWidth - gap;
  // A positive labelPixels is the starting size even below 8. Otherwise the height decides: 30
  // gives 12.6, rounded to 13.
  int pixels = recipe.labelPixels > 0 ? recipe.labelPixels
                                      : std::max(8, static_cast<int>(std::round(inner.height() * 0.42)));
  QFont font = theme::LabelFont(pixels);
  // Measures again after each step down. A label still too wide at 8 pixels is drawn anyway and
  // cut by the clip that ButtonStrip sets.
  while (pixels > 8 && !recipe.label.isEmpty() && QFontMetricsF(font).horizontalAdvance(recipe.label) > room)
    font = theme::LabelFont(--pixels);
  const qreal labelWidth = recipe.label.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(recipe.label);
  // Centres glyph, gap and label as one group: widths of 14, 6.3 and 40 in a frame from 0 to 100
  // start at 50 - 30.15 = 19.85.
  qreal x = inner.center().x() - (glyphWidth + gap + labelWidth) / 2;
  if (recipe.glyph != Glyph::None) {
    paintGlyph(p, recipe.glyph, QRectF(x, inner.center().y() - glyphSide / 2, glyphSide, glyphSide), look.ink);
    x += glyphSide + gap;
  }
  if (!recipe.label.isEmpty()) {
    p.setFont(font);
    p.setPen(look.ink);
    // The extra pixel leaves room for rounding, and with left alignment it does not shift the
    // text.
    p.drawText(QRectF(x, inner.top(), labelWidth + 1, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
               recipe.label);
  }
}

}  // namespace

QImage ButtonStrip(const ButtonArtRecipe& recipe) {
  const int w = recipe.frameSize.width();
  const int h = recipe.frameSize.height();
  // A frame without area gives a null image, and no painter is opened on it.
  if (w <= 0 || h <= 0) return {};
  QImage strip(w * kButtonFrameCount, h, QImage::Format_RGB32);
  // The format has no alpha channel, so the background must be filled in first; it shows around
  // rounded corners and wherever a look has no body.
  strip.fill(recipe.background);
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const StyleLooks& looks = looksOf(recipe.style);
  for (int frame = 0; frame < kButtonFrameCount; ++frame) {
    const QRectF box(frame * w, 0, w, h);
    p.save();
    // Keeps wide labels and soft edges out of the neighbouring frames. The restore at the end of
    // the pass drops the clip along with the pen, brush and font.
    p.setClipRect(box);
    paintBody(p, box, recipe.style, looks[frame]);
    // Only a bare knob gets the dot; a glyph or label takes its place.
    if (recipe.style == ButtonStyle::Knob && recipe.glyph == Glyph::None && recipe.label.isEmpty())
      paintKnobDot(p, box, looks[frame]);
    else
      paintContent(p, box, recipe, looks[frame]);
    p.restore();
  }
  return strip;
}

}  // namespace ui
