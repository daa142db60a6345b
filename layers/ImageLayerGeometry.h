#pragma once
// The arithmetic of drawing a picture layer: its drawn size, the animation
// frame at a time, and where a turned picture lands.

#include <cstdint>
#include <optional>

#include "layers/Layers.h"

namespace layers {

// Scale of a size percentage: p / 100 up to 100, (p / 100)² above.
double SizeFactor(int32_t percent);

struct TDrawnSize {
  int32_t Width = 0;
  int32_t Height = 0;
  bool Resized = false;  // false: the picture keeps its own size
};

// Size of a pw x ph picture (both at least 1) on a frame frameWidth wide.
// A width or height that rounds to 0 or below becomes 1.
TDrawnSize DrawnPictureSize(const TMyIMAGE_LAYER& state, int32_t pw, int32_t ph, int32_t frameWidth);

// Where a position of `percent` of a frame's `extent` lands, in pixels.
int32_t FrameOffset(int extent, double percent);

// Frame index of an animation `elapsed` microseconds after its start, or
// nothing when a finished animation that does not loop holds its frame.
std::optional<int32_t> AnimationFrame(int64_t elapsed, int32_t frameDelay, int32_t frameCount, bool keepLooping);

// A pw x ph picture at (ox, oy) turned by `degrees` counterclockwise about
// its centre: the point its top-left corner is turned about, and the box of
// its turned corners.
struct TTurnedPicture {
  int32_t CornerX = 0;
  int32_t CornerY = 0;
  TRect HitRect;
};
TTurnedPicture TurnPicture(int32_t ox, int32_t oy, int32_t pw, int32_t ph, int64_t degrees);

// Pixel bounds, widened by a margin against rounding, of a pw x ph picture
// whose top-left corner lies at (x, y) and that is turned about that corner
// by `degrees` counterclockwise.
TRect TurnedBounds(int32_t x, int32_t y, int32_t pw, int32_t ph, int64_t degrees);

// Where a tiled picture's square lies: as large as the frame's diagonal,
// centred on the frame.
int32_t TileSquareSide(int32_t frameWidth, int32_t frameHeight);

// A tiled picture lies outside every hit test.
constexpr TRect kTiledHitRect{-100, -100, -10, -10};

}  // namespace layers
