/*
 * Turns percentages, times and angles into pixels and frame numbers, without any state between
 * calls. Fractions go through RoundHalfEven before they are narrowed to 32 bits. For a turned
 * picture, TurnPicture finds the corner to turn about, and TurnedBounds takes that corner to find
 * the part of the frame that drawing can touch.
 */
#include "layers/ImageLayerGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "layers/KeyframeRule.h"

namespace layers {
namespace {

constexpr double kDegree = 3.1415926 / 180;  // the truncated value the turned corners are computed with

// The upper limit is applied while the value is still 64 bits wide, before the narrowing cast.
int32_t atLeastOne(double v) {
  const int64_t r = RoundHalfEven(v);
  return r < 1 ? 1 : static_cast<int32_t>(std::min<int64_t>(r, INT32_MAX));
}

using gfx::RoundHalfEvenInt32;

}  // namespace

// Above 100 the expression equals the square of p / 100: 150 gives (150 * 0.5 + 150) / 100 = 2.25.
// Both branches give 1 at 100, so the scale has no jump there.
double SizeFactor(int32_t percent) {
  const double p = percent;
  return p <= 100 ? p / 100 : (p * ((p - 100) / 100) + p) / 100;
}

TDrawnSize DrawnPictureSize(const TMyIMAGE_LAYER& s, int32_t pw, int32_t ph, int32_t frameWidth) {
  if (s.AutoSize) {
    // The height follows from the rounded width, and the two percentages are ignored. A 400 x 300
    // picture at ratio 0.5 of a 1000 wide frame becomes 500 x 375.
    const double aspect = static_cast<double>(pw) / ph;
    const int32_t nw = atLeastOne(frameWidth * s.WidthRatio);
    return {nw, atLeastOne(RoundHalfEven(frameWidth * s.WidthRatio) / aspect), true};
  }
  if (s.WidthPercent == 100 && s.HeightPercent == 100) return {pw, ph, false};
  return {atLeastOne(SizeFactor(s.WidthPercent) * pw), atLeastOne(SizeFactor(s.HeightPercent) * ph), true};
}

std::optional<int32_t> AnimationFrame(int64_t elapsed, int32_t frameDelay, int32_t frameCount, bool keepLooping) {
  if (frameCount <= 0) return std::nullopt;
  // Dividing by 10000 turns microseconds into the hundredths that frameDelay counts. Rounding
  // makes a frame appear about half a delay early: 270,000 at delay 10 is 2.7, so frame 3. At
  // 970,000 the value is 10, which with 4 frames is frame 2 when looping and nothing otherwise.
  const int64_t v = RoundHalfEven(static_cast<double>(elapsed) / 10000 / std::max(frameDelay, 1));
  if (v / frameCount >= 1 && !keepLooping) return std::nullopt;
  int64_t f = v % frameCount;
  // A time before the start gives a negative remainder, which counts back from the end: -1 of 4
  // frames becomes 3.
  if (f < 0) f += frameCount;
  return static_cast<int32_t>(f);
}

TTurnedPicture TurnPicture(int32_t ox, int32_t oy, int32_t pw, int32_t ph, int64_t degrees) {
  const double R = static_cast<double>(degrees);
  const double cx = pw / 2 + ox, cy = ph / 2 + oy;
  TTurnedPicture out;
  const double d = PointDistance(cx, cy, ox, oy);
  const double a = VectorAngle(ox, oy, cx, cy);
  // (nx, ny) is where the centre would go if the picture turned about (ox, oy). Moving the corner
  // by the difference puts the centre back in place. For 100 x 40 at (0, 0) and 90 degrees, the
  // centre (50, 20) would go to (20, -50), so the corner becomes (30, 70).
  const double nx = std::sin((R + a) * kDegree) * d + ox;
  const double ny = std::cos((R + a) * kDegree) * d + oy;
  out.CornerX = RoundHalfEvenInt32(cx - nx + ox);
  out.CornerY = RoundHalfEvenInt32(cy - ny + oy);

  const double xs[4] = {double(ox), double(ox) + pw, double(ox) + pw, double(ox)};
  const double ys[4] = {double(oy), double(oy), double(oy) + ph, double(oy) + ph};
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    // Distance and angle are rounded to whole numbers before use, so this box can differ slightly
    // from the drawn edges. It serves as HitRect only.
    const double di = static_cast<double>(RoundHalfEven(PointDistance(cx, cy, xs[i], ys[i])));
    const double ai = static_cast<double>(RoundHalfEven(VectorAngle(cx, cy, xs[i], ys[i])));
    const double x = static_cast<double>(RoundHalfEven(std::sin((R + ai) * kDegree) * di)) + cx;
    const double y = static_cast<double>(RoundHalfEven(std::cos((R + ai) * kDegree) * di)) + cy;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  out.HitRect = {RoundHalfEvenInt32(minX), RoundHalfEvenInt32(minY), RoundHalfEvenInt32(maxX),
                 RoundHalfEvenInt32(maxY)};
  return out;
}

TRect TurnedBounds(int32_t x, int32_t y, int32_t pw, int32_t ph, int64_t degrees) {
  // The remainder is taken on the integer, so a large total of turns loses no precision in the
  // conversion to double.
  const double r = static_cast<double>(degrees % 360) * std::numbers::pi / 180;
  const double c = std::cos(r), s = std::sin(r);
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const double u : {0.0, double(pw)})
    for (const double v : {0.0, double(ph)}) {
      // Y grows downwards, hence the minus for a counterclockwise turn. Corner (30, 70) with 100 x
      // 40 at 90 degrees spans about 30 to 70 across and -30 to 70 down, before the margin.
      const double px = x + u * c + v * s, py = y - u * s + v * c;
      minX = std::min(minX, px), maxX = std::max(maxX, px);
      minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
  constexpr double kMargin = 2;
  return {RoundHalfEvenInt32(std::floor(minX - kMargin)), RoundHalfEvenInt32(std::floor(minY - kMargin)),
          RoundHalfEvenInt32(std::ceil(maxX + kMargin)), RoundHalfEvenInt32(std::ceil(maxY + kMargin))};
}

int32_t TileSquareSide(int32_t frameWidth, int32_t frameHeight) {
  const double w = frameWidth, h = frameHeight;
  // A 1920 x 1080 frame gives 2203. The squares are formed in double, where they cannot overflow
  // as int32_t would.
  return static_cast<int32_t>(RoundHalfEven(std::sqrt(w * w + h * h)));
}

int32_t FrameOffset(int extent, double percent) {
  const double v = extent * (percent / 100);
  // The limit of 2^30 leaves room to add a picture's width or height below that size without
  // overflowing 32 bits.
  return static_cast<int32_t>(std::clamp<int64_t>(RoundHalfEven(v), -(int64_t(1) << 30), int64_t(1) << 30));
}

}  // namespace layers
