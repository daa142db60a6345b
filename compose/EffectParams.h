#pragma once
// The eleven whole-frame effect values: written by the effects dialog on the
// main thread, read by the frame hooks' threads, hence atomic.

#include <atomic>
#include <cstdint>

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
};
