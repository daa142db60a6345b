#pragma once
// The layer list's icons (25 x 25) and the "Freeze others" switch pictures,
// drawn by the program itself.

#include <QImage>

namespace layer_icons {

inline constexpr int kText = 0;
inline constexpr int kPicture = 1;
inline constexpr int kShape = 2;
inline constexpr int kEyeOpen = 3;
inline constexpr int kEyeClosed = 4;

// Icon 0..4 of the layer image list.
const QImage& Icon(int number);
// A four-frame 22 x 22 picture-button strip of the padlock, open or closed.
QImage LockStrip(bool closed);

}  // namespace layer_icons
