#pragma once
// The decoders behind PictureFile::Open, one per file family.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

#include "platform/gfx/PictureLoader.h"

namespace gfx {

std::unique_ptr<PictureFile> OpenGifPicture(const QString& path);
std::unique_ptr<PictureFile> OpenJp2Picture(const QString& path);
std::unique_ptr<PictureFile> OpenQtPicture(const QString& path);

// One row of straight-alpha ARGB32 pixels split as SplitAlpha does.
void SplitAlphaRow(const uint32_t* argb, int width, uint8_t* picture, uint8_t* mask);

bool LooksLikeGif(const QByteArray& head);
bool LooksLikeJp2(const QByteArray& head);

}  // namespace gfx
