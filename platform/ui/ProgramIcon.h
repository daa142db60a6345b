#pragma once
// The program's icon: its mark (a white play triangle) on a rounded tile of
// the accent colour, drawn for any square size so every size is sharp.

#include <QImage>

namespace ui {

// `side` x `side`, QImage::Format_ARGB32_Premultiplied, transparent around
// the tile; the same side always gives the same pixels.
QImage ProgramIcon(int side);

}  // namespace ui
