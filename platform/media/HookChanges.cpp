#include "platform/media/HookChanges.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/ParallelFor.h"

namespace media {

bool HookChanges::Any() const {
  return std::any_of(bands.begin(), bands.end(), [](const auto& runs) { return !runs.empty(); });
}

namespace {

// Marks the blocks of one row that differ; most rows of a frame are equal
// and leave after one memcmp.
void markRow(const std::uint8_t* a, const std::uint8_t* b, int width, int bytesPerPixel, int blockWidth,
             std::vector<char>& changed) {
  const std::size_t rowBytes = std::size_t(width) * bytesPerPixel;
  if (std::memcmp(a, b, rowBytes) == 0) return;
  const std::size_t blockBytes = std::size_t(blockWidth) * bytesPerPixel;
  for (std::size_t block = 0, at = 0; at < rowBytes; ++block, at += blockBytes) {
    if (changed[block]) continue;
    const std::size_t n = std::min(blockBytes, rowBytes - at);
    if (std::memcmp(a + at, b + at, n) != 0) changed[block] = 1;
  }
}

std::vector<std::pair<int, int>> runsOf(const std::vector<char>& changed, int width, int blockWidth) {
  std::vector<std::pair<int, int>> runs;
  const int blocks = static_cast<int>(changed.size());
  for (int block = 0; block < blocks;) {
    if (!changed[block]) {
      ++block;
      continue;
    }
    const int first = block;
    while (block < blocks && changed[block]) ++block;
    runs.emplace_back(first * blockWidth, std::min(block * blockWidth, width));
  }
  return runs;
}

}  // namespace

std::vector<RowSpan> RowSpansOf(const std::vector<std::pair<int, int>>& rows, int height, int blockHeight) {
  std::vector<RowSpan> spans;
  for (auto [top, bottom] : rows) {
    top = std::max(top, 0);
    bottom = std::min(bottom, height);
    if (top >= bottom) continue;
    spans.push_back({top / blockHeight * blockHeight, std::min(height, (bottom + blockHeight - 1) / blockHeight * blockHeight)});
  }
  std::sort(spans.begin(), spans.end(), [](const RowSpan& a, const RowSpan& b) { return a.top < b.top; });
  std::vector<RowSpan> merged;
  for (const RowSpan& span : spans) {
    if (!merged.empty() && span.top <= merged.back().bottom)
      merged.back().bottom = std::max(merged.back().bottom, span.bottom);
    else
      merged.push_back(span);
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
  std::vector<int> looked;  // the bands compared
  if (spans.empty()) {
    looked.resize(static_cast<std::size_t>(bandCount));
    for (int band = 0; band < bandCount; ++band) looked[static_cast<std::size_t>(band)] = band;
  }
  for (const RowSpan& span : spans)
    for (int band = std::max(0, span.top / blockHeight); band < std::min(bandCount, (span.bottom + blockHeight - 1) / blockHeight); ++band)
      looked.push_back(band);
  // Bands write only their own entry, so the split cannot change the result.
  gfx::ParallelFor(static_cast<int>(looked.size()), std::max(1, 64 / blockHeight), [&](int begin, int end) {
    std::vector<char> changed;
    for (int i = begin; i < end; ++i) {
      const int band = looked[static_cast<std::size_t>(i)];
      changed.assign(static_cast<std::size_t>(blockCount), 0);
      const int y0 = band * blockHeight;
      const int y1 = std::min(y0 + blockHeight, height);
      for (int y = y0; y < y1; ++y)
        markRow(painted.pixels + std::ptrdiff_t(y) * painted.stride,
                untouched.pixels + std::ptrdiff_t(y) * untouched.stride, width, bytesPerPixel, blockWidth, changed);
      changes.bands[static_cast<std::size_t>(band)] = runsOf(changed, width, blockWidth);
    }
  });
  return changes;
}

}  // namespace media
