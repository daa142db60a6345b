#pragma once
// Confinement checks shared by the installer, the uninstaller and the
// updater: a path is judged by its text (absolute, no ".", ".." or empty
// parts) and by where its existing folders really are.

#include <QString>

namespace setup {

// An absolute path without ".", ".." or empty parts and without control
// characters; one trailing '/' is allowed.
bool IsCleanAbsolutePath(const QString& path);

// The real path of `path`'s nearest existing folder (links resolved), with
// the rest of `path` appended unchanged; empty when nothing of it exists.
QString ResolveExistingPart(const QString& path);

// True when `path` lies inside `root` (or is `root`) once the existing part
// of each is resolved, so a link inside `root` that points elsewhere does
// not count as inside. Both are clean absolute paths.
bool StaysInsideThroughLinks(const QString& root, const QString& path);

// `path` is `folder` or lies below it (both without trailing '/').
bool IsSameOrBelow(const QString& folder, const QString& path);

// The real path of an existing folder, without trailing '/'; empty when missing.
QString RealFolder(const QString& folder);

}  // namespace setup
