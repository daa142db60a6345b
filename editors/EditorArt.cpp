/*
 * Creates the small controls of the editors in the colours and art of the theme, each placed in
 * its parent's coordinates. The parent owns what is returned, as usual in Qt, so callers keep
 * plain pointers. Buttons and knobs are described by a recipe whose frame size is that of the
 * given place.
 */
#include "editors/EditorArt.h"

#include "platform/ui/ControlArt.h"
#include "platform/ui/Theme.h"

namespace editor_art {

QPalette WindowPalette() { return ui::theme::Palette(); }

QFont WindowFont() {
  QFont font = ui::theme::LabelFont(11, false);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const char* text, QPoint at, QColor colour) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  QPalette p = label->palette();
  // Only the enabled groups: a disabled label keeps the palette's dim text.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    p.setColor(group, QPalette::WindowText, colour.isValid() ? colour : ui::theme::kText);
  label->setPalette(p);
  label->move(at);
  label->adjustSize();
  return label;
}

TZarvButton* MakeButton(QWidget* parent, QRect place, const char* label, ui::Glyph glyph, ui::ButtonStyle style) {
  ui::ButtonArtRecipe recipe;
  recipe.frameSize = place.size();
  recipe.label = QString::fromUtf8(label);
  recipe.glyph = glyph;
  recipe.style = style;
  return NewArtButton(parent, recipe, place.topLeft());
}

QCheckBox* MakeCheck(QWidget* parent, QPoint at, const char* text) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->move(at);
  box->adjustSize();
  return box;
}

QSpinBox* MakeSpin(QWidget* parent, QRect place, int low, int high, int value, int step) {
  auto* spin = new QSpinBox(parent);
  // The range comes before the value because QSpinBox limits a value to its current range, at
  // first 0 to 99: a 200 set earlier would become 99.
  spin->setRange(low, high);
  spin->setSingleStep(step);
  spin->setValue(value);
  spin->setGeometry(place);
  return spin;
}

TZarvButton* MakeKnob(QWidget* parent, QRect place, bool onPanel) {
  ui::ButtonArtRecipe recipe;
  recipe.frameSize = place.size();
  recipe.style = ui::ButtonStyle::Knob;
  // The strip is opaque: its corners take the colour the knob sits on.
  recipe.background = onPanel ? ui::theme::kPanel : ui::theme::kWindow;
  return NewArtButton(parent, recipe, place.topLeft());
}

QWidget* MakePanel(QWidget* parent, QRect place) {
  auto* panel = new QWidget(parent);
  // A plain QWidget paints no background of its own, so the panel colour shows only with this.
  panel->setAutoFillBackground(true);
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, ui::theme::kPanel);
  panel->setPalette(p);
  panel->setGeometry(place);
  // Puts the panel beneath the siblings that already exist, so it may be created after the
  // controls it lies behind.
  panel->lower();
  return panel;
}

}  // namespace editor_art
