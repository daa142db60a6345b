#pragma once
// The decoders behind PictureFile::Open, one per file family.

#include <QByteArray>
#include <QString>

#include <memory>

#include "platform/gfx/PictureLoader.h"

namespace gfx {

std::unique_ptr<PictureFile> OpenGifPicture(const QString& path);
std::unique_ptr<PictureFile> OpenJp2Picture(const QString& path);
std::unique_ptr<PictureFile> OpenQtPicture(const QString& path);

bool LooksLikeGif(const QByteArray& head);
bool LooksLikeJp2(const QByteArray& head);

}  // namespace gfx
