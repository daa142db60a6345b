/*
 * Answers whether the loaded FFmpeg libraries have a given encoder, looked up by its name.
 */
#include "platform/media/EncoderQuery.h"

#include "platform/media/AVFunctions.h"
#include "platform/media/AVLib.h"

namespace media {

bool EncoderAvailable(const char* name) {
  if (!AVLibLoaded()) return false;
  return av::avcodec_find_encoder_by_name(name) != nullptr;
}

}  // namespace media
