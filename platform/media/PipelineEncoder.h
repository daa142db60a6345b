#pragma once
// The encoders of a conversion: which one, in which formats, opened with the
// task's settings and their own frame and slice threads.

#include <functional>
#include <string>

#include "platform/media/AVOwners.h"
#include "platform/media/EncodeSettings.h"

namespace media {

// The named encoder, or the muxer's default for `type`; null with `error`.
const AVCodec* FindEncoder(const std::string& name, const AVOutputFormat* muxer, AVMediaType type,
                           std::string& error);

// The pixel format asked for, else 4:2:0 where the encoder has it, else the
// encoder's best match for the source's format.
AVPixelFormat ChoosePixelFormat(const AVCodec* codec, const std::string& requested, AVPixelFormat source);
// The encoder's supported rate nearest to `wanted`, kept below the 16-bit
// time-base denominators older formats can store.
AVRational ChooseFrameRate(const AVCodec* codec, AVRational wanted);

struct VideoEncoderFormat {
  int width = 0;
  int height = 0;
  AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
  AVRational timeBase{1, 25};
  AVRational rate{25, 1};
  AVRational sampleAspect{1, 1};
};
CodecContextPtr OpenVideoEncoder(const AVCodec* codec, const VideoSettings& settings, int threads,
                                 const VideoEncoderFormat& format, bool globalHeader, std::string& error);

struct AudioEncoderFormat {
  AVSampleFormat sampleFormat = AV_SAMPLE_FMT_NONE;
  int sampleRate = 0;
  AVChannelLayout layout{};
};
// What the encoder accepts nearest to the settings, else to the source.
AudioEncoderFormat ChooseAudioFormat(const AVCodec* codec, const AudioSettings& settings,
                                     const AVCodecContext& source);
CodecContextPtr OpenAudioEncoder(const AVCodec* codec, const AudioSettings& settings,
                                 const AudioEncoderFormat& format, bool globalHeader, std::string& error);
// OpenAudioEncoder, and when the encoder refuses the settings (Vorbis takes
// no 128 kb/s stereo at 8000 Hz), the nearest it accepts: another bit rate
// first, then another sample rate, then fewer channels; `format` is updated
// and each change logged. The error names the settings to change when none
// works.
CodecContextPtr OpenAudioEncoderNearest(const AVCodec* codec, const AudioSettings& settings,
                                        AudioEncoderFormat& format, bool globalHeader, std::string& error);

// Sends one frame (null: the end) and hands every packet ready to `write`.
bool EncodeFrame(AVCodecContext* encoder, const AVFrame* frame, const std::function<bool(AVPacket*)>& write,
                 std::string& error);

}  // namespace media
