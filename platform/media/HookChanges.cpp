#pragma GCC optimize("O3")
#include "platform/media/HookChanges.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/ParallelFor.h"

namespace media {

bool HookChanges::Any() const {
  return std::any_of(bands.begin(), bands.end(), [](const auto& runs) { return !runs.empty(); });
}

namespace {

constexpr int kTaskBytes = 256 * 1024;  // compared per task of the pool at least

// Marks each 8-byte word of `bytes` that differs (a last partial word too).
void markWords(const std::uint8_t* a, const std::uint8_t* b, std::size_t bytes, char* changed) {
  const std::size_t words = bytes / 8;
  for (std::size_t i = 0; i < words; ++i) {
    std::uint64_t x, y;
    // Copied with memcpy because a row need not start on an 8-byte boundary.
    std::memcpy(&x, a + 8 * i, 8);
    std::memcpy(&y, b + 8 * i, 8);
    // The OR keeps marks set by earlier rows of the same band.
    changed[i] |= x != y;
  }
  // With 5 pixels of 4 bytes, 20 bytes make two full words, and the last 4 bytes decide
  // changed[2].
  if (bytes % 8 && std::memcmp(a + 8 * words, b + 8 * words, bytes % 8) != 0) changed[words] = 1;
}

// Marks the blocks of one row that differ; most rows of a frame are equal
// and leave after one memcmp.
// Columns [left, right) of the row are compared; left is block-aligned.
void markRow(const std::uint8_t* a, const std::uint8_t* b, int left, int right, int bytesPerPixel, int blockWidth,
             std::vector<char>& changed) {
  const std::size_t rowBytes = std::size_t(right) * bytesPerPixel;
  const std::size_t first = std::size_t(left) * bytesPerPixel;
  // The first test also protects the unsigned subtraction: an empty column range would otherwise
  // wrap to a huge length.
  if (first >= rowBytes || std::memcmp(a + first, b + first, rowBytes - first) == 0) return;
  const std::size_t blockBytes = std::size_t(blockWidth) * bytesPerPixel;
  if (blockBytes == 8) {  // 2 x 1 blocks of 32-bit pixels, the common case
    markWords(a + first, b + first, rowBytes - first, changed.data() + left / blockWidth);
    return;
  }
  for (std::size_t block = std::size_t(left / blockWidth), at = first; at < rowBytes; ++block, at += blockBytes) {
    // One differing row is enough to mark a block, so later rows of the band skip it.
    if (changed[block]) continue;
    // The last block may be cut off by the right edge and is then compared only up to there.
    const std::size_t n = std::min(blockBytes, rowBytes - at);
    if (std::memcmp(a + at, b + at, n) != 0) changed[block] = 1;
  }
}

// The runs of changed blocks among blocks [first, last).
std::vector<std::pair<int, int>> runsOf(const std::vector<char>& changed, int first, int last, int width,
                                        int blockWidth) {
  std::vector<std::pair<int, int>> runs;
  for (int block = first; block < last;) {
    if (!changed[block]) {
      ++block;
      continue;
    }
    const int begin = block;
    while (block < last && changed[block]) ++block;
    runs.emplace_back(begin * blockWidth, std::min(block * blockWidth, width));
  }
  return runs;
}

}  // namespace

std::vector<RowSpan> RowSpansOf(const std::vector<RowSpan>& areas, int width, int height, int blockWidth,
                                int blockHeight) {
  const auto down = [](int v, int step) { return v / step * step; };
  const auto up = [](int v, int step, int limit) { return std::min(limit, (v + step - 1) / step * step); };
  std::vector<RowSpan> spans;
  for (const RowSpan& a : areas) {
    // Clipping comes before rounding, so down and up only see values that are not negative;
    // integer division would round negative ones toward zero.
    const int top = std::max(a.top, 0), bottom = std::min(a.bottom, height);
    const int left = std::max(a.left, 0), right = std::min(a.right, width);
    if (top >= bottom || left >= right) continue;
    spans.push_back({down(top, blockHeight), up(bottom, blockHeight, height), down(left, blockWidth),
                     up(right, blockWidth, width)});
  }
  // Sorted by top row, so each span needs comparing only with the last merged one.
  std::sort(spans.begin(), spans.end(), [](const RowSpan& a, const RowSpan& b) { return a.top < b.top; });
  std::vector<RowSpan> merged;
  for (const RowSpan& span : spans) {
    // Spans that merely touch are joined too. With blocks 2 rows high, rows 0..5 widen to 0..6 and
    // join rows 6..8 as 0..8. The joined span covers the columns of both over all its rows.
    if (!merged.empty() && span.top <= merged.back().bottom) {
      RowSpan& last = merged.back();
      last.bottom = std::max(last.bottom, span.bottom);
      last.left = std::min(last.left, span.left);
      last.right = std::max(last.right, span.right);
    } else {
      merged.push_back(span);
    }
  }
  return merged;
}

HookChanges FindHookChanges(BitmapView painted, BitmapView untouched, int width, int height, int bytesPerPixel,
                            int blockWidth, int blockHeight, const std::vector<RowSpan>& spans) {
  HookChanges changes;
  changes.blockWidth = blockWidth;
  changes.blockHeight = blockHeight;
  if (width <= 0 || height <= 0) return changes;
  const int bandCount = (height + blockHeight - 1) / blockHeight;
  const int blockCount = (width + blockWidth - 1) / blockWidth;
  changes.bands.resize(static_cast<std::size_t>(bandCount));
  std::vector<RowSpan> whole;
  if (spans.empty()) whole.push_back({0, height, 0, width});
  struct Band {
    int band, left, right;
  };
  std::vector<Band> looked;  // the bands compared, with their columns
  for (const RowSpan& span : spans.empty() ? whole : spans)
    for (int band = std::max(0, span.top / blockHeight);
         band < std::min(bandCount, (span.bottom + blockHeight - 1) / blockHeight); ++band)
      looked.push_back({band, std::max(0, span.left / blockWidth * blockWidth), std::min(width, span.right)});
  // Small regions are compared on the calling thread: waking the pool would
  // cost more than the comparison.
  int widest = 1;
  for (const Band& b : looked) widest = std::max(widest, b.right - b.left);
  const int bandsPerTask = std::max(1, kTaskBytes / (widest * bytesPerPixel * blockHeight));
  // Bands write only their own entry, so the split cannot change the result.
  gfx::ParallelFor(static_cast<int>(looked.size()), bandsPerTask, [&](int begin, int end) {
    std::vector<char> changed(static_cast<std::size_t>(blockCount), 0);
    for (int i = begin; i < end; ++i) {
      const Band& b = looked[static_cast<std::size_t>(i)];
      // Only the band's own columns are cleared and read back.
      const int firstBlock = b.left / blockWidth;
      const int lastBlock = std::max(firstBlock, (b.right + blockWidth - 1) / blockWidth);
      std::fill(changed.begin() + firstBlock, changed.begin() + lastBlock, 0);
      const int y0 = b.band * blockHeight;
      const int y1 = std::min(y0 + blockHeight, height);
      for (int y = y0; y < y1; ++y)
        markRow(painted.pixels + std::ptrdiff_t(y) * painted.stride,
                untouched.pixels + std::ptrdiff_t(y) * untouched.stride, b.left, b.right, bytesPerPixel, blockWidth,
                changed);
      changes.bands[static_cast<std::size_t>(b.band)] = runsOf(changed, firstBlock, lastBlock, width, blockWidth);
    }
  });
  return changes;
}

}  // namespace media
