#pragma once
// Shortcuts as freedesktop desktop entries: a program entry starts its
// target with the target's folder as working folder; an address entry opens
// an address in the user's browser. Both are application entries, the only
// kind a desktop's menu lists.

#include <QByteArray>
#include <QString>

namespace setup {

// What a menu shows of an entry besides its name, and where it files it.
struct EntryLooks {
  QString icon;        // an icon-theme name; empty: none
  QString categories;  // menu categories, each ended by ';'; empty: none
};

// The text of an entry that starts `program` (absolute) in its own folder.
QByteArray ProgramEntryText(const QString& name, const QString& program, const EntryLooks& looks = {});
// The text of an entry that opens `url` through the desktop's opener.
QByteArray AddressEntryText(const QString& name, const QString& url, const EntryLooks& looks = {});

// A desktop-entry string value: '\' doubled, line breaks and tabs escaped.
QString EscapeEntryValue(const QString& value);
// One argument of an Exec line, quoted as the desktop-entry rules ask.
QString QuoteExecArgument(const QString& argument);

}  // namespace setup
