#pragma once

#include <QString>

namespace media {

// Opens the FFmpeg library set from `folder` (once per process; later calls
// return the first result) and binds every function of AVFunctions.h.
// With `withSDL` also opens SDL from the same folder. False when a library or
// a function is missing or a major version differs from the headers'.
bool LoadAVLib(const QString& folder, bool withSDL = false);
bool AVLibLoaded();

// Opens SDL (`fileName` inside `folder`; the Linux soname when the name is
// the Windows one) and binds the SDL functions.
bool LoadSDL(const QString& folder, const QString& fileName);
bool SDLLoaded();

// Why the last load failed, for logs and tests.
QString LastLoadError();

// The file names looked for in the Data folder.
inline constexpr const char* kSDLLibraryName = "libSDL2-2.0.so.0";

}  // namespace media
