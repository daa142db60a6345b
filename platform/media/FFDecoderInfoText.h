#pragma once
// The decoder's file-information text, from the libraries' facts only.

#include <QString>

#include <cstdint>

struct AVFormatContext;

namespace media {

// "N Byte" up to 1024 bytes, else two decimals and " KB" (up to 1 MiB),
// " MB" (up to 1 GiB) or " GB".
QString FormatFileSize(int64_t bytes);
// "hh:mm:ss.mmm" (hours not wrapped), rounded to the millisecond; "N/A" below 0.
QString FormatDuration(int64_t microseconds);
// The text of an opened file, lines ended by CR LF.
QString BuildFileInfoText(const AVFormatContext* format, const QString& fileName, int64_t fileSize);

}  // namespace media
