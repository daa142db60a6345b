#pragma once
// The desktop's side of an install besides the entries themselves: the
// program's icon in the user's icon theme, and the menu folder that groups
// the menu entries (a merged menu file and its directory entry), placed as
// the freedesktop icon-theme and menu rules ask.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "setup/SetupEnvironment.h"

namespace setup {

// The icon sizes installed, each a folder of the "hicolor" theme.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// <data home>/icons/hicolor/<size>x<size>/apps/<icon name>.png
QString IconFile(const QString& dataHome, int size);
// <data home>/desktop-directories/<directory file>
QString MenuDirectoryFile(const QString& dataHome);
// <config home>/menus/applications-merged/<menu file>
QString MergedMenuFile(const QString& configHome);

// The id a menu knows an entry by: its path below the applications folder
// with '/' turned into '-'.
QString DesktopFileId(const QString& applications, const QString& entryFile);

// A directory entry: the shown name and the icon (empty: none) of a menu folder.
QByteArray DirectoryEntryText(const QString& name, const QString& icon);
// A menu file to merge into the applications menu: the nested menus of
// `menuPath` (one name per level), the innermost shown by `directoryFile`
// and holding the entries `entryIds`.
QByteArray MergedMenuText(const QStringList& menuPath, const QString& directoryFile, const QStringList& entryIds);

}  // namespace setup
