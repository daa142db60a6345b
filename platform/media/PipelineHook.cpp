#include "platform/media/PipelineHook.h"

#include <algorithm>
#include <thread>

namespace media {

int ConversionThreads() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores / 2, 1, 8);
}

PipelineHook::PipelineHook(int width, int height, int bitsPerPixel, AVRational timeBase, std::int64_t origin,
                           Hook hook)
    : width_(width),
      height_(height),
      format_(bitsPerPixel == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA),
      imageFormat_(bitsPerPixel == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32),
      timeBase_(timeBase),
      origin_(origin),
      hook_(std::move(hook)),
      bitmaps_(std::make_unique<FramePool>(format_, width, height)) {}

PipelineHook::~PipelineHook() = default;

void PipelineHook::ConvertTo420() {
  if (format_ == AV_PIX_FMT_BGRA) pictures_ = std::make_unique<FramePool>(AV_PIX_FMT_YUV420P, width_, height_);
}

AVPixelFormat PipelineHook::OutputFormat() const { return pictures_ ? AV_PIX_FMT_YUV420P : format_; }

FramePtr PipelineHook::to420(const AVFrame& bitmap, std::string& error) {
  FramePtr picture = pictures_->Get();
  if (!picture) {
    error = "out of memory for a picture";
    return nullptr;
  }
  ParallelRows((height_ + 1) / 2, ConversionThreads(),
               [&](int begin, int end) { BgraToYuv420p(bitmap, *picture, begin, end); });
  av::av_frame_copy_props(picture.get(), &bitmap);
  picture->sample_aspect_ratio = bitmap.sample_aspect_ratio;
  picture->color_range = AVCOL_RANGE_MPEG;  // what BgraToYuv420p writes, whatever the source's range
  return picture;
}

std::int64_t PipelineHook::FrameTime(std::int64_t pts) const {
  return av::av_rescale_q(pts - origin_, timeBase_, {1, 1000000});
}

SwsContext* PipelineHook::converterFor(const AVFrame& decoded, std::string& error) {
  if (converter_ && decoded.width == fromWidth_ && decoded.height == fromHeight_ && decoded.format == fromFormat_)
    return converter_.get();
  // A picture whose size changes mid-stream is scaled back to the source
  // size, so every bitmap the hook sees has the same geometry.
  SwsPtr converter(av::sws_alloc_context());
  if (!converter) {
    error = "out of memory";
    return nullptr;
  }
  SwsContext* c = converter.get();
  av::av_opt_set_int(c, "srcw", decoded.width, 0);
  av::av_opt_set_int(c, "srch", decoded.height, 0);
  av::av_opt_set_int(c, "src_format", decoded.format, 0);
  av::av_opt_set_int(c, "dstw", width_, 0);
  av::av_opt_set_int(c, "dsth", height_, 0);
  av::av_opt_set_int(c, "dst_format", format_, 0);
  av::av_opt_set_int(c, "sws_flags", SWS_BILINEAR, 0);
  av::av_opt_set_int(c, "threads", ConversionThreads(), 0);
  if (av::sws_init_context(c, nullptr, nullptr) < 0) {
    error = "cannot convert the decoded picture for the frame hook";
    return nullptr;
  }
  converter_ = std::move(converter);
  fromWidth_ = decoded.width;
  fromHeight_ = decoded.height;
  fromFormat_ = decoded.format;
  return converter_.get();
}

namespace {

void copyBack(const QImage& painted, QImage::Format format, AVFrame& bitmap) {
  const QImage image = painted.convertToFormat(format).scaled(bitmap.width, bitmap.height, Qt::IgnoreAspectRatio,
                                                              Qt::FastTransformation);
  const int rowBytes = bitmap.width * (format == QImage::Format_RGB32 ? 4 : 3);
  for (int y = 0; y < bitmap.height; ++y)
    std::copy_n(image.constScanLine(y), rowBytes, bitmap.data[0] + std::ptrdiff_t(y) * bitmap.linesize[0]);
}

}  // namespace

FramePtr PipelineHook::Process(const AVFrame& decoded, std::string& error) {
  SwsContext* converter = converterFor(decoded, error);
  if (!converter) return nullptr;
  FramePtr bitmap = bitmaps_->Get();
  if (!bitmap) {
    error = "out of memory for the frame bitmap";
    return nullptr;
  }
  if (av::sws_scale_frame(converter, bitmap.get(), &decoded) < 0) {
    error = "cannot convert the decoded picture for the frame hook";
    return nullptr;
  }
  av::av_frame_copy_props(bitmap.get(), &decoded);
  // The bitmap is full-range RGB now; a full-range source's tag must not
  // follow it into the output.
  bitmap->color_range = AVCOL_RANGE_UNSPECIFIED;
  bitmap->sample_aspect_ratio = decoded.sample_aspect_ratio;
  if (hook_) {
    QImage image(bitmap->data[0], width_, height_, bitmap->linesize[0], imageFormat_);
    hook_(image, FrameTime(decoded.pts));
    // A hook that replaced the image rather than painting on it still has
    // its picture encoded.
    if (image.constBits() != bitmap->data[0]) copyBack(image, imageFormat_, *bitmap);
  }
  return pictures_ ? to420(*bitmap, error) : std::move(bitmap);
}

}  // namespace media
