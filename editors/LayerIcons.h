#pragma once
// The layer list's icons (25 x 25) and the "Freeze others" switch pictures,
// drawn by the program itself.

#include <QImage>

#include "layers/LayerKinds.h"

namespace layer_icons {

// The kinds' icons stand at the kinds' numbers.
inline constexpr int kText = KindNumber(TLayerKind::Text);
inline constexpr int kPicture = KindNumber(TLayerKind::Picture);
inline constexpr int kShape = KindNumber(TLayerKind::Shape);
inline constexpr int kEyeOpen = 3;
inline constexpr int kEyeClosed = 4;

// Icon 0..4 of the layer image list.
const QImage& Icon(int number);
// A four-frame 22 x 22 picture-button strip of the padlock, open or closed.
QImage LockStrip(bool closed);

}  // namespace layer_icons
