#pragma once
// The turned tile pattern sampled eight pixels at a time with AVX-512, for
// processors that have it. The tile and its mask are packed into one table
// of the repeat period (gaps included, as black and uncovered), so that the
// four pixels around each sample are four gathered words. Every step is the
// one ForEachTurnedSample and TurnedBilinear take, in the same order, so the
// bytes are those of the portable loops.

#include <cstdint>
#include <vector>

#include "layers/TurnedSampling.h"
#include "platform/gfx/FastBMP.h"

namespace layers {

class PackedTurnedTiles {
 public:
  // True where the processor runs the vector sampler (never in a build
  // without CPU dispatch).
  static bool Available();

  // The pattern of `tile` and `mask` (the part both cover) repeated with
  // `gap` over a side x side square, turned by `turn`. Only when Available().
  PackedTurnedTiles(const gfx::TFastBMP& tile, const gfx::TFastBMP& mask, int32_t gap, int32_t side,
                    const TurnedMap& turn);

  // False when the pattern is empty or too large for the packed table: the
  // portable loops then sample it.
  bool Ready() const { return side_ > 0; }

  // Colour and cover of the `width` pixels of destination row `row`, three
  // bytes a pixel each; black and uncovered where the square does not reach.
  // Only when Ready().
  void SampleRow(int32_t row, uint8_t* colour, uint8_t* cover, int32_t width) const;

 private:
  TurnedMap turn_;
  int32_t side_ = 0;
  int32_t periodX_ = 1, periodY_ = 1;  // tile plus gap
  int32_t packedW_ = 0, packedH_ = 0;  // the period, cut to the square
  // Colour in bytes 0-2 and cover in bytes 4-6 of each word, row by row.
  std::vector<uint64_t> packed_;
};

}  // namespace layers
