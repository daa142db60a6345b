#pragma once
// The tray icon's eleven progress pictures: 0 (nothing done) to 10 (done),
// a ring that fills clockwise in tenths around the program's mark.

#include <QImage>

namespace ui {

inline constexpr int kTrayImageCount = 11;

// 32 x 32, QImage::Format_ARGB32_Premultiplied; `index` is clamped to 0..10.
QImage TrayProgressImage(int index);

}  // namespace ui
