/*
 * Packs one period of a tile and its mask into a table of 64-bit words, from which vector kernels
 * sample rows of the turned tiling. The constructor does all the writing and SampleRow only reads
 * the table, so rows may be sampled in any order. When the tile is not packed, side_ is left at 0.
 * SampleRow does not test for that, so it may be called only after a construction that did pack.
 */
#include "layers/ImageLayerTileSampler.h"

#include <algorithm>

#include "layers/ImageLayerTileKernels.h"
#include "platform/gfx/CpuFeatures.h"
#include "platform/gfx/FastBMPOps.h"
#include "platform/gfx/ParallelFor.h"

namespace layers {
namespace {

// A negative gap counts as 0. A tile of 100 with a gap of 20 repeats every 120 pixels.
int32_t periodOf(int32_t size, int32_t gap) { return size + std::clamp(gap, 0, gfx::kMaxTileGap); }

// Whether the first cols x rows pixels of the mask cover their three
// channels alike, as masks made from an alpha channel do.
bool coversAlike(const gfx::TFastBMP& mask, int32_t cols, int32_t rows) {
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* m = mask.Row(y);
    for (int32_t x = 0; x < cols; ++x, m += 3)
      if (m[0] != m[1] || m[0] != m[2]) return false;
  }
  return true;
}

}  // namespace

bool PackedTurnedTiles::Runs(TileVectorUnit unit) {
  const gfx::TCpuFeatures& cpu = gfx::Cpu();
  const bool avx512 = cpu.Avx512F && cpu.Avx512Dq && cpu.Avx512Bw && cpu.Avx512Vl && cpu.Avx512Vbmi;
  // None gives false, so a constructor called with it packs nothing.
  return unit == TileVectorUnit::Avx512 ? avx512 : unit == TileVectorUnit::Avx2 ? cpu.Avx2 : false;
}

TileVectorUnit PackedTurnedTiles::BestUnit() {
  if (Runs(TileVectorUnit::Avx512)) return TileVectorUnit::Avx512;
  if (Runs(TileVectorUnit::Avx2)) return TileVectorUnit::Avx2;
  return TileVectorUnit::None;
}

PackedTurnedTiles::PackedTurnedTiles(const gfx::TFastBMP& tile, const gfx::TFastBMP& mask, int32_t gap, int32_t side,
                                     const TurnedMap& turn, TileVectorUnit unit)
    : unit_(unit), turn_(turn), side_(std::max(side, 0)) {
  const int32_t w = std::min(tile.Width, mask.Width);
  const int32_t h = std::min(tile.Height, mask.Height);
  constexpr int64_t kMaxPacked = int64_t{1} << 24;  // words (128 MiB); beyond, the portable loops read the tile
  // The first factor is widened so that the product cannot overflow. A table of 5000 x 4000 words
  // is 20,000,000, above the limit of 16,777,216, and is not built.
  if (w <= 0 || h <= 0 || side_ <= 0 || !Runs(unit) ||
      int64_t{std::min(periodOf(w, gap), side_)} * std::min(periodOf(h, gap), side_) > kMaxPacked) {
    side_ = 0;
    return;
  }
  periodX_ = periodOf(w, gap);
  periodY_ = periodOf(h, gap);
  // The square never reaches past its own side, so a longer period is cut there: a period of 3000
  // in a square of 2203 needs 2203 columns.
  packedW_ = std::min(periodX_, side_);
  packedH_ = std::min(periodY_, side_);
  const int32_t cols = std::min(w, packedW_), rows = std::min(h, packedH_);
  grey_ = coversAlike(mask, cols, rows);
  // The zeros stay in the gap's columns and rows, where a cover of 0 lets the frame show through.
  packed_.assign(size_t(packedW_) * packedH_, 0);
  // A task gets about 16384 words: 136 rows at a width of 120.
  const int32_t grain = std::max(1, 16384 / packedW_);
  gfx::ParallelFor(rows, grain, [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) {
      const uint8_t* c = tile.Row(y);
      const uint8_t* m = mask.Row(y);
      uint64_t* out = packed_.data() + size_t(y) * packedW_;
      // An alike cover needs one byte, in bits 24 to 31, which leaves the high half free for the
      // neighbour added below. Otherwise the three cover bytes take bits 32 to 55 and no neighbour
      // is stored.
      for (int32_t x = 0; x < cols; ++x, c += 3, m += 3)
        out[x] = grey_ ? uint64_t{c[0]} | uint64_t{c[1]} << 8 | uint64_t{c[2]} << 16 | uint64_t{m[0]} << 24
                       : uint64_t{c[0]} | uint64_t{c[1]} << 8 | uint64_t{c[2]} << 16 | uint64_t{m[0]} << 32 |
                             uint64_t{m[1]} << 40 | uint64_t{m[2]} << 48;
    }
  });
  if (!grey_) return;
  // Each word takes its right neighbour in the period into its high half (the
  // square's last column never reads it).
  gfx::ParallelFor(rows, grain, [&](int32_t begin, int32_t end) {
    for (int32_t y = begin; y < end; ++y) {
      uint64_t* line = packed_.data() + size_t(y) * packedW_;
      const uint64_t first = line[0];
      // The shift pushes out whatever a word holds in its high half, so only the neighbour's own
      // colour and cover are taken over.
      for (int32_t x = 0; x + 1 < packedW_; ++x) line[x] |= line[x + 1] << 32;
      // The last column wraps to the first only when the table holds the full period. In a table
      // cut at the square's side, its true neighbour is not there.
      if (packedW_ == periodX_) line[packedW_ - 1] |= first << 32;
    }
  });
}

void PackedTurnedTiles::SampleRow(int32_t row, uint8_t* colour, uint8_t* cover, int32_t width) const {
#ifndef VESTREL_NO_CPU_DISPATCH
  const TileKernelArgs args{turn_, side_, periodX_, periodY_, packedW_, packed_.data(), grey_};
  // Any unit other than AVX-512 goes to the AVX2 kernel, so this relies on the constructor having
  // checked the unit with Runs.
  if (unit_ == TileVectorUnit::Avx512)
    SampleTileRowAvx512(args, row, colour, cover, 0, width);
  else
    SampleTileRowAvx2(args, row, colour, cover, 0, width);
#endif
}

}  // namespace layers
