#pragma once
// Rows of a picture for the effect routines that serve both 24-bit bitmaps
// (three bytes a pixel) and 32-bit frames (four: blue, green, red and a
// fourth byte that the routines leave at 255).

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "layers/FastFX_Kernel.h"
#include "platform/gfx/FastBMPOps.h"

// The frame effects' row loops are also built for x86-64-v4 (AVX-512),
// where a step covers twice the bytes.
#ifdef VESTREL_NO_CPU_DISPATCH
#define FASTFX_WIDE_KERNEL
#else
#define FASTFX_WIDE_KERNEL __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif

namespace layers::fastfx {

struct TRows {
  uint8_t* Bits = nullptr;
  ptrdiff_t Stride = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t* Row(int32_t y) const { return Bits + Stride * y; }
  bool Empty() const { return !Bits || Width <= 0 || Height <= 0; }
};

inline TRows RowsOf(gfx::TFastBMP& b) { return {b.Bits, b.RowBytes(), b.Width, b.Height}; }
inline TRows RowsOf(const gfx::TFrameView& f) { return {f.Bits, f.Stride, f.Width, f.Height}; }

// The fourth byte of each of the `width` pixels of a 32-bit row set to 255.
void OpaqueRow(uint8_t* row, int32_t width);

// Rows per task for loops that do little work a byte and are bound by memory
// speed: tasks of four megabytes, so that a 1080p frame stays on one or two
// threads. One thread streams such a frame about as fast as eight, which
// only add wake-ups, the wait for the slowest of them and CPU time taken
// from the codecs.
inline int32_t StreamGrain(int64_t bytesPerRow) {
  return static_cast<int32_t>(std::max<int64_t>(1, (int64_t{1} << 22) / std::max<int64_t>(bytesPerRow, 1)));
}

// rowFn(y) for every row, rows split over a few threads (StreamGrain); on
// four-byte pixels each row is made opaque right after, while it is still in
// the cache.
template <int P, typename RowFn>
void ForEachRowOf(const TRows& rows, RowFn&& rowFn) {
  gfx::ParallelFor(rows.Height, StreamGrain(int64_t{P} * rows.Width), [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) {
      rowFn(y);
      if constexpr (P == 4) OpaqueRow(rows.Row(y), rows.Width);
    }
  });
}

// Every pixel of a 32-bit frame made opaque.
void MakeOpaque(const TRows& rows);

}  // namespace layers::fastfx
