/*
 * Turns a string into positioned glyph outlines by laying it out as a single line with QTextLayout
 * and reading back its glyph runs. SetFont comes first, since it resolves the font and ascent that
 * Shape and Ascent then use. Shape makes positions relative to the line's start and baseline, then
 * AssignUnits orders the glyphs left to right and groups them into cells.
 */
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <limits>

#include "platform/gfx/FontResolver.h"
#include "platform/gfx/TextEngine.h"

namespace gfx {

namespace {

class QtTextEngine final : public TextEngine {
 public:
  void SetFont(const TextFont& font) override {
    font_ = ResolveFont(font.Face, font.PixelSize, font.Bold, font.Italic);
    ascent_ = QRawFont::fromFont(font_).ascent();
  }

  double Ascent() const override { return ascent_; }

  ShapedLine Shape(const QString& text) override {
    ShapedLine shaped;
    if (text.isEmpty()) return shaped;
    QTextLayout layout(text, font_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
      layout.endLayout();
      return shaped;
    }
    // Setting the width lays the line out, so it comes before endLayout and before the advance,
    // ascent or runs are read.
    line.setLineWidth(std::numeric_limits<float>::max() / 4);
    layout.endLayout();
    shaped.Advance = line.horizontalAdvance();
    const double baseline = line.ascent();
    for (const QGlyphRun& run : layout.glyphRuns()) {
      const QRawFont raw = run.rawFont();
      const QList<quint32> indexes = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
      for (qsizetype i = 0; i < indexes.size(); ++i) {
        ShapedGlyph g;
        g.Outline = raw.pathForGlyph(indexes[i]);
        g.X = positions[i].x() - line.x();
        // Layout positions measure y from the top of the line; subtracting the ascent puts the
        // baseline at 0.
        g.Y = positions[i].y() - baseline;
        g.Advance = advances[i].x();
        shaped.Glyphs.push_back(std::move(g));
      }
    }
    AssignUnits(shaped);
    return shaped;
  }

 private:
  // Marks (no advance of their own) stay in the cell of the glyph before them,
  // so character spacing never pulls an accent off its letter.
  static void AssignUnits(ShapedLine& shaped) {
    // Stable, so glyphs with equal X keep their shaping order.
    std::stable_sort(shaped.Glyphs.begin(), shaped.Glyphs.end(),
                     [](const ShapedGlyph& a, const ShapedGlyph& b) { return a.X < b.X; });
    // Starting at -1 gives a line without glyphs 0 units and lets a leading mark open cell 0.
    // Advances 10, 0, 8 give units 0, 0, 1 and Units 2.
    int unit = -1;
    for (ShapedGlyph& g : shaped.Glyphs) {
      if (unit < 0 || g.Advance > 0) ++unit;
      g.Unit = unit;
    }
    shaped.Units = unit + 1;
  }

  QFont font_;
  double ascent_ = 0;
};

}  // namespace

std::unique_ptr<TextEngine> MakeQtTextEngine() { return std::make_unique<QtTextEngine>(); }

}  // namespace gfx
