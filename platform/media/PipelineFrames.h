#pragma once
// Per-frame helpers of the hook path: pictures from a reused buffer pool (no
// fresh full-frame allocation per frame), the 32-bit bitmap turned back into
// 4:2:0, and row loops split over cores.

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

// B, G, R, A bytes to 4:2:0 with BT.601 limited-range coefficients (the
// libraries' default), each chroma sample from the mean of its 2x2 block.
// Converts the chroma rows [rowBegin, rowEnd) and the luma rows they cover.
void BgraToYuv420p(const AVFrame& bgra, AVFrame& yuv, int rowBegin, int rowEnd);

}  // namespace media
