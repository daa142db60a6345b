// The library's public headers build without FFmpeg or SDL: code outside
// platform/media never sees their types. This file fails to compile when one
// of them pulls such a header in.

#include "platform/media/AVLib.h"
#include "platform/media/EncodeSettings.h"
#include "platform/media/FFDecoder.h"
#include "platform/media/FFDecoderInfoText.h"
#include "platform/media/FFEncoder.h"
#include "platform/media/FFLogger.h"
#include "platform/media/FFPlayer.h"
#include "platform/media/OptionText.h"
#include "platform/media/OptionTextNumbers.h"
#include "platform/media/TargetPresets.h"

#if defined(AVUTIL_AVUTIL_H) || defined(AVUTIL_FRAME_H) || defined(AVCODEC_AVCODEC_H) || \
    defined(AVFORMAT_AVFORMAT_H) || defined(AVFILTER_AVFILTER_H) || defined(SWSCALE_SWSCALE_H) || \
    defined(SWRESAMPLE_SWRESAMPLE_H) || defined(SDL_h_)
#error "a public header of platform/media includes an FFmpeg or SDL header"
#endif
