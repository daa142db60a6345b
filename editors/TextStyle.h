#pragma once
// The typographic values of a text layer as the font dialog shows them: one
// plain value that the dialog's controls, the text editor's loading and the
// dialog's Cancel all read and write.

#include <QString>

#include <cstdint>

#include "layers/Layers.h"

namespace editors {

struct TTextStyle {
  bool Bold = false;
  bool Italic = false;
  bool AlignLeft = true;
  bool AlignCenter = false;
  bool AlignRight = false;
  QString FontName = QStringLiteral("Arial");
  TColor Color = 0x0000FF;  // red
  QString FontSizeText = QStringLiteral("18");
  int32_t LineSpacing = 10;
  int32_t CharSpacing = 0;
  int32_t ScaleX = 100;
  int32_t ScaleY = 100;
  bool Shadow = false;
  int32_t ShadowOffset = 2;
  TColor ShadowColor = 0;  // black
  bool Stroke = false;
  int32_t StrokeWidth = 1;
  bool FillInterior = false;
  TColor FillColor = 0x00FFFF;  // yellow
  bool ArcText = false;
  int32_t ArcRadiusX = 100;
  int32_t ArcRadiusY = 100;
  int32_t ArcStartShown = 0;  // as the dialog shows it
  int32_t ArcEndShown = 359;
  bool operator==(const TTextStyle&) const = default;
};

// The size box's text as a size: its integer value, `fallback` when it is
// empty or not a number.
int32_t FontSizeFromText(const QString& text, int32_t fallback);
// Arc angles are stored as 180 minus the shown value, and shown the same way.
inline int32_t StoredArcAngle(int32_t shown) { return 180 - shown; }
inline int32_t ShownArcAngle(int32_t stored) { return 180 - stored; }
// Whether a typed character may enter the size box: digits only.
bool SizeBoxAccepts(QChar c);

TTextStyle StyleOfLayer(const TMyTEXT_LAYER& s);
// Writes every field of the style into the state block (size 20 when its
// text is not a number).
void WriteStyle(const TTextStyle& style, TMyTEXT_LAYER& s);

// Alignment after a click on one of the three buttons (0 left, 1 centre,
// 2 right) that leaves that button `down`: exactly one of them is set.
void SetAlignment(TTextStyle& style, int button, bool down);

}  // namespace editors
