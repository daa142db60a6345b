/*
 * Makes two kinds of child widget for the caller's parent, which owns them once created: a button
 * showing a freshly drawn strip, and a plain coloured bar.
 */
#include "platform/ui/ControlArt.h"

#include <QPalette>
#include <QWidget>

#include "platform/ui/ZarvButton.h"

TZarvButton* NewArtButton(QWidget* parent, const ui::ButtonArtRecipe& recipe, QPoint at) {
  auto* button = new TZarvButton(parent);
  button->SetPicture(ui::ButtonStrip(recipe));
  button->move(at);
  return button;
}

QWidget* NewColourBar(QWidget* parent, QRect geometry, const QColor& colour) {
  auto* bar = new QWidget(parent);
  // A plain child QWidget lets its parent show through; filling makes the Window colour set below
  // visible.
  bar->setAutoFillBackground(true);
  QPalette p = bar->palette();
  p.setColor(QPalette::Window, colour);
  bar->setPalette(p);
  bar->setGeometry(geometry);
  bar->setAttribute(Qt::WA_TransparentForMouseEvents);
  return bar;
}
