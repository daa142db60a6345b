#include "platform/media/PipelineHook.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/gfx/ParallelFor.h"
#include "platform/media/HookChanges.h"
#include "platform/media/Yuv420Bitmap.h"

namespace media {

int ConversionThreads() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores / 2, 1, 8);
}

namespace {

// Rows converted back per call: a multiple of every chroma block height.
constexpr int kStripRows = 16;
// Bytes a task of the shared pool copies or compares at least: below that,
// waking a thread costs more than the work.
constexpr int kTaskBytes = 256 * 1024;
// Spans of fewer pixels than this many whole rows are converted on one
// thread: waking the converter's threads would cost more than it saves.
constexpr int kNarrowRegionRows = 96;
// A region of at most this many bitmap bytes (a logo, a line of text) is
// converted, drawn, compared and written back on the hook's own thread: the
// pool's threads would wake for tasks of microseconds beside an encoder that
// already fills every core.
constexpr std::int64_t kSerialRegionBytes = 1 << 20;

bool convertible(AVPixelFormat format) {
  return format != AV_PIX_FMT_NONE && av::sws_isSupportedInput(format) > 0 && av::sws_isSupportedOutput(format) > 0;
}

// Planar layouts and packed ones without subsampling have each block's
// samples at a fixed place in each plane.
bool writableByBlocks(const AVPixFmtDescriptor* desc) {
  if (!desc || desc->flags & (AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL |
                              AV_PIX_FMT_FLAG_BAYER))
    return false;
  return (desc->flags & AV_PIX_FMT_FLAG_PLANAR) || (desc->log2_chroma_w == 0 && desc->log2_chroma_h == 0);
}

bool isChromaPlane(const AVPixFmtDescriptor* desc, int plane) {
  if (desc->flags & AV_PIX_FMT_FLAG_RGB) return false;
  for (int c = 1; c <= 2 && c < desc->nb_components; ++c)
    if (desc->comp[c].plane == plane && desc->comp[0].plane != plane) return true;
  return false;
}

Yuv420Picture yuv420Of(const AVFrame& frame, int width, int height) {
  Yuv420Picture picture;
  for (int p = 0; p < 3; ++p) {
    picture.data[p] = frame.data[p];
    picture.linesize[p] = frame.linesize[p];
  }
  picture.width = width;
  picture.height = height;
  return picture;
}

BgraBitmap bgraOf(const AVFrame& frame) { return {frame.data[0], frame.linesize[0]}; }

// Visits the samples of 4:2:0 spans (block-aligned, rows apart) plane by
// plane and row by row: visit(row start, bytes).
template <typename Visit>
void forSpanRows(const AVFrame& frame, const std::vector<RowSpan>& spans, int height, Visit visit) {
  for (const RowSpan& span : spans)
    for (int p = 0; p < 3; ++p) {
      const int shift = p ? 1 : 0;
      const int top = span.top >> shift;
      const int bottom = p ? (std::min(span.bottom, height) + 1) >> 1 : span.bottom;
      const int left = span.left >> shift;
      const int right = p ? (span.right + 1) >> 1 : span.right;
      for (int y = top; y < bottom; ++y) visit(frame.data[p] + std::ptrdiff_t(y) * frame.linesize[p] + left, right - left);
    }
}

void gatherSpans(const AVFrame& frame, const std::vector<RowSpan>& spans, int height, std::vector<std::uint8_t>& out) {
  out.clear();
  forSpanRows(frame, spans, height, [&](std::uint8_t* row, int n) { out.insert(out.end(), row, row + n); });
}

bool sameSpans(const AVFrame& frame, const std::vector<RowSpan>& spans, int height,
               const std::vector<std::uint8_t>& samples) {
  std::size_t at = 0;
  bool same = true;
  forSpanRows(frame, spans, height, [&](std::uint8_t* row, int n) {
    same = same && at + std::size_t(n) <= samples.size() && std::memcmp(row, samples.data() + at, std::size_t(n)) == 0;
    at += std::size_t(n);
  });
  return same && at == samples.size();
}

void scatterSpans(const std::vector<std::uint8_t>& samples, const std::vector<RowSpan>& spans, int height,
                  AVFrame& frame) {
  std::size_t at = 0;
  forSpanRows(frame, spans, height, [&](std::uint8_t* row, int n) {
    std::memcpy(row, samples.data() + at, std::size_t(n));
    at += std::size_t(n);
  });
}

// Bytes [first, last) of rows [begin, end) of plane 0.
void copyColumns(const AVFrame& from, AVFrame& to, int first, int last, int begin, int end) {
  for (int y = begin; y < end; ++y)
    std::memcpy(to.data[0] + std::ptrdiff_t(y) * to.linesize[0] + first,
                from.data[0] + std::ptrdiff_t(y) * from.linesize[0] + first, std::size_t(last - first));
}

// A hook that replaced the image rather than painting on it still has its
// picture encoded.
void copyBack(const QImage& painted, QImage::Format format, AVFrame& bitmap) {
  const QImage image = painted.convertToFormat(format).scaled(bitmap.width, bitmap.height, Qt::IgnoreAspectRatio,
                                                              Qt::FastTransformation);
  const int rowBytes = bitmap.width * (format == QImage::Format_RGB32 ? 4 : 3);
  for (int y = 0; y < bitmap.height; ++y)
    std::copy_n(image.constScanLine(y), rowBytes, bitmap.data[0] + std::ptrdiff_t(y) * bitmap.linesize[0]);
}

}  // namespace

int PipelineHook::rowsPerTask(const RowSpan& span) const {
  return std::max(1, kTaskBytes / std::max(1, (span.right - span.left) * bytesPerPixel_));
}

PipelineHook::PipelineHook(int width, int height, AVPixelFormat format, int bitsPerPixel, AVRational timeBase,
                           std::int64_t origin, Hook hook, Region region, Still still)
    : width_(width),
      height_(height),
      format_(convertible(format) ? format : AV_PIX_FMT_YUV444P),
      bitmapFormat_(bitsPerPixel == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA),
      imageFormat_(bitsPerPixel == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32),
      bytesPerPixel_(bitsPerPixel == 24 ? 3 : 4),
      timeBase_(timeBase),
      origin_(origin),
      hook_(std::move(hook)),
      region_(std::move(region)),
      still_(std::move(still)),
      bitmaps_(std::make_unique<FramePool>(bitmapFormat_, width, height)),
      pictures_(std::make_unique<FramePool>(format_, width, height)) {
  const AVPixFmtDescriptor* desc = av::av_pix_fmt_desc_get(format_);
  partialWrites_ = writableByBlocks(desc);
  if (!desc) return;
  planes_ = av::av_pix_fmt_count_planes(format_);
  av::av_image_fill_max_pixsteps(planeStep_, nullptr, desc);
  for (int p = 0; p < planes_ && p < 4; ++p) {
    const bool chroma = isChromaPlane(desc, p);
    planeShiftW_[p] = chroma ? desc->log2_chroma_w : 0;
    planeShiftH_[p] = chroma ? desc->log2_chroma_h : 0;
  }
  yuv420_ = bytesPerPixel_ == 4 && (format_ == AV_PIX_FMT_YUV420P || format_ == AV_PIX_FMT_YUVJ420P);
  if (!(desc->flags & AV_PIX_FMT_FLAG_RGB)) {
    blockWidth_ = 1 << desc->log2_chroma_w;
    blockHeight_ = 1 << desc->log2_chroma_h;
  }
}

PipelineHook::~PipelineHook() = default;

std::int64_t PipelineHook::FrameTime(std::int64_t pts) const {
  return av::av_rescale_q(pts - origin_, timeBase_, {1, 1000000});
}

PipelineHook::Colour PipelineHook::colourOf(const AVFrame& picture) const {
  Colour colour;
  const int space = picture.colorspace;
  // The libraries' own table covers the matrices up to BT.2020; the rest
  // (and "unspecified") take their default, BT.601.
  colour.matrix = space >= AVCOL_SPC_BT709 && space <= AVCOL_SPC_BT2020_CL ? space : SWS_CS_DEFAULT;
  const AVPixFmtDescriptor* desc = av::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
  const bool jpegFormat = desc && std::strncmp(desc->name, "yuvj", 4) == 0;
  colour.fullRange = picture.color_range == AVCOL_RANGE_JPEG || jpegFormat;
  return colour;
}

// The decoded picture in the source's size and format; a picture whose size
// or format changes mid-stream is converted to them, so every bitmap has the
// same geometry.
FramePtr PipelineHook::fitted(FramePtr decoded, std::string& error) {
  if (decoded->width == width_ && decoded->height == height_ && decoded->format == format_) return decoded;
  if (!fit_ || decoded->width != fitWidth_ || decoded->height != fitHeight_ || decoded->format != fitFormat_) {
    fit_.reset(av::sws_getContext(decoded->width, decoded->height, static_cast<AVPixelFormat>(decoded->format),
                                  width_, height_, format_, SWS_BILINEAR, nullptr, nullptr, nullptr));
    fitWidth_ = decoded->width;
    fitHeight_ = decoded->height;
    fitFormat_ = decoded->format;
  }
  FramePtr picture = pictures_->Get();
  if (!fit_ || !picture ||
      av::sws_scale(fit_.get(), decoded->data, decoded->linesize, 0, decoded->height, picture->data,
                    picture->linesize) != height_) {
    error = "cannot convert the decoded picture for the frame hook";
    return nullptr;
  }
  av::av_frame_copy_props(picture.get(), decoded.get());
  return picture;
}

SwsContext* PipelineHook::converter(Converter& slot, bool toBitmap, int width, int rows, const Colour& colour,
                                    int threads) {
  if (slot.sws && slot.width == width && slot.rows == rows && slot.colour == colour) return slot.sws.get();
  const AVPixelFormat from = toBitmap ? format_ : bitmapFormat_;
  const AVPixelFormat to = toBitmap ? bitmapFormat_ : format_;
  // The libraries' fast paths both ways: only changed blocks go back into
  // the picture, and there a rounding step of one level is below what the
  // encoder keeps.
  const int flags = SWS_BILINEAR;
  slot.sws.reset(av::sws_alloc_context());
  SwsContext* c = slot.sws.get();
  if (!c) return nullptr;
  av::av_opt_set_int(c, "srcw", width, 0);
  av::av_opt_set_int(c, "srch", rows, 0);
  av::av_opt_set_int(c, "src_format", from, 0);
  av::av_opt_set_int(c, "dstw", width, 0);
  av::av_opt_set_int(c, "dsth", rows, 0);
  av::av_opt_set_int(c, "dst_format", to, 0);
  av::av_opt_set_int(c, "sws_flags", flags, 0);
  av::av_opt_set_int(c, "threads", threads, 0);
  if (av::sws_init_context(c, nullptr, nullptr) < 0) {
    slot.sws.reset();
    return nullptr;
  }
  const int* table = av::sws_getCoefficients(colour.matrix);
  // RGB is full range; the YUV side has the source's matrix and range.
  av::sws_setColorspaceDetails(slot.sws.get(), table, toBitmap ? colour.fullRange : 1, table,
                               toBitmap ? 1 : colour.fullRange, 0, 1 << 16, 1 << 16);
  slot.width = width;
  slot.rows = rows;
  slot.colour = colour;
  return slot.sws.get();
}

void PipelineHook::copyBlocks(const AVFrame& from, AVFrame& to, int band, int begin, int end) const {
  const int y0 = band * blockHeight_;
  const int y1 = std::min(y0 + blockHeight_, height_);
  for (int p = 0; p < planes_; ++p) {
    const int sw = planeShiftW_[p];
    const int sh = planeShiftH_[p];
    const int x0 = (begin >> sw) * planeStep_[p];
    const int x1 = (-((-end) >> sw)) * planeStep_[p];  // rounded up: an odd last column has its sample
    const int rowEnd = -((-y1) >> sh);
    for (int y = y0 >> sh; y < rowEnd; ++y)
      std::memcpy(to.data[p] + std::ptrdiff_t(y) * to.linesize[p] + x0,
                  from.data[p] + std::ptrdiff_t(y) * from.linesize[p] + x0, std::size_t(x1 - x0));
  }
}

// 4:2:0: the changed blocks' bands, in parallel (each writes its own rows).
void PipelineHook::writeBackYuv420(const AVFrame& bitmap, const AVFrame& untouched, const HookChanges& changes,
                                   AVFrame& picture, const Colour& colour) const {
  const YuvCoefficients c = YuvCoefficientsFor(colour.matrix, colour.fullRange);
  Yuv420Picture to = yuv420Of(picture, width_, height_);
  std::vector<int> bands;  // those with changed blocks
  std::int64_t columns = 0;
  for (int b = 0; b < static_cast<int>(changes.bands.size()); ++b) {
    if (changes.bands[b].empty()) continue;
    bands.push_back(b);
    for (const auto& [begin, end] : changes.bands[b]) columns += end - begin;
  }
  if (bands.empty()) return;
  const std::int64_t bandBytes = std::max<std::int64_t>(1, columns / std::ssize(bands) * 2 * bytesPerPixel_);
  const int bandsPerTask = static_cast<int>(std::max<std::int64_t>(1, kTaskBytes / bandBytes));
  gfx::ParallelFor(static_cast<int>(bands.size()), bandsPerTask, [&](int first, int last) {
    for (int i = first; i < last; ++i)
      for (const auto& [begin, end] : changes.bands[bands[i]])
        BgraBlocksToYuv420(bgraOf(bitmap), bgraOf(untouched), to, bands[i], begin, end, c);
  });
}

// The changed blocks, converted with the picture's own matrix and range,
// replace the same blocks of the picture.
bool PipelineHook::writeBack(const AVFrame& bitmap, const AVFrame& untouched, const HookChanges& changes,
                             AVFrame& picture, const Colour& colour, std::string& error) {
  if (yuv420_) {
    writeBackYuv420(bitmap, untouched, changes, picture, colour);
    return true;
  }
  if (!partialWrites_) {
    SwsContext* whole = converter(fromBitmap_, false, width_, height_, colour, ConversionThreads());
    if (!whole || av::sws_scale_frame(whole, &picture, &bitmap) < 0) {
      error = "cannot convert the painted picture back";
      return false;
    }
    return true;
  }
  if (!scratch_) scratch_ = pictures_->Get();
  if (!scratch_) {
    error = "out of memory for a picture";
    return false;
  }
  const int bandsPerStrip = kStripRows / blockHeight_;
  const int bandCount = static_cast<int>(changes.bands.size());
  for (int first = 0; first < bandCount; first += bandsPerStrip) {
    const int last = std::min(first + bandsPerStrip, bandCount);
    bool changed = false;
    for (int b = first; b < last && !changed; ++b) changed = !changes.bands[b].empty();
    if (!changed) continue;
    const int y0 = first * blockHeight_;
    const int rows = std::min(kStripRows, height_ - y0);
    int left = width_, right = 0;
    for (int b = first; b < last; ++b)
      for (const auto& [begin, end] : changes.bands[b]) left = std::min(left, begin), right = std::max(right, end);
    const auto [x0, x1] = window(left, right);
    SwsContext* sws = converter(windowed_[{false, x1 - x0, rows, true}], false, x1 - x0, rows, colour, 1);
    const std::uint8_t* src[4] = {bitmap.data[0] + std::ptrdiff_t(y0) * bitmap.linesize[0] + x0 * bytesPerPixel_};
    std::uint8_t* dst[4] = {};
    for (int p = 0; p < planes_; ++p)
      dst[p] = scratch_->data[p] + std::ptrdiff_t(y0 >> planeShiftH_[p]) * scratch_->linesize[p] +
               (x0 >> planeShiftW_[p]) * planeStep_[p];
    if (!sws || av::sws_scale(sws, src, bitmap.linesize, 0, rows, dst, scratch_->linesize) != rows) {
      error = "cannot convert the painted picture back";
      return false;
    }
    for (int b = first; b < last; ++b)
      for (const auto& [begin, end] : changes.bands[b]) copyBlocks(*scratch_, picture, b, begin, end);
  }
  return true;
}

// A picture the decoder still holds (as a reference frame) is copied into a
// pooled one: a fresh buffer per frame would be paged in anew every time.
FramePtr PipelineHook::writable(FramePtr picture, std::string& error) {
  if (av::av_frame_is_writable(picture.get())) return picture;
  FramePtr copy = pictures_->Get();
  if (!copy || av::av_frame_copy(copy.get(), picture.get()) < 0 || av::av_frame_copy_props(copy.get(), picture.get()) < 0) {
    error = "out of memory for a picture";
    return nullptr;
  }
  return copy;
}

std::vector<RowSpan> PipelineHook::spansAt(std::int64_t frameTime) const {
  const std::vector<RowSpan> whole{{0, height_, 0, width_}};
  if (!region_) return whole;
  std::vector<RowSpan> areas;
  for (const QRect& r : region_(frameTime, QSize(width_, height_)))
    if (!r.isEmpty()) areas.push_back({r.top(), r.bottom() + 1, r.left(), r.right() + 1});
  std::vector<RowSpan> spans = RowSpansOf(areas, width_, height_, blockWidth_, blockHeight_);
  // Formats converted back as a whole need the whole bitmap.
  if (!partialWrites_ && !spans.empty()) return whole;
  return spans;
}

// The columns converted for [left, right): a margin wide enough for the
// horizontal chroma filters, on chroma sample bounds, in widths of a few
// sizes only (each width has its converter). The whole width where the
// picture's width is no whole number of chroma samples: the chroma step of
// such a picture differs from a part's.
std::pair<int, int> PipelineHook::window(int left, int right) const {
  if (width_ % blockWidth_ != 0) return {0, width_};
  constexpr int kMargin = 16;
  constexpr int kStep = 32;   // a multiple of every chroma block width
  constexpr int kSizes = 128;
  int x0 = std::max(0, (left - kMargin) / kStep * kStep);
  int x1 = std::min(width_, (right + kMargin + kStep - 1) / kStep * kStep);
  const int w = std::min(width_, (x1 - x0 + kSizes - 1) / kSizes * kSizes);
  x1 = std::min(width_, x0 + w);
  x0 = x1 - w;
  return {x0, x1};
}

void PipelineHook::convertYuv420ForHook(const AVFrame& picture, AVFrame& bitmap, const std::vector<RowSpan>& spans,
                                        const Colour& colour) const {
  const YuvCoefficients c = YuvCoefficientsFor(colour.matrix, colour.fullRange);
  const Yuv420Picture from = yuv420Of(picture, width_, height_);
  for (const RowSpan& span : spans)
    gfx::ParallelFor(span.bottom - span.top, rowsPerTask(span), [&](int begin, int end) {
      Yuv420ToBgra(from, bgraOf(bitmap), {span.top + begin, span.top + end, span.left, span.right}, c);
    });
}

// Rows of the region are converted by converters of the whole picture's
// height, fed the whole picture and asked for those rows only, so they come
// out exactly as in a whole-picture conversion; their columns by one that
// sees only the columns of the span's window, which gives the same pixels
// inside it away from its edges.
bool PipelineHook::convertForHook(const AVFrame& picture, AVFrame& bitmap, const std::vector<RowSpan>& spans,
                                  const Colour& colour) {
  if (yuv420_) {
    convertYuv420ForHook(picture, bitmap, spans, colour);
    return true;
  }
  for (const RowSpan& span : spans) {
    const auto [x0, x1] = window(span.left, span.right);
    const int w = x1 - x0;
    const bool narrow = std::int64_t(span.bottom - span.top) * w < std::int64_t(kNarrowRegionRows) * width_;
    SwsContext* sws = converter(windowed_[{true, w, height_, narrow}], true, w, height_, colour,
                                narrow ? 1 : ConversionThreads());
    if (!sws) return false;
    if (span.top == 0 && span.bottom == height_ && w == width_) {
      if (av::sws_scale_frame(sws, &bitmap, &picture) < 0) return false;
      continue;
    }
    FramePtr from(av::av_frame_clone(&picture));
    FramePtr to(av::av_frame_clone(&bitmap));
    if (!from || !to) return false;
    for (int p = 0; p < planes_; ++p) from->data[p] += (x0 >> planeShiftW_[p]) * planeStep_[p];
    to->data[0] += x0 * bytesPerPixel_;
    from->width = to->width = w;
    if (av::sws_frame_start(sws, to.get(), from.get()) < 0) return false;
    const int align = std::max(1, static_cast<int>(av::sws_receive_slice_alignment(sws)));
    const int top = span.top / align * align;
    const int bottom = std::min(height_, (span.bottom + align - 1) / align * align);
    const bool ok = av::sws_send_slice(sws, 0, static_cast<unsigned>(height_)) >= 0 &&
                    av::sws_receive_slice(sws, static_cast<unsigned>(top), static_cast<unsigned>(bottom - top)) >= 0;
    av::sws_frame_end(sws);
    if (!ok) return false;
  }
  return true;
}

FramePtr PipelineHook::Process(FramePtr decoded, std::int64_t frameTime, std::string& error) {
  FramePtr picture = fitted(std::move(decoded), error);
  if (!picture) return nullptr;
  if (!hook_) return picture;
  const std::vector<RowSpan> spans = spansAt(frameTime);
  if (spans.empty()) return picture;
  std::int64_t regionBytes = 0;
  for (const RowSpan& span : spans) regionBytes += std::int64_t(span.bottom - span.top) * (span.right - span.left);
  regionBytes *= bytesPerPixel_;
  std::optional<gfx::SerialScope> serial;
  if (regionBytes <= kSerialRegionBytes) serial.emplace();
  const Colour colour = colourOf(*picture);
  // Kept for the next frame only while the marks stand still: moving marks
  // would only pay for the copy.
  const bool keeping = still_ && yuv420_ && still_(frameTime, frameTime);
  if (keeping && kept_.valid && kept_.spans == spans && kept_.colour == colour && still_(kept_.time, frameTime) &&
      sameSpans(*picture, spans, height_, kept_.decoded))
    return reused(std::move(picture), spans, frameTime, error);
  kept_.valid = false;
  if (keeping) gatherSpans(*picture, spans, height_, kept_.decoded);
  FramePtr bitmap = bitmaps_->Get();
  FramePtr untouched = bitmaps_->Get();
  if (!bitmap || !untouched) {
    error = "out of memory for the frame bitmap";
    return nullptr;
  }
  // Blocks are converted back strip by strip, each strip from its own rows:
  // every row of a strip the region touches is converted for the hook.
  const std::vector<RowSpan> converted =
      partialWrites_ && !yuv420_ ? RowSpansOf(spans, width_, height_, blockWidth_, kStripRows) : spans;
  if (!convertForHook(*picture, *bitmap, converted, colour)) {
    error = "cannot convert the decoded picture for the frame hook";
    return nullptr;
  }
  for (const RowSpan& span : spans)
    gfx::ParallelFor(span.bottom - span.top, rowsPerTask(span), [&](int begin, int end) {
      copyColumns(*bitmap, *untouched, span.left * bytesPerPixel_, span.right * bytesPerPixel_, span.top + begin,
                  span.top + end);
    });

  QImage image(bitmap->data[0], width_, height_, bitmap->linesize[0], imageFormat_);
  hook_(image, frameTime);
  if (image.constBits() != bitmap->data[0]) copyBack(image, imageFormat_, *bitmap);

  const HookChanges changes = FindHookChanges({bitmap->data[0], bitmap->linesize[0]},
                                              {untouched->data[0], untouched->linesize[0]}, width_, height_,
                                              bytesPerPixel_, blockWidth_, blockHeight_, spans);
  if (changes.Any()) {
    picture = writable(std::move(picture), error);
    if (!picture) return nullptr;
    if (!writeBack(*bitmap, *untouched, changes, *picture, colour, error)) return nullptr;
  }
  if (keeping) keep(*picture, spans, colour, frameTime);
  return picture;
}

// Remembers the region of a picture as handed on (its decoded samples are
// already kept), for the next picture of a still hook.
void PipelineHook::keep(const AVFrame& handedOn, const std::vector<RowSpan>& spans, const Colour& colour,
                        std::int64_t frameTime) {
  gatherSpans(handedOn, spans, height_, kept_.handedOn);
  kept_.drawnAlike = kept_.handedOn == kept_.decoded;
  kept_.spans = spans;
  kept_.colour = colour;
  kept_.time = frameTime;
  kept_.valid = true;
}

// The hook would convert the same samples and draw the same on them: the
// region it gave last time is what it would give now.
FramePtr PipelineHook::reused(FramePtr picture, const std::vector<RowSpan>& spans, std::int64_t frameTime,
                              std::string& error) {
  kept_.time = frameTime;
  if (kept_.drawnAlike) return picture;
  picture = writable(std::move(picture), error);
  if (!picture) return nullptr;
  scatterSpans(kept_.handedOn, spans, height_, *picture);
  return picture;
}

}  // namespace media
