#pragma once
// The start-up picture: the product name on the theme's background.

#include <QImage>
#include <QSize>
#include <QString>

namespace ui {

// Opaque, QImage::Format_RGB32; the same size and title give the same pixels.
QImage SplashPicture(QSize size, const QString& title);

}  // namespace ui
