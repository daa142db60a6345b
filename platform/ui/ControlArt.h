#pragma once
// Controls made from generated art, shared by the windows.

#include <QColor>
#include <QPoint>
#include <QRect>

#include "platform/ui/ButtonArt.h"

class QWidget;
class TZarvButton;

// A picture button at `at` showing the strip `recipe` draws.
TZarvButton* NewArtButton(QWidget* parent, const ui::ButtonArtRecipe& recipe, QPoint at);

// A bar of one colour that lets the mouse through (gauge tracks and fills).
QWidget* NewColourBar(QWidget* parent, QRect geometry, const QColor& colour);
