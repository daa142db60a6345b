#pragma once
// The option texts the output dialog writes for each of the twelve formats as
// they are set up right after choosing the format, for one source: 640x480 at
// 25 frames per second, video 1200 kb/s, audio 128 kb/s stereo at 44100 Hz, on
// a two-processor machine whose libraries have no libfaac. Each entry also
// says what a correct output holds, in ffprobe's names. Two further entries
// are the output dialog's own worked examples (MP4 with H264, VCD PAL).

#include <array>

namespace default_options {

inline constexpr int kSourceWidth = 640;
inline constexpr int kSourceHeight = 480;
inline constexpr int kSourceRateNum = 25;
inline constexpr int kSourceRateDen = 1;
inline constexpr int kSourceSampleRate = 44100;
inline constexpr int kSourceChannels = 2;

struct DefaultOutput {
  const char* Format;      // first word of the format's caption
  const char* Suffix;      // appended to "<base>_(new)" for the output name
  const char* OptionText;
  const char* ProbeFormat; // one of the names in ffprobe's format_name
  const char* VideoCodec;  // ffprobe codec_name
  const char* AudioCodec;
  int Width;
  int Height;
  int RateNum;             // frame rate of the output
  int RateDen;
  int SampleRate;
  int Channels;
};

inline constexpr std::array<DefaultOutput, 12> kDefaultOutputs = {{
    {"AVI", ".avi",
     " -b:v 1200k -b:a 128k -ac 2 -c:a libmp3lame -c:v mpeg4 -tag:v DIVX -vstrict unofficial",
     "avi", "mpeg4", "mp3", 640, 480, 25, 1, 44100, 2},
    {"MPG", ".mpg",
     " -b:v 1200k -b:a 128k -target ntsc-dvd -ac 2 -c:v mpeg1video -aspect 1.33333333333333"
     " -vf \"scale=640:480\"",
     "mpeg", "mpeg1video", "ac3", 640, 480, 30000, 1001, 48000, 2},
    {"MP4", ".mp4", " -b:v 1200k -b:a 128k -ac 2 -c:a aac -astrict experimental -c:v mpeg4",
     "mp4", "mpeg4", "aac", 640, 480, 25, 1, 44100, 2},
    {"WMV", ".wmv", " -b:v 1200k -b:a 128k -ac 2 -c:a wmav2 -c:v wmv2",
     "asf", "wmv2", "wmav2", 640, 480, 25, 1, 44100, 2},
    {"MKV", ".mkv", " -b:v 1200k -b:a 128k -ac 2 -c:v libx264 -threads 2",
     "matroska", "h264", "vorbis", 640, 480, 25, 1, 44100, 2},
    {"MOV", ".mov", " -b:v 1200k -b:a 128k -ac 2 -c:a aac -astrict experimental",
     "mov", "h264", "aac", 640, 480, 25, 1, 44100, 2},
    {"RM", "_rv20.rm", " -b:v 1200k -b:a 128k -ac 2 -c:v rv20",
     "rm", "rv20", "ac3", 640, 480, 25, 1, 44100, 2},
    {"3GP", ".3gp",
     " -b:v 1200k -b:a 128k -b:a 12.2k -ac 1 -ar 8000 -aspect 1.22222222222222"
     " -vf \"pad=640:524:0:22:black,scale=176:144\"",
     "3gp", "h263", "aac", 176, 144, 25, 1, 8000, 1},
    {"FLV", ".flv", " -b:v 1200k -b:a 128k -ac 2 -ar 44100",
     "flv", "flv1", "mp3", 640, 480, 25, 1, 44100, 2},
    {"SWF", ".swf", " -b:v 1200k -b:a 128k -ac 2 -ar 44100",
     "swf", "flv1", "mp3", 640, 480, 25, 1, 44100, 2},
    {"VCD", "_ntsc_vcd.mpg",
     " -b:v 1200k -b:a 128k -target ntsc-vcd -ac 2 -aspect 1.46666666666667"
     " -vf \"pad=384:240:16:0:black,scale=352:240\"",
     "mpeg", "mpeg1video", "mp2", 352, 240, 30000, 1001, 44100, 2},
    {"DVD", "_ntsc_dvd.mpg",
     " -b:v 1200k -b:a 128k -target ntsc-dvd -ac 2 -aspect 1.5"
     " -vf \"pad=808:480:44:0:black,scale=720:480\"",
     "mpeg", "mpeg2video", "ac3", 720, 480, 30000, 1001, 48000, 2},
}};

inline constexpr DefaultOutput kMp4WithH264 = {
    "MP4", ".mp4", " -b:v 1200k -b:a 128k -ac 2 -c:a aac -astrict experimental -c:v libx264 -threads 2",
    "mp4", "h264", "aac", 640, 480, 25, 1, 44100, 2};

inline constexpr DefaultOutput kVcdPal = {
    "VCD", "_pal_vcd.mpg",
    " -b:v 1200k -b:a 128k -target pal-vcd -ac 2 -aspect 1.22222222222222"
    " -vf \"pad=352:312:0:12:black,scale=352:288\"",
    "mpeg", "mpeg1video", "mp2", 352, 288, 25, 1, 44100, 2};

}  // namespace default_options
