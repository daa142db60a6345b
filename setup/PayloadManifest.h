#pragma once
// Which files of a build make up the payload, and in what order: the rows of
// kPayloadRows are walked in turn; a folder row takes every file directly in
// that folder, in natural order ("9.gif" before "010.gif"). Links are
// followed, so Data's links to the system libraries give the real files.

#include <QString>
#include <QStringList>

#include <vector>

#include "setup/PayloadArchive.h"

namespace setup {

enum class PayloadRowKind { File, FolderFiles };

struct PayloadRow {
  PayloadRowKind kind;
  const char* path;  // relative to the build folder and to the install folder
  bool required;
};

const std::vector<PayloadRow>& PayloadRows();

// "a" < "B" < "c", and runs of digits compare by their value.
bool NaturalLess(const QString& a, const QString& b);

// The payload files found under `buildFolder`, in payload order. A required
// row that finds nothing is named in `missing`.
std::vector<PayloadSource> CollectPayload(const QString& buildFolder, QStringList* missing);

}  // namespace setup
