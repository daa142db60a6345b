#pragma once
// Turns each decoded picture into the top-down bitmap of the source size that
// the frame hook paints on in place: 32 bits (B, G, R, A bytes;
// QImage::Format_RGB32) or 24 bits (B, G, R; QImage::Format_BGR888). The
// painted frame goes on down the pipeline, as 4:2:0 when the encoder takes
// that (converted here, over several cores).

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/media/AVOwners.h"
#include "platform/media/PipelineFrames.h"

namespace media {

class PipelineHook {
 public:
  // frameTime: microseconds since the video stream's start.
  using Hook = std::function<void(QImage& bitmap, std::int64_t frameTime)>;

  // width x height: the source size every bitmap has; origin: the stream's
  // start in `timeBase` units.
  PipelineHook(int width, int height, int bitsPerPixel, AVRational timeBase, std::int64_t origin, Hook hook);
  ~PipelineHook();

  // Hands painted 32-bit bitmaps on as 4:2:0 pictures.
  void ConvertTo420();
  // The pixel format of the frames handed on.
  AVPixelFormat OutputFormat() const;

  // The bitmap frame after the hook, which is handed `frameTime`, carrying
  // the decoded frame's timestamps; null with `error` set when conversion fails.
  FramePtr Process(const AVFrame& decoded, std::int64_t frameTime, std::string& error);

  // Microseconds since the stream start of a timestamp in the stream's units.
  std::int64_t FrameTime(std::int64_t pts) const;

 private:
  SwsContext* converterFor(const AVFrame& decoded, std::string& error);
  FramePtr to420(const AVFrame& bitmap, std::string& error);

  int width_;
  int height_;
  AVPixelFormat format_;
  QImage::Format imageFormat_;
  AVRational timeBase_;
  std::int64_t origin_;
  Hook hook_;
  std::unique_ptr<FramePool> bitmaps_;
  std::unique_ptr<FramePool> pictures_;  // 4:2:0, when converting
  SwsPtr converter_;
  int fromWidth_ = 0;
  int fromHeight_ = 0;
  int fromFormat_ = AV_PIX_FMT_NONE;
};

// Threads for one frame conversion, bounded so the codecs keep theirs.
int ConversionThreads();

}  // namespace media
