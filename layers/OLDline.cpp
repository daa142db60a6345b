#include "layers/OLDline.h"

#include <cmath>

#include "layers/KeyframeRule.h"
#include "layers/Random.h"

TOLDLine::TOLDLine(int32_t X, int32_t FramesLeft, double DX, uint32_t Color)
    : FramesLeft(FramesLeft), X(X), DX(DX), Color(Color) {}

TOLDLine* TOLDLine::CreateRandom(int32_t frameWidth) {
  const int32_t x = layers::Random(frameWidth);
  const int32_t frames = layers::Random(90) + 10;
  const double dx = (layers::Random(10) - 5) / 5.0;
  return new TOLDLine(x, frames, dx, 0);
}

int32_t TOLDLine::Column() const {
  const int64_t c = layers::RoundHalfEven(X);
  return c < INT32_MIN ? INT32_MIN : c > INT32_MAX ? INT32_MAX : int32_t(c);
}

void TOLDLine::DrawStep(const gfx::TFrameView& Frame) {
  const int32_t column = Column();
  if (Frame.Bits && column >= 0 && column < Frame.Width) {
    const uint8_t b = uint8_t(Color >> 16), g = uint8_t(Color >> 8), r = uint8_t(Color);
    for (int y = 0; y < Frame.Height; ++y) {
      uint8_t* p = Frame.Row(y) + 4 * column;
      p[0] = b;
      p[1] = g;
      p[2] = r;
      p[3] = 255;
    }
  }
  MoveOn();
}

void TOLDLine::MoveOn() {
  X += DX;
  if (--FramesLeft <= 0) Done = true;
}
