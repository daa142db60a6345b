#pragma once
// Glyph source behind the text renderer: a face at a pixel size, its ascent,
// and the outlines of a shaped line. The Qt engine reads real fonts; tests
// plug in engines with fixed metrics.

#include <QPainterPath>
#include <QString>

#include <memory>
#include <vector>

namespace gfx {

struct TextFont {
  QString Face;
  int PixelSize = 0;
  bool Bold = false;
  bool Italic = false;
  bool operator==(const TextFont&) const = default;
};

// One glyph of a shaped line at scale 1: its outline with the pen at the
// origin and the baseline at y = 0, and where the pen stands for it.
struct ShapedGlyph {
  QPainterPath Outline;
  double X = 0;
  double Y = 0;
  double Advance = 0;
  int Unit = 0;  // index of the character cell it belongs to, in visual order
};

struct ShapedLine {
  std::vector<ShapedGlyph> Glyphs;
  double Advance = 0;  // pen advance of the whole line
  int Units = 0;       // character cells; spacing goes between them
};

class TextEngine {
 public:
  virtual ~TextEngine() = default;
  virtual void SetFont(const TextFont& font) = 0;
  virtual double Ascent() const = 0;
  virtual ShapedLine Shape(const QString& line) = 0;
};

// Real fonts through Qt (fontconfig resolution, shaping, glyph outlines).
// Usable on any thread; one engine serves one thread at a time.
std::unique_ptr<TextEngine> MakeQtTextEngine();

}  // namespace gfx
