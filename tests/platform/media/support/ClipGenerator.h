#pragma once
// Writes short test clips with the FFmpeg libraries: a moving pattern whose
// brightness follows the frame number, and a sine tone.

#include <string>

#include "platform/media/EncodeSettings.h"

namespace clips {

struct ClipRecipe {
  int Width = 320;
  int Height = 240;
  media::Rational FrameRate{25, 1};
  int FrameCount = 25;               // duration = FrameCount / FrameRate
  std::string VideoCodec = "mpeg4";  // encoder name
  int Gop = 12;
  int BFrames = 0;                   // > 0 makes the decoder hold pictures back
  int64_t VideoBitRate = 800000;
  bool WithAudio = true;
  std::string AudioCodec = "aac";    // encoder name
  int SampleRate = 44100;
  int Channels = 2;                  // 6 gives 5.1
  int64_t AudioBitRate = 128000;
  std::string Title;                 // container metadata; empty = none
  std::string PixelFormat = "yuv420p";  // any planar YUV or grey format the encoder takes
  // Colour tags in the libraries' names ("bt709", "bt470bg", "smpte170m";
  // range "tv" or "pc"); empty = untagged.
  std::string ColorMatrix;
  std::string ColorPrimaries;
  std::string ColorTransfer;
  std::string ColorRange;
  bool ColouredChroma = false;       // chroma ramps and edges instead of flat chroma
  int FlatU = 128;                   // the flat chroma (128, 128: grey)
  int FlatV = 128;
  // Degrees (90, 180, 270) the stored picture turns clockwise to be shown,
  // written as a display matrix on the video stream; 0 = none.
  int Rotation = 0;
  int SolidLuma = -1;                // 0..255: every picture one flat grey of that luma
  // Pictures from GapAt on come GapLength picture spans later (a variable
  // rate); the pattern still follows the picture's index. -1 = no gap.
  int GapAt = -1;
  int GapLength = 0;
};

// Loads the libraries from the test Data folder and writes the clip to `path`
// (the container follows the extension). Returns an empty text on success,
// else what failed.
std::string WriteClip(const std::string& path, const ClipRecipe& recipe);

// The luma level the pattern's left column carries in frame `index`, so a test
// can tell which frame it decoded.
int FrameLevel(int index);

}  // namespace clips
