#pragma once
// Shared helpers of the pixel routines' row loops. The row loops are compiled
// for AVX2 as well as the baseline and picked at load time, so the byte loops
// vectorise on the machines that have it.

#include <algorithm>
#include <cstdint>

// VESTREL_NO_CPU_DISPATCH builds the baseline only (ThreadSanitizer cannot
// start with load-time resolvers).
#ifdef VESTREL_NO_CPU_DISPATCH
#define FASTFX_KERNEL
#else
#define FASTFX_KERNEL __attribute__((target_clones("avx2", "default")))
#endif
#define FASTFX_INLINE [[gnu::always_inline]] inline

namespace layers::fastfx {

FASTFX_INLINE int32_t ClampByte(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Bytes of a row that carry pixels (the gap excluded).
FASTFX_INLINE int32_t PixelBytes(int32_t width) { return width * 3; }

}  // namespace layers::fastfx

#include "platform/gfx/ParallelFor.h"
#include "platform/gfx/FastBMP.h"

namespace layers::fastfx {

// Rows per task so that each task has some tens of kilobytes to do.
inline int32_t RowGrain(int64_t bytesPerRow) {
  return static_cast<int32_t>(std::max<int64_t>(1, 65536 / std::max<int64_t>(bytesPerRow, 1)));
}

// rowFn(y) for every row of bmp, rows split over the cores.
template <typename RowFn>
void ForEachRow(gfx::TFastBMP& bmp, RowFn&& rowFn) {
  gfx::ParallelFor(bmp.Height, RowGrain(PixelBytes(bmp.Width)), [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) rowFn(y);
  });
}

}  // namespace layers::fastfx
