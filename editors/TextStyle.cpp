/*
 * Carries text styling between a layer's state block and the plain value a dialog edits.
 * StyleOfLayer reads a layer out and WriteStyle puts the values back. The size passes through as
 * text and the two arc angles in mirrored form, so writing back an unedited style restores the
 * same values. Small helpers parse the size, filter typed characters and set the alignment flags.
 */
#include "editors/TextStyle.h"

namespace editors {

int32_t FontSizeFromText(const QString& text, int32_t fallback) {
  bool ok = false;
  const int value = text.toInt(&ok);
  // Empty text, letters and numbers too large for an int give the fallback, but "0" parses and
  // comes back as 0.
  return ok ? value : fallback;
}

bool SizeBoxAccepts(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

TTextStyle StyleOfLayer(const TMyTEXT_LAYER& s) {
  TTextStyle t;
  t.Bold = s.Bold;
  t.Italic = s.Italic;
  t.AlignLeft = s.AlignLeft;
  t.AlignCenter = s.AlignCenter;
  t.AlignRight = s.AlignRight;
  t.FontName = s.FontName;
  t.Color = s.Color;
  t.FontSizeText = QString::number(s.FontSize);
  t.LineSpacing = s.LineSpacing;
  t.CharSpacing = s.CharSpacing;
  t.ScaleX = s.ScaleX;
  t.ScaleY = s.ScaleY;
  t.Shadow = s.Shadow;
  t.ShadowOffset = s.ShadowOffset;
  t.ShadowColor = s.ShadowColor;
  t.Stroke = s.Stroke;
  t.StrokeWidth = s.StrokeWidth;
  t.FillInterior = s.FillInterior;
  t.FillColor = s.FillColor;
  t.ArcText = s.ArcText;
  t.ArcRadiusX = s.ArcRadiusX;
  t.ArcRadiusY = s.ArcRadiusY;
  t.ArcStartShown = ShownArcAngle(s.ArcStartAngle);
  t.ArcEndShown = ShownArcAngle(s.ArcEndAngle);
  return t;
}

void WriteStyle(const TTextStyle& t, TMyTEXT_LAYER& s) {
  s.Bold = t.Bold;
  s.Italic = t.Italic;
  s.FontName = t.FontName;
  s.FontSize = FontSizeFromText(t.FontSizeText, 20);
  s.Color = t.Color;
  s.LineSpacing = t.LineSpacing;
  s.CharSpacing = t.CharSpacing;
  s.AlignLeft = t.AlignLeft;
  s.AlignCenter = t.AlignCenter;
  s.AlignRight = t.AlignRight;
  s.ScaleX = t.ScaleX;
  s.ScaleY = t.ScaleY;
  s.Shadow = t.Shadow;
  s.ShadowOffset = t.ShadowOffset;
  s.ShadowColor = t.ShadowColor;
  s.StrokeWidth = t.StrokeWidth;
  s.FillInterior = t.FillInterior;
  s.FillColor = t.FillColor;
  s.Stroke = t.Stroke;
  s.ArcText = t.ArcText;
  s.ArcRadiusX = t.ArcRadiusX;
  s.ArcRadiusY = t.ArcRadiusY;
  // Subtracting from 180 is its own inverse: a shown 359 is stored as -179, which StyleOfLayer
  // shows as 359 again.
  s.ArcStartAngle = StoredArcAngle(t.ArcStartShown);
  s.ArcEndAngle = StoredArcAngle(t.ArcEndShown);
}

void SetAlignment(TTextStyle& style, int button, bool down) {
  style.AlignLeft = button == 0 ? down : !down;
  style.AlignCenter = button == 1 ? down : !down;
  style.AlignRight = button == 2 ? down : !down;
}

}  // namespace editors
