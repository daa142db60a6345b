/*
 * Turns a stream's display matrix into a clockwise rotation plus a filter chain, and runs decoded
 * pictures through that chain. OrientationOf produces the description; UprightSize and
 * UprightAspect apply its quarter-turn swap to numbers, while UprightTurner applies the chain to
 * pictures. The turner keeps one configured filter and the size and format it was built for.
 */
#include "platform/media/FrameOrientation.h"

#include <cmath>
#include <utility>

namespace media {

Orientation OrientationOf(const AVStream* stream) {
  Orientation o;
  if (!stream) return o;
  const auto* matrix =
      reinterpret_cast<const std::int32_t*>(av::av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
  if (!matrix) return o;
  // The matrix turns counterclockwise; a picture is shown turned clockwise.
  double theta = -std::round(av::av_display_rotation_get(matrix));
  // Brings the angle into 0..359: -90 gives floor(-0.2475) = -1 and so 270. NaN, the library's
  // answer for a singular matrix, fails each comparison below.
  theta -= 360 * std::floor(theta / 360 + 0.9 / 360);
  if (std::fabs(theta - 90) < 1.0) {
    o.rotation = 90;
    // The angle cannot tell a plain quarter turn from a mirrored one; the sign of matrix[3] does.
    o.chain = matrix[3] > 0 ? "transpose=cclock_flip" : "transpose=clock";
  } else if (std::fabs(theta - 180) < 1.0) {
    o.rotation = 180;
    // Both entries negative give "hflip,vflip", a plain half turn; a single flip is a mirror
    // image.
    if (matrix[0] < 0) o.chain = "hflip";
    if (matrix[4] < 0) o.chain += o.chain.empty() ? "vflip" : ",vflip";
  } else if (std::fabs(theta - 270) < 1.0) {
    o.rotation = 270;
    o.chain = matrix[3] < 0 ? "transpose=clock_flip" : "transpose=cclock";
  } else if (std::fabs(theta) < 1.0 && matrix[4] < 0) {
    o.chain = "vflip";
  }
  return o;
}

void UprightSize(const Orientation& orientation, int& width, int& height) {
  if (orientation.SwapsSize()) std::swap(width, height);
}

AVRational UprightAspect(const Orientation& orientation, AVRational sampleAspect) {
  // An unset aspect such as 0/1 passes through, as swapping would make zero the denominator.
  if (!orientation.SwapsSize() || sampleAspect.num <= 0 || sampleAspect.den <= 0) return sampleAspect;
  return {sampleAspect.den, sampleAspect.num};
}

FramePtr UprightTurner::Turn(FramePtr picture, std::string& error) {
  if (!orientation_.Turns() || !picture) return picture;
  if (picture->width != width_ || picture->height != height_ || picture->format != format_) {
    // The time base only carries the timestamps through unchanged.
    const std::string source = VideoSourceArgs(picture->width, picture->height, picture->format, {1, 1000000},
                                               picture->sample_aspect_ratio, {0, 1});
    if (!filter_.Configure(false, source, orientation_.chain, error)) return nullptr;
    // Remembered only after Configure succeeded, so a failed setup is tried again with the next
    // picture.
    width_ = picture->width;
    height_ = picture->height;
    format_ = picture->format;
  }
  if (!filter_.Push(std::move(picture), 0, error)) return nullptr;
  bool ended = false;
  FramePtr upright = filter_.Pull(ended, error);
  if (!upright && error.empty()) error = "the picture could not be turned upright";
  return upright;
}

}  // namespace media
