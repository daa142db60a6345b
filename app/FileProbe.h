#pragma once
// Probing one file for the list: it must open, give a first picture and last
// longer than one frame; the facts of the entry and its thumbnail (the second
// picture) are then read.

#include <QImage>
#include <QString>

#include <optional>

#include "compose/ListItem.h"

namespace media {
class TFFDecoder;
}

inline constexpr int kThumbnailWidth = 78;
inline constexpr int kThumbnailHeight = 58;

// The entry for `name`, or nothing when the file is refused. The decoder's
// file is closed again either way.
std::optional<TList_item> ProbeVideoFile(media::TFFDecoder& decoder, const QString& name);

// The picture scaled down to fit 78 x 58 with its aspect kept (never
// enlarged), centred on black; 24 bits per pixel.
QImage MakeThumbnail(const QImage& picture);
