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

// Whole rows [top, bottom) of a frame.
struct RowSpan {
  int top = 0;
  int bottom = 0;
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// The rows of `rects` within a frame `height` rows high, widened to whole
// bands of `blockHeight` rows, in order and merged where they overlap or
// touch; empty when no rectangle reaches into the frame.
std::vector<RowSpan> RowSpansOf(const std::vector<std::pair<int, int>>& rows, int height, int blockHeight);

// Compares two bitmaps of `width` x `height` pixels of `bytesPerPixel` bytes,
// only in the bands of `spans` (block-aligned; empty: the whole frame; the
// bands outside are left unchanged); the bands are compared in parallel on
// the shared pool.
HookChanges FindHookChanges(BitmapView painted, BitmapView untouched, int width, int height, int bytesPerPixel,
                            int blockWidth, int blockHeight, const std::vector<RowSpan>& spans = {});

}  // namespace media
