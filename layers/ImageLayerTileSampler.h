#pragma once
// The turned tile pattern sampled several pixels at a time with the
// processor's vector unit (AVX-512 or AVX2). The tile and its mask are packed into one table
// of the repeat period (gaps included, as black and uncovered), so that the
// four pixels around each sample are four gathered words. Every step is the
// one ForEachTurnedSample and TurnedBilinear take, in the same order, so the
// bytes are those of the portable loops.

#include <cstdint>
#include <vector>

#include "layers/TurnedSampling.h"
#include "platform/gfx/FastBMP.h"

namespace layers {

enum class TileVectorUnit { None, Avx2, Avx512 };

class PackedTurnedTiles {
 public:
  // Whether the processor runs the sampler for `unit` (never in a build
  // without CPU dispatch), and the fastest one it runs (None: no vector
  // sampler here).
  static bool Runs(TileVectorUnit unit);
  static TileVectorUnit BestUnit();

  // The pattern of `tile` and `mask` (the part both cover) repeated with
  // `gap` over a side x side square, turned by `turn`, for `unit`.
  PackedTurnedTiles(const gfx::TFastBMP& tile, const gfx::TFastBMP& mask, int32_t gap, int32_t side,
                    const TurnedMap& turn, TileVectorUnit unit = BestUnit());

  // False when the processor does not run the unit, or the pattern is empty
  // or too large for the packed table: the portable loops then sample it.
  bool Ready() const { return side_ > 0; }

  // Colour and cover of the `width` pixels of destination row `row`, three
  // bytes a pixel each; black and uncovered where the square does not reach.
  // Only when Ready().
  void SampleRow(int32_t row, uint8_t* colour, uint8_t* cover, int32_t width) const;

 private:
  TileVectorUnit unit_;
  TurnedMap turn_;
  int32_t side_ = 0;
  int32_t periodX_ = 1, periodY_ = 1;  // tile plus gap
  int32_t packedW_ = 0, packedH_ = 0;  // the period, cut to the square
  // Each word: colour in bytes 0-2 and cover in bytes 4-6; or, where the
  // cover's three channels are alike everywhere (grey_), colour in bytes 0-2
  // and cover in byte 3, then the same for the right neighbour in the period.
  bool grey_ = false;
  std::vector<uint64_t> packed_;
};

}  // namespace layers
