#pragma once
// The frame hook stage. Each decoded picture is shown to the hook as a
// top-down bitmap of the source size: 32 bits (B, G, R, A bytes;
// QImage::Format_RGB32) or 24 bits (B, G, R; QImage::Format_BGR888),
// converted with the source's own matrix and range. The picture handed on is
// the decoded one, in the source's format: only the blocks the hook changed
// are converted back into it, so untouched pixels and the colour tags pass
// through exactly and the filters after the hook see what they would see
// without it. 8-bit 4:2:0 pictures with a 32-bit bitmap go through our own
// routines (platform/media/Yuv420Bitmap.h), which also keep the luma of each
// pixel of a changed block that the hook left as it was; other layouts go
// through the scaling library.
//
// With a region, only the region's rectangles (and a margin around them) are
// converted for the hook and looked at afterwards: the bitmap is still the
// whole picture, but its pixels outside the region may hold whatever an
// earlier frame left there, and what the hook paints outside the region is
// not kept. Inside it the bitmap is exactly the whole-picture conversion.

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/AVOwners.h"
#include "platform/media/PipelineFrames.h"

namespace media {

struct HookChanges;
struct RowSpan;

class PipelineHook {
 public:
  // frameTime: microseconds since the video stream's start.
  using Hook = std::function<void(QImage& bitmap, std::int64_t frameTime)>;
  // The parts of a picture of `size` the hook may change at `frameTime`;
  // none skips the hook. Without one the hook gets the whole picture.
  using Region = std::function<std::vector<QRect>(std::int64_t frameTime, QSize size)>;
  // Whether the hook draws at `to` exactly what it drew at `from` onto the
  // same pixels. With a region, a 4:2:0 picture whose region holds the same
  // samples as the last picture's is then handed on with the last picture's
  // drawn region, without converting or calling the hook.
  using Still = std::function<bool(std::int64_t from, std::int64_t to)>;

  // width x height, format: the source's pictures; origin: the stream's
  // start in `timeBase` units.
  PipelineHook(int width, int height, AVPixelFormat format, int bitsPerPixel, AVRational timeBase,
               std::int64_t origin, Hook hook, Region region = {}, Still still = {});
  ~PipelineHook();

  // The pixel format of the pictures handed on: the source's, unless the
  // libraries cannot convert it (then 4:4:4).
  AVPixelFormat OutputFormat() const { return format_; }

  // The picture after the hook, which is handed `frameTime`, with the
  // decoded frame's timestamps and tags; null with `error` set on failure.
  FramePtr Process(FramePtr decoded, std::int64_t frameTime, std::string& error);

  // Microseconds since the stream start of a timestamp in the stream's units.
  std::int64_t FrameTime(std::int64_t pts) const;

 private:
  struct Colour {
    int matrix = 0;   // SWS_CS_* / AVColorSpace value
    bool fullRange = false;
    friend bool operator==(const Colour&, const Colour&) = default;
  };
  // A conversion of `rows` full-width rows between the picture and the bitmap.
  struct Converter {
    SwsPtr sws;
    Colour colour;
    int width = 0;
    int rows = 0;
  };
  struct ConverterKey {
    bool toBitmap = false;
    int width = 0;
    int rows = 0;
    bool oneThread = false;
    auto operator<=>(const ConverterKey&) const = default;
  };
  Colour colourOf(const AVFrame& picture) const;
  FramePtr fitted(FramePtr decoded, std::string& error);
  FramePtr writable(FramePtr picture, std::string& error);
  SwsContext* converter(Converter& slot, bool toBitmap, int width, int rows, const Colour& colour, int threads);
  std::pair<int, int> window(int left, int right) const;
  int rowsPerTask(const RowSpan& span) const;
  std::vector<RowSpan> spansAt(std::int64_t frameTime) const;
  bool convertForHook(const AVFrame& picture, AVFrame& bitmap, const std::vector<RowSpan>& spans,
                      const Colour& colour);
  bool writeBack(const AVFrame& bitmap, const AVFrame& untouched, const HookChanges& changes, AVFrame& picture,
                 const Colour& colour, std::string& error);
  void convertYuv420ForHook(const AVFrame& picture, AVFrame& bitmap, const std::vector<RowSpan>& spans,
                            const Colour& colour) const;
  void writeBackYuv420(const AVFrame& bitmap, const AVFrame& untouched, const HookChanges& changes,
                       AVFrame& picture, const Colour& colour) const;
  void copyBlocks(const AVFrame& from, AVFrame& to, int band, int begin, int end) const;
  FramePtr reused(FramePtr picture, const std::vector<RowSpan>& spans, std::int64_t frameTime, std::string& error);
  void keep(const AVFrame& handedOn, const std::vector<RowSpan>& spans, const Colour& colour, std::int64_t frameTime);

  int width_;
  int height_;
  AVPixelFormat format_;
  AVPixelFormat bitmapFormat_;
  QImage::Format imageFormat_;
  int bytesPerPixel_;
  AVRational timeBase_;
  std::int64_t origin_;
  Hook hook_;
  Region region_;
  Still still_;
  // The last picture's region, for a still hook: its samples as decoded and
  // as handed on (Y, Cb, Cr of each span in turn).
  struct Kept {
    bool valid = false;
    std::int64_t time = 0;
    std::vector<RowSpan> spans;
    Colour colour;
    std::vector<std::uint8_t> decoded;
    std::vector<std::uint8_t> handedOn;
    bool drawnAlike = false;  // the hook left the region as decoded
  } kept_;
  bool partialWrites_ = false;  // the format's planes can be written block by block
  bool yuv420_ = false;         // 8-bit 4:2:0 with a 32-bit bitmap: converted by our own routines
  int blockWidth_ = 1;
  int blockHeight_ = 1;
  int planes_ = 0;
  int planeStep_[4] = {};       // bytes per sample
  int planeShiftW_[4] = {};
  int planeShiftH_[4] = {};
  std::unique_ptr<FramePool> bitmaps_;
  std::unique_ptr<FramePool> pictures_;
  FramePtr scratch_;            // the bitmap converted back, strip by strip
  SwsPtr fit_;
  int fitWidth_ = 0;
  int fitHeight_ = 0;
  int fitFormat_ = AV_PIX_FMT_NONE;
  Converter fromBitmap_;         // the whole picture back, for formats not written by blocks
  // To the bitmap (rows: the picture's height) and back (rows: one strip),
  // by width of the columns converted.
  std::map<ConverterKey, Converter> windowed_;
};

// Threads for one frame conversion, bounded so the codecs keep theirs.
int ConversionThreads();

}  // namespace media
