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

// Rows [top, bottom) of a frame, and within them columns [left, right).
struct RowSpan {
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// The parts of `areas` within a width x height frame, widened to whole
// blocks of blockWidth x blockHeight pixels, in order of their rows, those
// whose rows overlap or touch merged into one (with the columns of both);
// empty when no area reaches into the frame.
std::vector<RowSpan> RowSpansOf(const std::vector<RowSpan>& areas, int width, int height, int blockWidth,
                                int blockHeight);

// Compares two bitmaps of `width` x `height` pixels of `bytesPerPixel` bytes,
// only inside `spans` (block-aligned; empty: the whole frame; nothing
// outside them is marked); the bands are compared in parallel on the shared
// pool.
HookChanges FindHookChanges(BitmapView painted, BitmapView untouched, int width, int height, int bytesPerPixel,
                            int blockWidth, int blockHeight, const std::vector<RowSpan>& spans = {});

}  // namespace media
