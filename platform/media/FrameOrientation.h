#pragma once
// Pictures as they are shown: a video stream's display matrix (most phone
// videos: portrait footage stored landscape, turned by 90 degrees) says how
// its stored pictures turn to be upright. Everything that hands decoded
// pictures out (stream sizes, thumbnails, the encoder's frame hook, the
// player) turns them here first and reports the upright size.

#include <cstdint>
#include <string>

#include "platform/media/AVOwners.h"
#include "platform/media/PipelineFilter.h"

namespace media {

struct Orientation {
  int rotation = 0;   // clockwise degrees the stored picture turns: 0, 90, 180 or 270
  std::string chain;  // the filters that turn (and mirror) it; empty = shown as stored

  bool Turns() const { return !chain.empty(); }
  bool SwapsSize() const { return rotation == 90 || rotation == 270; }
};

// From the stream's display matrix, read the way the ffmpeg command line
// reads it; pictures at other than right angles are shown as stored.
Orientation OrientationOf(const AVStream* stream);

// The upright size of a stored width x height picture.
void UprightSize(const Orientation& orientation, int& width, int& height);
// The upright pixel aspect of a stored one.
AVRational UprightAspect(const Orientation& orientation, AVRational sampleAspect);

// Turns pictures upright, one at a time, on the calling thread.
class UprightTurner {
 public:
  UprightTurner() = default;
  explicit UprightTurner(Orientation orientation) : orientation_(std::move(orientation)) {}

  const Orientation& orientation() const { return orientation_; }

  // The upright picture, timestamps and tags kept; the picture itself when
  // nothing turns. Null with `error` set on failure.
  FramePtr Turn(FramePtr picture, std::string& error);

 private:
  Orientation orientation_;
  PipelineFilter filter_;
  int width_ = 0;
  int height_ = 0;
  int format_ = -1;
};

}  // namespace media
