#include "platform/media/SourceEnd.h"

#include <algorithm>
#include <cstdio>

#include "platform/media/AVFunctions.h"
#include "platform/media/PipelineInput.h"

namespace media {
namespace {

// Containers round their lengths and streams end a little apart: a source
// counts as cut short only when more than this much of it is missing.
std::int64_t allowedShortfall(std::int64_t duration) { return std::max<std::int64_t>(1000000, duration / 50); }

std::string seconds(std::int64_t microseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(std::max<std::int64_t>(0, microseconds)) / 1e6);
  return text;
}

}  // namespace

std::string EarlyEndText(const SourceEnd& end, const DeclaredLength& length, const std::string& libraryReason) {
  if (length.duration <= 0 || length.estimated) return {};
  const std::int64_t reached = std::max<std::int64_t>(0, end.reached);
  if (length.duration - reached <= allowedShortfall(length.duration)) return {};
  std::string reason = PipelineErrorText(end.readError < 0 ? end.readError : AVERROR_EOF);
  if (!libraryReason.empty() && libraryReason != reason) reason += ": " + libraryReason;
  return "The source ended early: only " + seconds(reached) + " of its " + seconds(length.duration) +
         " were converted (" + reason + "). The output holds only that part.";
}

}  // namespace media
