#pragma once
// Per-frame helpers of the hook path: pictures from a reused buffer pool (no
// fresh full-frame allocation per frame) and row loops split over cores.

#include <cstdint>
#include <functional>

#include "platform/media/AVOwners.h"

namespace media {

// Hands out frames of one format and size whose buffers return to the pool
// when the last reference goes, even after the pool object itself is gone.
class FramePool {
 public:
  FramePool(AVPixelFormat format, int width, int height);
  ~FramePool();
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;

  FramePtr Get();

 private:
  AVPixelFormat format_;
  int width_;
  int height_;
  int size_;
  AVBufferPool* pool_;
};

// Runs `rows(begin, end)` over [0, count) in up to `parts` slices at once.
void ParallelRows(int count, int parts, const std::function<void(int begin, int end)>& rows);

}  // namespace media
