#pragma once
// One vertical black scratch line of the old-film effect: drawn once per
// frame, drifting sideways, until its frames are used up.

#include <cstdint>

#include "platform/gfx/FastBMPOps.h"

class TOLDLine {
 public:
  TOLDLine(int32_t X, int32_t FramesLeft, double DX, uint32_t Color);
  virtual ~TOLDLine() = default;

  // A line at a random column of a frame `frameWidth` wide, lasting 10..99
  // frames and drifting by one of -1.0, -0.8, ..., 0.8 pixels a frame.
  static TOLDLine* CreateRandom(int32_t frameWidth);

  // Draws the line's column top to bottom on a 32-bit frame, opaque (nothing
  // when it lies outside the frame), then moves it on by DX and counts the
  // frame.
  virtual void DrawStep(const gfx::TFrameView& Frame);
  virtual void Release() { delete this; }

  // The column DrawStep draws next: X rounded half to even.
  int32_t Column() const;

  bool Done = false;
  int32_t FramesLeft;
  double X;
  double DX;
  uint32_t Color;  // 0x00BBGGRR; always black

 private:
  void MoveOn();
};
