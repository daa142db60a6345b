#include "platform/media/PipelineFrames.h"

#include <algorithm>

#include "platform/gfx/ParallelFor.h"

namespace media {

namespace {
constexpr int kAlign = 64;
}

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
  parts = std::clamp(parts, 1, count);
  // The shared pool: no threads are started per picture.
  gfx::ParallelFor(count, (count + parts - 1) / parts, rows);
}

namespace {

inline std::uint8_t lumaOf(int b, int g, int r) { return std::uint8_t(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16); }

}  // namespace

void BgraToYuv420p(const AVFrame& bgra, AVFrame& yuv, int rowBegin, int rowEnd) {
  const int width = bgra.width;
  const int height = bgra.height;
  const int chromaWidth = (width + 1) / 2;
  for (int cy = rowBegin; cy < rowEnd; ++cy) {
    const int y0 = 2 * cy;
    const int y1 = std::min(y0 + 1, height - 1);  // an odd last row pairs with itself
    const std::uint8_t* top = bgra.data[0] + std::ptrdiff_t(y0) * bgra.linesize[0];
    const std::uint8_t* bottom = bgra.data[0] + std::ptrdiff_t(y1) * bgra.linesize[0];
    std::uint8_t* lumaTop = yuv.data[0] + std::ptrdiff_t(y0) * yuv.linesize[0];
    std::uint8_t* lumaBottom = yuv.data[0] + std::ptrdiff_t(y1) * yuv.linesize[0];
    for (int x = 0; x < width; ++x) {
      lumaTop[x] = lumaOf(top[4 * x], top[4 * x + 1], top[4 * x + 2]);
      lumaBottom[x] = lumaOf(bottom[4 * x], bottom[4 * x + 1], bottom[4 * x + 2]);
    }
    std::uint8_t* u = yuv.data[1] + std::ptrdiff_t(cy) * yuv.linesize[1];
    std::uint8_t* v = yuv.data[2] + std::ptrdiff_t(cy) * yuv.linesize[2];
    for (int cx = 0; cx < chromaWidth; ++cx) {
      const int x0 = 4 * (2 * cx);
      const int x1 = 4 * std::min(2 * cx + 1, width - 1);
      const int b = top[x0] + top[x1] + bottom[x0] + bottom[x1];
      const int g = top[x0 + 1] + top[x1 + 1] + bottom[x0 + 1] + bottom[x1 + 1];
      const int r = top[x0 + 2] + top[x1 + 2] + bottom[x0 + 2] + bottom[x1 + 2];
      // Sums of four samples: the shift by 10 is the mean's 2 plus the 8 of the coefficients.
      u[cx] = std::uint8_t(((-38 * r - 74 * g + 112 * b + 512) >> 10) + 128);
      v[cx] = std::uint8_t(((112 * r - 94 * g - 18 * b + 512) >> 10) + 128);
    }
  }
}

}  // namespace media
