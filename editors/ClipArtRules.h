#pragma once
// The clip-art browser's rules as plain functions: which files it shows, the
// geometry of its thumbnail strip, the names of user pictures and the blend
// of the selection frame.

#include <QRect>
#include <QString>
#include <QStringList>

#include "platform/gfx/FastBMP.h"

namespace clipart {

// The eleven categories, in the order of their buttons; "User" is last.
struct CategoryButton {
  const char* Label;
  QRect Place;
  const char* Folder;  // under "Example/"
};
const CategoryButton (&CategoryButtons())[11];

// The picture open dialog's filter: description|patterns|description|...
const QString& PictureFilterText();
// The same groups in the form QFileDialog takes ("Desc (*.a *.b);;...").
QString PictureFilterForDialog();
// A file is shown when its extension, dot included, lower-cased and followed
// by ';', occurs in `filter`; a name without extension is accepted.
bool ExtensionAccepted(const QString& filter, const QString& fileName);

constexpr int kCellPitch = 73;
constexpr int kCellSize = 66;
constexpr int kCellTop = 4;
constexpr int kStripHeight = 87;
constexpr int kViewWidth = 656;

// Width of the strip bitmap for `entries` thumbnails.
inline int StripWidth(int entries) { return entries * kCellPitch + 18; }
// Width of the painted strip: never narrower than the view with under 8 entries.
inline int PaintedWidth(int entries) { return entries < 8 ? kViewWidth : StripWidth(entries); }
inline int CellLeft(int index) { return 9 + kCellPitch * index; }
// The entry under strip x, or -1 when x lies right of the last cell.
int EntryAt(int x, int entries);

// Where a width x height picture lands inside a 66 x 66 cell, shape kept.
QRect FitThumbnail(int width, int height);

// The names in `folder` (files only, hidden ones too), sorted by case-
// insensitive ordinal comparison, so that every listing has the same order.
QStringList ListFolderFiles(const QString& folder);

// The path a new user picture is copied to: `listed` + 1 as a number (two
// digits at least) plus `extension` (with its dot), counting up past names
// that exist in `folder` (which ends with '/').
QString NextUserPicturePath(const QString& folder, int listed, const QString& extension);

// Draws `picture` through `mask` onto `target` at (x, y); `opacity` in
// percent. The mask takes the picture's size first when it differs.
void BlendSelectionFrame(const gfx::TFastBMP& picture, gfx::TFastBMP& mask, gfx::TFastBMP& target, int x, int y,
                         int opacity);

}  // namespace clipart
