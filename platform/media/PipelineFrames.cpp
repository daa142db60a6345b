/*
 * Each picture is a fresh frame over one pooled buffer that holds all its planes, and row loops
 * become slices for a shared thread pool.
 */
#include "platform/media/PipelineFrames.h"

#include <algorithm>

#include "platform/gfx/ParallelFor.h"

namespace media {

namespace {
constexpr int kAlign = 64;
}

// A format or size the library rejects makes size_ negative: the pool is then set up for one byte
// and Get returns null.
FramePool::FramePool(AVPixelFormat format, int width, int height)
    : format_(format),
      width_(width),
      height_(height),
      size_(av::av_image_get_buffer_size(format, width, height, kAlign)),
      pool_(av::av_buffer_pool_init(static_cast<std::size_t>(std::max(size_, 1)), av::av_buffer_alloc)) {}

FramePool::~FramePool() {
  if (pool_) av::av_buffer_pool_uninit(&pool_);
}

FramePtr FramePool::Get() {
  if (!pool_ || size_ <= 0) return nullptr;
  FramePtr frame = MakeFrame();
  if (!frame) return nullptr;
  frame->buf[0] = av::av_buffer_pool_get(pool_);
  if (!frame->buf[0]) return nullptr;
  frame->format = format_;
  frame->width = width_;
  frame->height = height_;
  if (av::av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, format_, width_, height_,
                               kAlign) < 0)
    return nullptr;
  return frame;
}

void ParallelRows(int count, int parts, const std::function<void(int begin, int end)>& rows) {
  if (count <= 0) return;
  // Ten rows in four parts give (10 + 3) / 4 = 3 rows a slice.
  parts = std::clamp(parts, 1, count);
  // The shared pool: no threads are started per picture.
  gfx::ParallelFor(count, (count + parts - 1) / parts, rows);
}

}  // namespace media
