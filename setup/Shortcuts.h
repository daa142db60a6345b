#pragma once
// Shortcuts as freedesktop desktop entries: a program entry starts its
// target with the target's folder as working folder; a link entry opens an
// address.

#include <QByteArray>
#include <QString>

namespace setup {

// The text of an entry that starts `program` (absolute) in its own folder.
QByteArray ProgramEntryText(const QString& name, const QString& program);
// The text of an entry that opens `url`.
QByteArray LinkEntryText(const QString& name, const QString& url);

// A desktop-entry string value: '\' doubled, line breaks and tabs escaped.
QString EscapeEntryValue(const QString& value);
// One argument of an Exec line, quoted as the desktop-entry rules ask.
QString QuoteExecArgument(const QString& argument);

}  // namespace setup
