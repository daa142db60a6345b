#pragma once

#include <QString>

inline constexpr int kDisplayPathLimit = 45;

// The display form of a path: while it is longer than `limit`, inner folders
// are folded into one ".." from the innermost outwards; a path that still
// does not fit is cut to `limit` characters followed by "..".
QString ShortenDisplayPath(const QString& Path, int limit = kDisplayPathLimit);
