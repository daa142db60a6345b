/*
 * Converts decoded frames with swscale into pooled QImages. Convert gets a cached converter and a
 * free bitmap, then scales into it; the caller hands the bitmap back through Recycle, possibly
 * while the screen still shares it. The converter and the pool have no lock, so one thread makes
 * all the calls; only the release of shared copies may happen elsewhere.
 */
#include "platform/media/PlayerPicture.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/media/PipelineHook.h"

namespace media {

SwsContext* PlayerPicture::ConverterFor(const AVFrame& f) {
  const AVPixFmtDescriptor* desc = av::av_pix_fmt_desc_get(AVPixelFormat(f.format));
  // The yuvj formats imply full range even when the frame does not say so.
  const bool fullRange = f.color_range == AVCOL_RANGE_JPEG || (desc && std::strncmp(desc->name, "yuvj", 4) == 0);
  // The libraries' table covers the matrices up to BT.2020; the rest take BT.601.
  const int space = f.colorspace >= AVCOL_SPC_BT709 && f.colorspace <= AVCOL_SPC_BT2020_CL ? f.colorspace : SWS_CS_DEFAULT;
  // A change of size, format, matrix or range in mid-stream builds a new converter.
  if (sws_ && f.width == width_ && f.height == height_ && f.format == format_ && space == space_ &&
      fullRange == fullRange_)
    return sws_.get();
  // Kept local until initialised, so a failure leaves the old converter matching its remembered
  // settings.
  SwsPtr sws(av::sws_alloc_context());
  if (!sws) return nullptr;
  SwsContext* c = sws.get();
  av::av_opt_set_int(c, "srcw", f.width, 0);
  av::av_opt_set_int(c, "srch", f.height, 0);
  av::av_opt_set_int(c, "src_format", f.format, 0);
  av::av_opt_set_int(c, "dstw", f.width, 0);
  av::av_opt_set_int(c, "dsth", f.height, 0);
  av::av_opt_set_int(c, "dst_format", bits_ == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA, 0);
  av::av_opt_set_int(c, "sws_flags", SWS_BILINEAR, 0);
  av::av_opt_set_int(c, "threads", ConversionThreads(), 0);
  if (av::sws_init_context(c, nullptr, nullptr) < 0) return nullptr;
  // Output is full-range RGB; brightness 0 and 1 << 16 (1.0 in 16.16 fixed point) leave the
  // picture unadjusted.
  av::sws_setColorspaceDetails(c, av::sws_getCoefficients(space), fullRange ? 1 : 0,
                               av::sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
  sws_ = std::move(sws);
  width_ = f.width;
  height_ = f.height;
  format_ = f.format;
  space_ = space;
  fullRange_ = fullRange;
  return sws_.get();
}

QImage PlayerPicture::FreeBitmap(int width, int height) {
  const QImage::Format format = bits_ == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32;
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    // A bitmap still shared must be passed over: bits() would copy it before painting.
    if (!it->isDetached() || it->size() != QSize(width, height) || it->format() != format) continue;
    // The last other holder let go on another thread: see its reads before painting.
    std::atomic_thread_fence(std::memory_order_acquire);
    QImage image = std::move(*it);
    kept_.erase(it);
    return image;
  }
  return QImage(width, height, format);
}

void PlayerPicture::Recycle(QImage bitmap) {
  if (bitmap.isNull() || bitmap.format() != (bits_ == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32)) return;
  // Each call replaces at most one mismatched bitmap, so after a size change the pool turns over
  // gradually.
  for (QImage& kept : kept_)
    if (kept.size() != bitmap.size() || kept.format() != bitmap.format()) {
      kept = std::move(bitmap);  // a stale size makes room
      return;
    }
  if (kept_.size() < kKept) kept_.push_back(std::move(bitmap));
}

QImage PlayerPicture::Convert(const AVFrame& f) {
  SwsContext* c = ConverterFor(f);
  if (!c) return {};
  QImage image = FreeBitmap(f.width, f.height);
  if (image.isNull()) return {};
  uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
  // Rows are padded to 4 bytes: at 24 bits, a width of 5 takes 16 bytes, not 15.
  const int stride[4] = {int(image.bytesPerLine()), 0, 0, 0};
  // Fewer rows than asked count as failure, and the half-painted bitmap is dropped.
  if (av::sws_scale(c, f.data, f.linesize, 0, f.height, dst, stride) != f.height) return {};
  return image;
}

}  // namespace media
