#pragma once
// INI text files read and written like the Windows profile functions: the
// file is read again for every access and nothing is kept in memory; section
// and key names match regardless of case (the first match wins); a value is
// the rest of its line after the first '=', blanks at both ends dropped; a
// write changes or adds one line and keeps every other line, section and
// comment byte for byte, and replaces the file through a temporary file so a
// failed write never leaves it half written.

#include <QString>

namespace os {

// The value, or `fallback` when the file, the section or the key is missing
// or the file cannot be read.
QString ReadIniString(const QString& path, const QString& section, const QString& key, const QString& fallback);

// Sets the key, creating the file, the section and the key as needed. False
// when the file cannot be read or written, or when a read would not find the
// value again: a line break in the value or a name, blanks at either end of
// a name, '=' in a key or '[' at its start, ']' in a section.
bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value);

// Removes what writes to `path` that never finished left behind (the
// temporary "<name>.XXXXXX" beside it, kept where the file system cannot
// hold an unnamed one, told by `IsTemporaryFileTag`); nothing else. For start-up, when no write is under way.
void RemoveInterruptedIniWrites(const QString& path);

}  // namespace os
