#pragma once
// Thick antialiased polylines with joins, end styles, an arrow head at the
// end, and stippled drawing with a pattern of colours.

#include <QImage>
#include <QPainterPath>

#include <vector>

#include "platform/gfx/Color32.h"
#include "platform/gfx/FixedPoint.h"

namespace gfx {

// Joins are mitered (bevelled where the miter would reach too far). Closed
// joins the last point to the first and leaves out the arrow head.
enum class TEndStyle { Butt, Closed };
// FourPoint: tip, two barbs and a notch between them.
enum class TArrowStyle { None, FourPoint };

struct TArrowHead {
  TArrowStyle Style = TArrowStyle::None;
  double Size = 0;  // length from tip to barbs, in pixels
  TColor32 FillColor = 0;
  double PenWidth = 1.0;
  TColor32 PenColor = 0;
};

class TLine32 {
 public:
  void SetPoints(TArrayOfFixedPoint points) { points_ = std::move(points); }

  // Strokes the line `width` pixels wide in `color`, blended by its alpha,
  // then the end arrow head. Fewer than two points draw nothing.
  void Draw(QImage& target, double width, TColor32 color) const;
  // Strokes the line with `pattern` repeated along it, each colour for
  // `step` pixels of its length.
  void DrawStippled(QImage& target, double width, const std::vector<TColor32>& pattern, double step = 1.0) const;

  // The arrow head's outline at the line's end (tip first), empty when the
  // line has none: no style, closed, or no two distinct points.
  TArrayOfFixedPoint ArrowHeadPoints() const;
  // The stroked centre line: shortened to the arrow's notch when there is one.
  QPainterPath CentrePath() const;
  // The area the line covers at `width`, dashed when `dashes` (lengths in
  // pen widths, on and off in turn) are given.
  QPainterPath Outline(double width, const QVector<qreal>& dashes = {}, qreal dashOffset = 0) const;

  TEndStyle EndStyle = TEndStyle::Butt;
  TArrowHead ArrowEnd;

 private:
  bool arrowAxis(double& tipX, double& tipY, double& dx, double& dy, double& length) const;
  TArrayOfFixedPoint points_;
};

}  // namespace gfx
