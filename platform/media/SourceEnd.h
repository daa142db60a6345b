#pragma once
// How reading a source ended, and whether that was before the length the
// source declares: a file cut short (or copied while still being written)
// reads to a clean end of file, and only its length tells it was not whole.

#include <cstdint>
#include <string>

namespace media {

struct SourceEnd {
  int readError = 0;           // the last read's result: 0 or end of file, else why reading stopped
  std::int64_t reached = -1;   // microseconds from the source's start to the end of the last packet read
};

struct DeclaredLength {
  std::int64_t duration = 0;   // microseconds; 0 when unknown
  bool estimated = false;      // only guessed from the bit rate
};

// Empty when the source was read to its end, else what a user must be told:
// how much was converted of how much, and why reading stopped. A length that
// is unknown or only guessed is not held against the source.
std::string EarlyEndText(const SourceEnd& end, const DeclaredLength& length, const std::string& libraryReason);

}  // namespace media
