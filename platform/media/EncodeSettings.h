#pragma once
// What an encoder task needs once its option text has been read: plain data,
// filled by ParseOutputOptions / ParseInputOptions (OptionText.h).

#include <cstdint>
#include <string>

namespace media {

// A ratio of two integers; 0/0 means "not set".
struct Rational {
  int Num = 0;
  int Den = 0;

  bool IsSet() const { return Num > 0 && Den > 0; }
  double ToDouble() const { return IsSet() ? double(Num) / Den : 0.0; }
  friend bool operator==(const Rational&, const Rational&) = default;
};

// The facts of the source that an option text can depend on: the norm of a
// "-target" without prefix is guessed from the frame rate, and the rules that
// pick a nearest equivalent look at the rates the encoder will receive.
struct SourceInfo {
  int Width = -1;
  int Height = -1;
  Rational FrameRate;    // the video stream's rate, 0/0 when unknown
  int SampleRate = -1;   // -1 without audio
  int Channels = -1;     // -1 without audio
};

// Codec strictness ("-vstrict", "-astrict"): FFmpeg's FF_COMPLIANCE_* values.
inline constexpr int kStrictUnset = 100;

struct VideoSettings {
  std::string Codec;         // encoder name; empty = the muxer's default (filled by resolving)
  int64_t BitRate = -1;      // bits per second; -1 = encoder default
  double Qscale = -1;        // fixed quality ("-qscale"); below 0 = not set
  int Width = 0;             // frame size a "-target" preset sets (0 = the source's);
  int Height = 0;            //   the encoder scales to it before Filters
  Rational FrameRate;        // output rate; 0/0 = the source's
  int Gop = -1;              // key-frame interval; -1 = encoder default
  std::string PixelFormat;   // empty = the encoder's preferred 4:2:0 format
  Rational Aspect;           // display aspect ratio; 0/0 = the source's
  uint32_t Tag = 0;          // four-character code; 0 = the muxer's
  int Strict = kStrictUnset;
  int64_t MinRate = -1;      // rate control, bits per second; -1 = not set
  int64_t MaxRate = -1;
  int64_t BufSize = -1;      // bits
  std::string Filters;       // "-vf" chain for libavfilter; empty = none
  int FrameWidth = 0;        // size the encoder receives after Filters, made acceptable
  int FrameHeight = 0;       //   to it (filled by resolving; 0 = unknown)
};

struct AudioSettings {
  std::string Codec;         // encoder name; empty = the muxer's default (filled by resolving)
  int64_t BitRate = -1;      // bits per second; -1 = encoder default
  double Qscale = -1;        // fixed quality; below 0 = not set
  int Channels = -1;         // -1 = the source's
  int SampleRate = -1;       // Hz; -1 = the source's
  int Volume = -1;           // "-vol": 256 = unchanged; -1 = not set
  int Strict = kStrictUnset;
};

struct MuxSettings {
  std::string Format;        // muxer short name; empty = guessed from the file name (filled by resolving)
  int PacketSize = -1;       // bytes; -1 = muxer default
  int64_t MuxRate = -1;      // bits per second, MPEG program streams; -1 = muxer default
  int64_t Preload = -1;      // microseconds, MPEG program streams ("preload"); -1 = muxer default
  int64_t MaxDelay = 700000; // microseconds; the command line's default for every output
};

struct EncodeSettings {
  std::string OutputFile;
  MuxSettings Mux;
  VideoSettings Video;
  AudioSettings Audio;
  int Threads = 0;           // codec threads; 0 = automatic
  bool NoSubtitles = false;  // "-sn"
  std::string Target;        // the "-target" word as resolved ("pal-vcd"); empty = none
};

struct InputSettings {
  std::string ForcedFormat;  // demuxer short name ("-f"); empty = probe
};

}  // namespace media
