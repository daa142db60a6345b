#pragma once
// Where the frame hook changed its bitmap: the painted bitmap against the
// untouched copy taken before the hook, in whole blocks of the picture's
// chroma size, so the pixels nobody touched can be kept exactly as decoded.

#include <cstdint>
#include <utility>
#include <vector>

namespace media {

struct BitmapView {
  const std::uint8_t* pixels = nullptr;
  int stride = 0;  // bytes per row
};

struct HookChanges {
  int blockWidth = 1;   // pixels; powers of two
  int blockHeight = 1;
  // One entry per band of blockHeight rows: changed column ranges
  // [begin, end) in pixels, block-aligned (the last one clipped to the width).
  std::vector<std::vector<std::pair<int, int>>> bands;

  bool Any() const;
};

// Compares two bitmaps of `width` x `height` pixels of `bytesPerPixel` bytes;
// the bands are compared in parallel on the shared pool.
HookChanges FindHookChanges(BitmapView painted, BitmapView untouched, int width, int height, int bytesPerPixel,
                            int blockWidth, int blockHeight);

}  // namespace media
