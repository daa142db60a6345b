// The old film's multiply on 32-bit frames: the clip picture stretched to the
// frame and multiplied in must give the bytes of the 24-bit routines, for
// amounts inside and outside the 16-bit lanes and for rows that end between
// vector steps.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "layers/FastFX_Frame.h"
#include "layers/FastFX_Oxbrel.h"
#include "platform/gfx/FastBMPOps.h"
#include "tests/layers/FastFXTestSupport.h"

namespace {

using fastfx_test::Noisy;
using gfx::TFastBMP;

struct Frame {
  int Width, Height;
  std::vector<uint32_t> Pixels;
  gfx::TFrameView View() { return {reinterpret_cast<uint8_t*>(Pixels.data()), Width, Height, ptrdiff_t{4} * Width}; }
};

Frame RandomFrame(int w, int h, unsigned seed) {
  Frame f{w, h, std::vector<uint32_t>(size_t(w) * h)};
  std::mt19937 gen(seed);
  for (uint32_t& p : f.Pixels) p = gen();
  return f;
}

// SmoothResize, then MultiplyBlend into a third bitmap, on a 24-bit copy.
TFastBMP Reference(const Frame& frame, const TFastBMP& clip, int amount) {
  TFastBMP f(frame.Width, frame.Height), stretched(frame.Width, frame.Height), out(frame.Width, frame.Height);
  for (int y = 0; y < frame.Height; ++y)
    for (int x = 0; x < frame.Width; ++x)
      for (int c = 0; c < 3; ++c) f.Row(y)[3 * x + c] = uint8_t(frame.Pixels[size_t(y) * frame.Width + x] >> (8 * c));
  gfx::SmoothResize(clip, stretched);
  layers::MultiplyBlend(out, f, stretched, amount);
  return out;
}

std::string FirstDifference(const Frame& got, const TFastBMP& want) {
  for (int y = 0; y < got.Height; ++y)
    for (int x = 0; x < got.Width; ++x) {
      const uint32_t p = got.Pixels[size_t(y) * got.Width + x];
      if (p >> 24 != 255) return "pixel " + std::to_string(x) + "," + std::to_string(y) + " not opaque";
      for (int c = 0; c < 3; ++c)
        if (uint8_t(p >> (8 * c)) != want.Row(y)[3 * x + c])
          return "byte " + std::to_string(c) + " of " + std::to_string(x) + "," + std::to_string(y);
    }
  return "";
}

TEST(FrameMultiply, StretchedClipMultipliedAsTheBitmapRoutinesDo) {
  struct Shape {
    int ClipW, ClipH, W, H;
  };
  // Row bytes 4, 28, 36 (one step and loose bytes), 812; clips larger and
  // smaller than the frame.
  const Shape shapes[] = {{1, 1, 1, 3}, {64, 48, 7, 5}, {5, 3, 9, 40}, {320, 240, 203, 117}, {31, 17, 203, 9}};
  for (const Shape& s : shapes)
    for (int amount : {0, 1, 100, 255, 256, 257, -1, 1000}) {
      const TFastBMP clip = Noisy(s.ClipW, s.ClipH, 3);
      Frame frame = RandomFrame(s.W, s.H, 4);
      const TFastBMP want = Reference(frame, clip, amount);
      layers::MultiplyStretched(frame.View(), clip, amount);
      EXPECT_EQ(FirstDifference(frame, want), "")
          << s.ClipW << "x" << s.ClipH << " onto " << s.W << "x" << s.H << ", amount " << amount;
    }
}

TEST(FrameMultiply, DesaturatingInTheSameLoopEqualsTheTwoStepsInTurn) {
  const TFastBMP clip = Noisy(40, 30, 6);
  for (const TFastBMP& picture : {clip, TFastBMP()})
    for (int saturation : {0, 5, 255, 300, 40000}) {
      Frame together = RandomFrame(203, 37, 7), apart = together;
      layers::MultiplyStretched(together.View(), picture, 255, saturation);
      layers::MultiplyStretched(apart.View(), picture, 255);
      layers::Saturation(apart.View(), saturation);
      EXPECT_EQ(together.Pixels, apart.Pixels) << "saturation " << saturation << (picture.Empty() ? ", no clip" : "");
    }
}

TEST(FrameMultiply, WithoutAClipPictureTheFrameIsOnlyMadeOpaque) {
  Frame frame = RandomFrame(9, 4, 5);
  const std::vector<uint32_t> before = frame.Pixels;
  layers::MultiplyStretched(frame.View(), TFastBMP(), 255);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(frame.Pixels[i], before[i] | 0xFF000000u) << i;
}

}  // namespace
