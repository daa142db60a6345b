/*
 * Draws a turned, repeating tile pattern through its mask, either straight onto a 24-bit bitmap or
 * into a picture and mask pair that can be composited onto a 32-bit frame. Two index tables stand
 * in for the repeated square: a destination pixel goes back through the inverse turn to a square
 * coordinate, then through the tables to tile bytes. The turn has to be placed before a row is
 * read or the packed pattern is built from it. Rows go through ParallelFor, sharing the tables and
 * turn read-only and writing their own output rows. The vector sampler replaces just the sampling
 * step; blending onto the frame follows it row by row either way.
 */
#pragma GCC optimize("O3")
#include "layers/ImageLayerTiles.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "layers/BlendModes.h"
#include "layers/FastFX_Kernel.h"
#include "layers/ImageLayerTileKernels.h"
#include "layers/ImageLayerTileSampler.h"
#include "layers/TurnedSampling.h"
#include "platform/gfx/FastBMPOps.h"
#include "platform/gfx/ParallelFor.h"

namespace layers {
namespace {

// Square coordinate to the byte offset of the tile column (3 * x) or to the
// tile row, -1 in a gap.
std::vector<int32_t> tileIndex(int32_t side, int32_t size, int32_t gap, int32_t scale) {
  std::vector<int32_t> map(side);
  // A negative gap counts as none. Size 0 without a gap would make the period 0, so callers pass
  // such a tile only with side 0, where the loop never divides.
  const int32_t period = size + std::clamp(gap, 0, gfx::kMaxTileGap);
  for (int32_t i = 0; i < side; ++i) {
    const int32_t t = i % period;
    // With size 4, gap 2 and scale 3 the period is 6, and coordinates 0 to 7 map to 0, 3, 6, 9,
    // -1, -1, 0, 3.
    map[i] = t < size ? t * scale : -1;
  }
  return map;
}

// The tile read as the square it repeats over, with the turn onto the destination.
struct TurnedTiles {
  // Held by reference: both bitmaps must outlive this object.
  const TFastBMP& tile;
  const TFastBMP& mask;
  int32_t side;
  std::vector<int32_t> cols, rows;  // byte offsets in a tile row, tile rows
  TurnedMap turn;

  // The smaller of the tile's and the mask's size sets the period, so every index that is not -1
  // is in range for both bitmaps.
  TurnedTiles(const TFastBMP& t, const TFastBMP& m, int32_t gap, int32_t s)
      : tile(t),
        mask(m),
        side(s),
        cols(tileIndex(s, std::min(t.Width, m.Width), gap, 3)),
        rows(tileIndex(s, std::min(t.Height, m.Height), gap, 1)) {}

  // Turned about the destination point (X, Y); the unturned square lies at
  // (X, Y), or centred on a W x H destination.
  bool Place(int32_t W, int32_t H, int32_t X, int32_t Y, double angle, bool centered) {
    InverseTurn(angle, turn.C, turn.S);
    // Widened to 64 bits so that the subtraction cannot overflow. A square larger than the
    // destination gets a negative corner: W 100 and side 200 give -50.
    const int64_t px = centered ? (int64_t{W} - side) / 2 : X;
    const int64_t py = centered ? (int64_t{H} - side) / 2 : Y;
    turn.X = X;
    turn.Y = Y;
    // The turning point as seen from the square's corner: 0 when not centred; with px = -50 and X
    // = 50 it is 100, the middle of a side of 200.
    turn.Ox = static_cast<double>(X - px);
    turn.Oy = static_cast<double>(Y - py);
    return turn.Valid();
  }

  // fn(col, colour, cover) for the sampled pixels of destination row `row`,
  // each channel's colour and cover bilinear over the four tile pixels
  // around the sample (a gap reads as black and uncovered).
  template <typename Fn>
  FASTFX_INLINE void Row(int32_t row, int32_t width, Fn&& fn) const {
    ForEachTurnedSample(turn, side, side, row, 0, width, [&](int32_t col, const TurnedSample& p) {
      // The corners go (X, Y), (X1, Y), (X, Y1), (X1, Y1), the order TurnedBilinear is given them
      // in below.
      const int32_t xs[4] = {cols[p.X], cols[p.X1], cols[p.X], cols[p.X1]};
      const int32_t ys[4] = {rows[p.Y], rows[p.Y], rows[p.Y1], rows[p.Y1]};
      // Colour then cover bytes of each of the four pixels.
      int32_t q[4][6] = {};
      for (int k = 0; k < 4; ++k) {
        // A corner in a gap keeps its zeros, so colour and cover both fade towards the gap: a
        // cover of 200 halfway to it reads 100.
        if (xs[k] < 0 || ys[k] < 0) continue;
        const uint8_t* c = tile.Row(ys[k]) + xs[k];
        const uint8_t* m = mask.Row(ys[k]) + xs[k];
        for (int ch = 0; ch < 3; ++ch) {
          q[k][ch] = c[ch];
          q[k][3 + ch] = m[ch];
        }
      }
      uint8_t sampled[6];
      for (int ch = 0; ch < 6; ++ch)
        sampled[ch] = static_cast<uint8_t>(TurnedBilinear(q[0][ch], q[1][ch], q[2][ch], q[3][ch], p));
      // Both pointers lead into a local array, so fn must use or copy the bytes before it returns.
      const uint8_t* colour = sampled;
      const uint8_t* cover = sampled + 3;
      fn(col, colour, cover);
    });
  }
};

// A named unit is passed on without asking the processor; the packed pattern's Ready() settles
// that later, and None leads to the portable loops.
TileVectorUnit unitFor(TurnedSampler sampler) {
  switch (sampler) {
    case TurnedSampler::Best: return PackedTurnedTiles::BestUnit();
    case TurnedSampler::Avx2: return TileVectorUnit::Avx2;
    case TurnedSampler::Avx512: return TileVectorUnit::Avx512;
    default: return TileVectorUnit::None;
  }
}

template <typename RowFn>
void forRows(int32_t height, int32_t width, RowFn&& rowFn) {
  // Wider rows give a smaller second argument: 8 for a width of 1920, and never below 1. The inner
  // max keeps a width of 0 from dividing by zero.
  gfx::ParallelFor(height, std::max(1, 16384 / std::max(width, 1)), [&](int32_t begin, int32_t end) {
    for (int32_t row = begin; row < end; ++row) rowFn(row);
  });
}

FASTFX_KERNEL void composeOnto32Loop(const uint8_t* __restrict s, const uint8_t* __restrict m, uint8_t* __restrict d,
                                     int32_t n, int32_t opacity) {
  for (int32_t i = 0; i < n; ++i, s += 3, m += 3, d += 4) {
    d[0] = CompositeByte(s[0], d[0], m[0], opacity);
    d[1] = CompositeByte(s[1], d[1], m[1], opacity);
    d[2] = CompositeByte(s[2], d[2], m[2], opacity);
    // Set whatever the mask says, so uncovered pixels become opaque too.
    d[3] = 0xFF;
  }
}

void composeOnto32(const uint8_t* __restrict s, const uint8_t* __restrict m, uint8_t* __restrict d, int32_t n,
                   int32_t opacity) {
#ifndef VESTREL_NO_CPU_DISPATCH
  // Asked once and kept; initialising a local static is thread-safe, which matters as rows may
  // arrive here from several threads.
  static const bool avx512 = PackedTurnedTiles::Runs(TileVectorUnit::Avx512);
  if (avx512) return ComposeRowOnto32Avx512(s, m, d, n, opacity);
#endif
  composeOnto32Loop(s, m, d, n, opacity);
}

template <int32_t M>
FASTFX_INLINE void blendOnto32As(const uint8_t* __restrict s, const uint8_t* __restrict m, uint8_t* __restrict d,
                                 int32_t n, int32_t opacity) {
  for (int32_t i = 0; i < n; ++i, s += 3, m += 3, d += 4) {
    for (int ch = 0; ch < 3; ++ch) {
      // Read before the write, since the old byte serves twice: as the blend's backdrop and as
      // what shows through where cover or opacity is partial.
      const int32_t dv = d[ch];
      d[ch] = CompositeByte(Blend<M>(s[ch], dv), dv, m[ch], opacity);
    }
    d[3] = 0xFF;
  }
}

// composeOnto32 with each source byte blended with the frame's first.
FASTFX_KERNEL void blendOnto32(const uint8_t* __restrict s, const uint8_t* __restrict m, uint8_t* __restrict d,
                               int32_t n, int32_t opacity, int32_t mode) {
  WithBlendMode(mode, [&](auto M) [[gnu::always_inline]] {
    // Normal mode skips the blend step and so can take the vector path in composeOnto32.
    if constexpr (M.value == bmNormal)
      composeOnto32(s, m, d, n, opacity);
    else
      blendOnto32As<M.value>(s, m, d, n, opacity);
  });
}

// Pixels the square does not reach get no callback and keep their bytes in `out`.
FASTFX_KERNEL void drawTurnedRow(const TurnedTiles& tiles, int32_t row, uint8_t* out, int32_t width, int32_t opacity,
                                 int32_t mode) {
  tiles.Row(row, width, [&](int32_t col, const uint8_t* colour, const uint8_t* cover) {
    uint8_t* d = out + 3 * col;
    for (int ch = 0; ch < 3; ++ch) {
      const int32_t dv = d[ch];
      d[ch] = CompositeByte(BlendByte(mode, colour[ch], static_cast<uint8_t>(dv)), dv, cover[ch], opacity);
    }
  });
}

// Writes sampled pixels only, so the caller must clear both rows first.
FASTFX_KERNEL void renderTurnedRow(const TurnedTiles& tiles, int32_t row, uint8_t* colourRow, uint8_t* coverRow,
                                   int32_t width) {
  tiles.Row(row, width, [&](int32_t col, const uint8_t* colour, const uint8_t* cover) {
    std::copy_n(colour, 3, colourRow + 3 * col);
    std::copy_n(cover, 3, coverRow + 3 * col);
  });
}

}  // namespace

void DrawMaskedOntoFrame(const TFastBMP& picture, const TFastBMP& mask, const gfx::TFrameView& frame, int32_t Opacity) {
  // At opacity 0 the frame is left wholly untouched, its fourth bytes included, unlike in
  // DrawMaskedBlendOntoFrame.
  if (!frame.Bits || Opacity <= 0) return;
  // The rows are walked by the frame's width in all three buffers, so any difference in size means
  // nothing is drawn.
  if (picture.Width != frame.Width || picture.Height != frame.Height || mask.Width != frame.Width ||
      mask.Height != frame.Height)
    return;
  const int32_t opacity = std::min(Opacity, 255);
  forRows(frame.Height, frame.Width, [&](int32_t row) {
    composeOnto32(picture.Row(row), mask.Row(row), frame.Row(row), frame.Width, opacity);
  });
}

void DrawTurnedTiles(const TFastBMP& tile, const TFastBMP& tileMask, int32_t gap, int32_t side, TFastBMP& dst,
                     int32_t X, int32_t Y, int32_t Opacity, double Angle, bool Centered, int32_t Mode) {
  // Empty bitmaps must stop here, before the index tables divide by the period.
  if (tile.Empty() || tileMask.Empty() || dst.Empty() || side <= 0) return;
  TurnedTiles tiles(tile, tileMask, gap, side);
  if (!tiles.Place(dst.Width, dst.Height, X, Y, Angle, Centered)) return;
  const int32_t opacity = std::clamp(Opacity, 0, 255);
  forRows(dst.Height, dst.Width,
          [&](int32_t row) { drawTurnedRow(tiles, row, dst.Row(row), dst.Width, opacity, Mode); });
}

void RenderTurnedTiles(const TFastBMP& tile, const TFastBMP& tileMask, int32_t gap, int32_t side, int32_t W,
                       int32_t H, int32_t X, int32_t Y, double Angle, bool Centered, TFastBMP& picture,
                       TFastBMP& mask, TurnedSampler sampler) {
  // Null bits turn compositing off, so the opacity and mode passed below have no effect.
  const gfx::TFrameView sizeOnly{nullptr, W, H, 0};
  RenderTurnedTilesOnto(tile, tileMask, gap, side, X, Y, Angle, Centered, picture, mask, sizeOnly, 0, bmNormal,
                        sampler);
}

void RenderTurnedTilesOnto(const TFastBMP& tile, const TFastBMP& tileMask, int32_t gap, int32_t side, int32_t X,
                           int32_t Y, double Angle, bool Centered, TFastBMP& picture, TFastBMP& mask,
                           const gfx::TFrameView& frame, int32_t Opacity, int32_t Mode, TurnedSampler sampler) {
  const int32_t W = std::max(frame.Width, 0);
  const int32_t H = std::max(frame.Height, 0);
  const int32_t opacity = std::clamp(Opacity, 0, 255);
  const bool onto = frame.Bits != nullptr;
  // Bitmaps of the right size are reused with their old contents, so each row below has to be
  // written in full.
  if (picture.Width != W || picture.Height != H) picture.SetSize(W, H);
  if (mask.Width != W || mask.Height != H) mask.SetSize(W, H);
  const bool drawable = !tile.Empty() && !tileMask.Empty() && side > 0;
  // Side 0 gives empty tables and avoids a zero period when there is nothing to draw; Place is
  // then skipped.
  TurnedTiles tiles(tile, tileMask, gap, drawable ? side : 0);
  const bool drawn = drawable && tiles.Place(W, H, X, Y, Angle, Centered);
  std::optional<PackedTurnedTiles> packed;
  const TileVectorUnit unit = unitFor(sampler);
  // Must come after Place, which fills in the turn handed over here.
  if (drawn && unit != TileVectorUnit::None) packed.emplace(tile, tileMask, gap, side, tiles.turn, unit);
  const bool vector = packed && packed->Ready();
  forRows(H, W, [&](int32_t row) {
    uint8_t* colourRow = picture.Row(row);
    uint8_t* coverRow = mask.Row(row);
    if (vector) {
      packed->SampleRow(row, colourRow, coverRow, W);
    } else {
      // Clears what the sampling will not reach, and yields a black, uncovered result when nothing
      // is drawn.
      std::fill_n(colourRow, 3 * W, uint8_t{0});
      std::fill_n(coverRow, 3 * W, uint8_t{0});
      if (drawn) renderTurnedRow(tiles, row, colourRow, coverRow, W);
    }
    // Uncovered pixels leave the frame's colour as it is.
    if (onto) blendOnto32(colourRow, coverRow, frame.Row(row), W, opacity, Mode);
  });
}

void DrawMaskedBlendOntoFrame(const TFastBMP& picture, const TFastBMP& mask, const gfx::TFrameView& frame,
                              int32_t Opacity, int32_t Mode) {
  // Opacity 0 does not return early here: the colours stay, but the rows still run to leave the
  // frame opaque.
  if (!frame.Bits) return;
  if (picture.Width != frame.Width || picture.Height != frame.Height || mask.Width != frame.Width ||
      mask.Height != frame.Height)
    return;
  const int32_t opacity = std::clamp(Opacity, 0, 255);
  forRows(frame.Height, frame.Width, [&](int32_t row) {
    blendOnto32(picture.Row(row), mask.Row(row), frame.Row(row), frame.Width, opacity, Mode);
  });
}

}  // namespace layers
