#pragma once
// The eleven whole-frame effect values: the shared atomics the effects dialog
// writes and the frame hooks read, and the plain copy one pass works from.

#include <atomic>
#include <cstdint>

// A copy of the eleven effect values, taken once per pass.
struct TEffectValues {
  int32_t Mirror = 0, Flip = 0, Lightness = 0, Contrast = 0, Saturation = 0, Mosaic = 0, Blur = 0, Sharpen = 0,
          Emboss = 0, Noise = 0, OldFilm = 0;
  // Whether any value is set; all 0 means no effect.
  bool Any() const;
};

// The values as the program shares them: written by the effects dialog on the
// main thread, read by the frame hooks' threads.
struct TEffectParams {
  std::atomic<int32_t> Mirror{0};
  std::atomic<int32_t> Flip{0};
  std::atomic<int32_t> Lightness{0};
  std::atomic<int32_t> Contrast{0};
  std::atomic<int32_t> Saturation{0};
  std::atomic<int32_t> Mosaic{0};
  std::atomic<int32_t> Blur{0};
  std::atomic<int32_t> Sharpen{0};
  std::atomic<int32_t> Emboss{0};
  std::atomic<int32_t> Noise{0};
  std::atomic<int32_t> OldFilm{0};

  // The values now, for one pass.
  TEffectValues Snapshot() const;
  // Sets every value from `v`.
  void Store(const TEffectValues& v);
};
