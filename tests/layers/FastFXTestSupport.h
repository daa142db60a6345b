#pragma once
// Small bitmaps for the pixel routine tests.

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "platform/gfx/FastBMP.h"

namespace fastfx_test {

using gfx::TFastBMP;

// A bitmap whose byte (x, y, channel) is f(x, y, channel).
inline TFastBMP MakeBmp(int w, int h, const std::function<int(int, int, int)>& f) {
  TFastBMP b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) b.Row(y)[3 * x + c] = static_cast<uint8_t>(f(x, y, c));
  return b;
}

inline TFastBMP Flat(int w, int h, int v) {
  return MakeBmp(w, h, [v](int, int, int) { return v; });
}

inline TFastBMP Noisy(int w, int h, unsigned seed) {
  std::mt19937 gen(seed);
  return MakeBmp(w, h, [&gen](int, int, int) { return static_cast<int>(gen() & 0xFF); });
}

inline int At(const TFastBMP& b, int x, int y, int c) { return b.Row(y)[3 * x + c]; }

// Pixel bytes equal (the row gaps are not compared).
inline bool SamePixels(const TFastBMP& a, const TFastBMP& b) {
  if (a.Width != b.Width || a.Height != b.Height) return false;
  for (int y = 0; y < a.Height; ++y)
    for (int i = 0; i < 3 * a.Width; ++i)
      if (a.Row(y)[i] != b.Row(y)[i]) return false;
  return true;
}

// First differing byte, for failure messages.
inline std::string FirstDifference(const TFastBMP& a, const TFastBMP& b) {
  for (int y = 0; y < a.Height; ++y)
    for (int i = 0; i < 3 * a.Width; ++i)
      if (a.Row(y)[i] != b.Row(y)[i])
        return "x=" + std::to_string(i / 3) + " y=" + std::to_string(y) + " ch=" + std::to_string(i % 3) +
               ": " + std::to_string(a.Row(y)[i]) + " vs " + std::to_string(b.Row(y)[i]);
  return "none";
}

// The compositing rule written out with the product table.
inline int CompositeByTable(const std::function<int32_t(int, int)>& table, int s, int d, int m, int opacity) {
  int a = m + opacity - 255;
  if (a < 0) a = 0;
  return (d + (table(a, s - d) & 0xFF)) & 0xFF;
}

}  // namespace fastfx_test
