#pragma once
// Drawings of the clip-art library. Every motif draws itself into a 100 x 100
// box on a transparent picture; `phase` (0 up to 1) is the point of an
// animation loop and is 0 for still pictures.

#include <QColor>
#include <QPainter>

#include <vector>

namespace clipart {

struct Style {
  QColor Main;
  QColor Accent;
};

using MotifFn = void (*)(QPainter&, const Style&, double phase);

struct Motif {
  const char* Name;
  MotifFn Draw;
};

// The motifs of each category, in the order the library cycles through them.
const std::vector<Motif>& ProtectionMotifs();
const std::vector<Motif>& BusinessMotifs();
const std::vector<Motif>& LoveMotifs();
const std::vector<Motif>& FestivalMotifs();
const std::vector<Motif>& IconMotifs();
const std::vector<Motif>& FeatureMotifs();
const std::vector<Motif>& DigitalMotifs();
const std::vector<Motif>& CuteMotifs();
const std::vector<Motif>& LifeMotifs();
const std::vector<Motif>& AnimatedMotifs();

// Colour pairs the library cycles through.
const std::vector<Style>& Palette();

}  // namespace clipart
