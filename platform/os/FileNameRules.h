#pragma once
// Name rules that the main program and the setup programs must apply alike:
// a path text with a control character is never passed to the system (a NUL
// would cut it short there), and an update's file names are judged by one
// rule, so a download the main program accepts is one the updater places.

#include <QString>
#include <QStringView>

#include <optional>

namespace os {

// A C0 or C1 control character or DEL anywhere in `text`.
bool HasControlCharacter(QStringView text);

// One folder or file name: not empty, ".", or "..", and without '/', '\',
// ':' (a leading one makes Qt read a resource path) or a control character.
bool IsSafeFileName(QStringView name);

// The name a downloaded update file replaces: `downloadName` without its
// last character. None when either name is not a safe file name, or the
// target would be the hand-off list "Update.dat" itself.
std::optional<QString> UpdateTargetName(const QString& downloadName);

// Six letters and digits as Qt's temporary files put them in place of
// "XXXXXX": mixed, so a word a user gave a file of their own ("backup",
// "old123", "BACKUP") is not taken for one. (A rare all-lower-case draw of
// Qt's goes unrecognised and stays.)
bool IsTemporaryFileTag(QStringView tag);

}  // namespace os
