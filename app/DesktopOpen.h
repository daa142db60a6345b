#pragma once
// Web pages, folders and files opened through the desktop. When the desktop
// cannot open one, a box tells the user which address or path it was, so it
// can be opened by hand.

#include <QString>

class QWidget;

// An http(s) or mailto address.
bool OpenAddressOrTell(QWidget* owner, const QString& address);
bool OpenFolderOrTell(QWidget* owner, const QString& folder);
// The file selected in the file manager.
bool ShowFileOrTell(QWidget* owner, const QString& file);
