#include "layers/KeyframeRule.h"

#include <algorithm>
#include <cmath>

namespace layers {
namespace {

// The keyframe pair around T: keys[i] at or before T, keys[i + 1] after it.
struct Span {
  size_t i = 0;
  double span = 0;     // t(i+1) - t(i), a positive 64-bit difference
  double elapsed = 0;  // T - t(i)
};

enum class Where { Before, Between, AtOrAfterLast };

template <typename Block>
Where locate(const TKeyList<Block>& keys, int64_t T, Span& out) {
  if (T < keys.front()->KeyTime) return Where::Before;
  if (T >= keys.back()->KeyTime) return Where::AtOrAfterLast;
  // Last key at or before T; the next one is then after T, so two keys with
  // equal times are never a pair.
  size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1]->KeyTime <= T) ++i;
  out.i = i;
  out.span = static_cast<double>(keys[i + 1]->KeyTime - keys[i]->KeyTime);
  out.elapsed = static_cast<double>(T - keys[i]->KeyTime);
  return Where::Between;
}

double lerpDouble(double a, double b, const Span& s) { return a - (a - b) / s.span * s.elapsed; }

// Integer difference rounded before it is subtracted (opacity, shape rotation).
// An 8-bit opacity is promoted, so its difference is formed in full integers.
template <typename Int>
Int lerpSubtractRounded(Int a, Int b, const Span& s) {
  return static_cast<Int>(a - RoundHalfEven(static_cast<double>(a - b) / s.span * s.elapsed));
}

// The whole result rounded (text and picture rotation and size).
template <typename Int>
Int lerpRounded(Int a, Int b, const Span& s) {
  return static_cast<Int>(RoundHalfEven(a - static_cast<double>(a - b) / s.span * s.elapsed));
}

int32_t lerpFixed(int32_t a, int32_t b, const Span& s) {
  const double ca = gfx::FixedToDouble(a);
  const double cb = gfx::FixedToDouble(b);
  const double c = ca - (ca - cb) / s.span * s.elapsed;
  return static_cast<int32_t>(RoundHalfEven(static_cast<float>(c) * 65536.0));
}

template <typename Block>
void copyPlacement(Block& state, const Block& key) {
  state.Opacity = key.Opacity;
  state.RotationTotal = key.RotationTotal;
  state.RotationAngle = key.RotationAngle;
  state.X = key.X;
  state.Y = key.Y;
}

template <typename Block>
void lerpPlacement(Block& state, const Block& a, const Block& b, const Span& s) {
  state.Opacity = lerpSubtractRounded(a.Opacity, b.Opacity, s);
  state.X = lerpDouble(a.X, b.X, s);
  state.Y = lerpDouble(a.Y, b.Y, s);
}

}  // namespace

bool ApplyKeyframes(TMyTEXT_LAYER& state, const TKeyList<TMyTEXT_LAYER>& keys, int64_t T) {
  if (keys.empty()) return true;
  Span s;
  switch (locate(keys, T, s)) {
    case Where::Before:
      return false;
    case Where::AtOrAfterLast:
      copyPlacement(state, *keys.back());
      return true;
    case Where::Between: {
      const TMyTEXT_LAYER& a = *keys[s.i];
      const TMyTEXT_LAYER& b = *keys[s.i + 1];
      lerpPlacement(state, a, b, s);
      state.RotationTotal = lerpRounded(a.RotationTotal, b.RotationTotal, s);
      return true;
    }
  }
  return true;
}

bool ApplyKeyframes(TMyIMAGE_LAYER& state, const TKeyList<TMyIMAGE_LAYER>& keys, int64_t T) {
  const int64_t first = keys.empty() ? 0 : keys.front()->KeyTime;
  if (T < first) return false;
  if (keys.empty()) return true;
  Span s;
  switch (locate(keys, T, s)) {
    case Where::Before:
      return false;
    case Where::AtOrAfterLast: {
      const TMyIMAGE_LAYER& last = *keys.back();
      copyPlacement(state, last);
      state.WidthPercent = last.WidthPercent;
      state.HeightPercent = last.HeightPercent;
      return true;
    }
    case Where::Between: {
      const TMyIMAGE_LAYER& a = *keys[s.i];
      const TMyIMAGE_LAYER& b = *keys[s.i + 1];
      lerpPlacement(state, a, b, s);
      state.RotationTotal = lerpRounded(a.RotationTotal, b.RotationTotal, s);
      state.WidthPercent = lerpRounded(a.WidthPercent, b.WidthPercent, s);
      state.HeightPercent = lerpRounded(a.HeightPercent, b.HeightPercent, s);
      return true;
    }
  }
  return true;
}

bool ApplyKeyframes(TMySign_LAYER& state, const TKeyList<TMySign_LAYER>& keys, int64_t T) {
  if (keys.empty()) return true;
  Span s;
  switch (locate(keys, T, s)) {
    case Where::Before:
      return false;
    case Where::AtOrAfterLast: {
      const TMySign_LAYER& last = *keys.back();
      copyPlacement(state, last);
      const size_t n = std::min(state.Points.size(), last.Points.size());
      std::copy_n(last.Points.begin(), n, state.Points.begin());
      return true;
    }
    case Where::Between: {
      const TMySign_LAYER& a = *keys[s.i];
      const TMySign_LAYER& b = *keys[s.i + 1];
      // Keys made at different point counts are interpolated over the points
      // all of them have.
      const size_t n = std::min({state.Points.size(), a.Points.size(), b.Points.size()});
      for (size_t j = 0; j < n; ++j) {
        state.Points[j].X = lerpFixed(a.Points[j].X, b.Points[j].X, s);
        state.Points[j].Y = lerpFixed(a.Points[j].Y, b.Points[j].Y, s);
      }
      state.Opacity = lerpSubtractRounded(a.Opacity, b.Opacity, s);
      state.RotationTotal = lerpSubtractRounded(a.RotationTotal, b.RotationTotal, s);
      return true;
    }
  }
  return true;
}

}  // namespace layers
