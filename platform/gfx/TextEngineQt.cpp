#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gfx/FontResolver.h"
#include "platform/gfx/RecentFirst.h"
#include "platform/gfx/TextEngine.h"

namespace gfx {

namespace {

class QtTextEngine final : public TextEngine {
 public:
  void SetFont(const TextFont& font) override {
    if (BringToFront(faces_, [&](const Face& f) { return f.Key == font; })) return;
    Face face;
    face.Key = font;
    face.Font = FontOfFamily(FamilyOf(font.Face), font.PixelSize, font.Bold, font.Italic);
    face.Ascent = QRawFont::fromFont(face.Font).ascent();
    PushFront(faces_, std::move(face), kFaces);
  }

  double Ascent() const override { return faces_.empty() ? 0.0 : faces_.front().Ascent; }

  ShapedLine Shape(const QString& text) override {
    ShapedLine shaped;
    if (text.isEmpty() || faces_.empty()) return shaped;
    Face& face = faces_.front();
    QTextLayout layout(text, face.Font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
      layout.endLayout();
      return shaped;
    }
    line.setLineWidth(std::numeric_limits<float>::max() / 4);
    layout.endLayout();
    shaped.Advance = line.horizontalAdvance();
    const double baseline = line.ascent();
    for (const QGlyphRun& run : layout.glyphRuns()) {
      const QRawFont raw = run.rawFont();
      Outlines& outlines = face.OutlinesOf(raw);
      const QList<quint32> indexes = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
      for (qsizetype i = 0; i < indexes.size(); ++i) {
        ShapedGlyph g;
        auto cached = outlines.find(indexes[i]);
        if (cached == outlines.end()) cached = outlines.emplace(indexes[i], raw.pathForGlyph(indexes[i])).first;
        g.Outline = cached->second;
        g.X = positions[i].x() - line.x();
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

  // Faces kept ready: a size keyframed back and forth returns to one of them.
  static constexpr size_t kFaces = 8;
  // Fonts a face's lines fall back to, beyond which their outlines are not kept.
  static constexpr size_t kRawFonts = 8;

  // Glyph outlines of one font at one size, by glyph index: the same glyph
  // always loads the same outline.
  using Outlines = std::unordered_map<quint32, QPainterPath>;

  struct Face {
    TextFont Key;
    QFont Font;
    double Ascent = 0;
    std::vector<std::pair<QRawFont, Outlines>> Raw;  // the face itself and its fallbacks

    Outlines& OutlinesOf(const QRawFont& raw) {
      for (auto& [font, outlines] : Raw)
        if (font == raw) return outlines;
      if (Raw.size() >= kRawFonts) Raw.pop_back();
      Raw.emplace_back(raw, Outlines{});
      return Raw.back().second;
    }
  };

  // Resolving a face asks fontconfig, which costs far more than a layout.
  const QString& FamilyOf(const QString& face) {
    auto it = families_.find(face);
    if (it == families_.end()) it = families_.emplace(face, ResolveFontFamily(face)).first;
    return it->second;
  }

  std::vector<Face> faces_;  // the current one first, then the most recently used
  std::map<QString, QString> families_;
};

}  // namespace

std::unique_ptr<TextEngine> MakeQtTextEngine() { return std::make_unique<QtTextEngine>(); }

}  // namespace gfx
