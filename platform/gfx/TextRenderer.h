#pragma once
// Lines of text as outlines: character spacing, horizontal and vertical glyph
// scale, an angle, and text laid along a path. Coordinates are the left end
// of a line's baseline.

#include <QPainterPath>
#include <QString>

#include <map>
#include <optional>
#include <vector>

#include "platform/gfx/FixedPoint.h"
#include "platform/gfx/TextEngine.h"

namespace gfx {

class TextRenderer {
 public:
  explicit TextRenderer(TextEngine& engine) : engine_(engine) { fonts_.emplace_back(); }

  // Sets the engine's font. The lines shaped in the last few fonts are kept,
  // so a size that goes back and forth is not shaped again.
  void SetFont(const TextFont& font);

  void SetSpacing(double spacing) { spacing_ = spacing; }
  void SetScale(double sx, double sy) {
    sx_ = sx;
    sy_ = sy;
  }
  // Whole degrees, counterclockwise on the screen.
  void SetAngle(int degrees) { angle_ = degrees; }
  int Angle() const { return angle_; }

  // The text height: the ascent times the vertical scale, 0 for "".
  double TextHeight(const QString& text);
  // Pen advance with spacing and horizontal scale, measured at angle 0.
  double TextWidth(const QString& text);

  // Outline of `text` with its baseline starting at (x, y), turned by the
  // angle about that point.
  QPainterPath LinePath(const QString& text, double x, double y);

  // Outline of `text` along `path`: the characters spread evenly over the
  // whole path, each glyph's top edge on it and turned to its direction.
  QPainterPath PathAlong(const QString& text, const TArrayOfFixedPoint& path);

  // Shaped lines are kept per string and font; drop them when the lines
  // change, or when the engine's font was set other than through SetFont.
  void ForgetShapes();

 private:
  const ShapedLine& Shaped(const QString& text);

  TextEngine& engine_;
  double spacing_ = 0;
  double sx_ = 1;
  double sy_ = 1;
  int angle_ = 0;
  struct FontShapes {
    std::optional<TextFont> Font;  // none: set on the engine directly
    std::map<QString, ShapedLine> Lines;
  };
  static constexpr size_t kFonts = 8;
  std::vector<FontShapes> fonts_;  // the current font first; never empty
};

}  // namespace gfx
