#pragma GCC optimize("O3")
// Masked compositing. The product table's low byte equals
// floor(a * (s - d) / 256) (an arithmetic shift), which the row loops compute
// directly so that they vectorise; the table stays the reference.

#include <algorithm>
#include <cmath>

#include "layers/BlendModes.h"
#include "layers/FastFX_Kernel.h"
#include "layers/FastFX_Oxbrel.h"
#include "layers/TurnedSampling.h"

namespace layers {

using namespace fastfx;

namespace {

// Blends n bytes of s with d, stores the result into s and composites it
// onto d.
template <int32_t M>
FASTFX_INLINE void BlendRowAs(uint8_t* __restrict s, const uint8_t* __restrict m, uint8_t* __restrict d, int32_t n,
                              int32_t opacity) {
  for (int32_t i = 0; i < n; ++i) {
    // The old destination byte feeds both the blend and the composite, so it is read before d[i]
    // is overwritten.
    const int32_t dv = d[i];
    const int32_t sv = Blend<M>(s[i], dv);
    s[i] = static_cast<uint8_t>(sv);
    d[i] = CompositeByte(sv, dv, m[i], opacity);
  }
}

FASTFX_KERNEL void CompositeRow(const uint8_t* __restrict s, const uint8_t* __restrict m, uint8_t* __restrict d,
                                int32_t n, int32_t opacity) {
  for (int32_t i = 0; i < n; ++i) d[i] = CompositeByte(s[i], d[i], m[i], opacity);
}

FASTFX_KERNEL void BlendRow(uint8_t* __restrict s, const uint8_t* __restrict m, uint8_t* __restrict d, int32_t n,
                            int32_t opacity, int32_t mode) {
  // The mode is resolved once per row, so the byte loop runs a Blend fixed at compile time.
  WithBlendMode(mode, [&](auto M) [[gnu::always_inline]] { BlendRowAs<M.value>(s, m, d, n, opacity); });
}

int32_t ClampOpacity(int32_t opacity) { return std::clamp(opacity, 0, 255); }

// The part of the source that both the mask covers and the destination holds,
// for a source placed with its top-left corner at (x, y).
struct Overlap {
  int32_t Col0 = 0, Col1 = 0, Row0 = 0, Row1 = 0;
  bool Empty() const { return Col0 >= Col1 || Row0 >= Row1; }
};

Overlap PlacedOverlap(const TFastBMP& src, const TFastBMP& mask, const TFastBMP& dst, int32_t x, int32_t y) {
  Overlap o;
  if (src.Empty() || mask.Empty() || dst.Empty()) return o;
  const int64_t w = std::min(src.Width, mask.Width);
  const int64_t h = std::min(src.Height, mask.Height);
  // The 64-bit arithmetic keeps -x and Width - x from overflowing at extreme positions. With 100
  // shared columns, a destination 80 wide and x = -30, Col0 is 30 and Col1 is 110 cut to 100, and
  // these columns land on 0 to 69. A source wholly off the left gives Col0 = Col1 = w and one
  // wholly off the right gives 0 for both, so Empty() catches either.
  o.Col0 = static_cast<int32_t>(std::clamp<int64_t>(-int64_t{x}, 0, w));
  o.Col1 = static_cast<int32_t>(std::clamp<int64_t>(dst.Width - int64_t{x}, 0, w));
  o.Row0 = static_cast<int32_t>(std::clamp<int64_t>(-int64_t{y}, 0, h));
  o.Row1 = static_cast<int32_t>(std::clamp<int64_t>(dst.Height - int64_t{y}, 0, h));
  return o;
}

// rowFn receives a source row number, the byte offset of Col0 and the byte count of the overlap.
// Calls for different rows may run at the same time, and the caller must have ruled out an empty
// overlap.
template <typename RowFn>
void ForOverlapRows(const Overlap& o, RowFn&& rowFn) {
  const int32_t bytes = PixelBytes(o.Col1 - o.Col0);
  gfx::ParallelFor(o.Row1 - o.Row0, RowGrain(bytes), [&](int32_t begin, int32_t end) {
    for (int32_t r = o.Row0 + begin; r < o.Row0 + end; ++r) rowFn(r, 3 * o.Col0, bytes);
  });
}

// ---- rotated drawing ----

struct Sampler {
  const TFastBMP* Src;
  const TFastBMP* Mask;
  int32_t W, H;  // the area both bitmaps cover
};

// Colour and mask are sampled at the same point with the same weights, so the mask stays aligned
// with the turned picture. `col` counts from the start of the destination row, not from col0.
FASTFX_KERNEL void RotatedRow(const Sampler& sp, const TurnedMap& t, uint8_t* __restrict d, int32_t row, int32_t col0,
                              int32_t col1, int32_t opacity, int32_t mode) {
  ForEachTurnedSample(t, sp.W, sp.H, row, col0, col1, [&](int32_t col, const TurnedSample& p) {
    const uint8_t* s0 = sp.Src->Row(p.Y);
    const uint8_t* s1 = sp.Src->Row(p.Y1);
    const uint8_t* m0 = sp.Mask->Row(p.Y);
    const uint8_t* m1 = sp.Mask->Row(p.Y1);
    uint8_t* out = d + 3 * col;
    for (int32_t ch = 0; ch < 3; ++ch) {
      const int32_t a = 3 * p.X + ch, b = 3 * p.X1 + ch;
      const int32_t sv = TurnedBilinear(s0[a], s0[b], s1[a], s1[b], p);
      const int32_t mv = TurnedBilinear(m0[a], m0[b], m1[a], m1[b], p);
      const int32_t dv = out[ch];
      out[ch] = CompositeByte(BlendAny(mode, sv, dv), dv, mv, opacity);
    }
  });
}

// The columns of `row` within [col0, col1) whose pixel centres can map into
// the w x h source, widened by a pixel against rounding: along a row each
// source coordinate is linear in the column, so the span is an interval.
void TurnedSpan(const TurnedMap& t, int32_t w, int32_t h, int32_t row, int32_t& col0, int32_t& col1) {
  const double cy = row + 0.5 - static_cast<double>(t.Y);
  double lo = -INFINITY, hi = INFINITY;
  // Solves for the cx - X that keep one source coordinate in range and intersects them with [lo,
  // hi]. A negative slope yields the ends in reverse, hence the swap. A slope near zero cannot be
  // divided by: the coordinate is constant along the row, so either the row misses and lo =
  // INFINITY empties the span, or this axis sets no limit.
  auto keep = [&](double slope, double offset, double limit) {
    // slope * (cx - X) + offset within [0, limit]
    if (std::abs(slope) < 1e-12) {
      if (offset < -1 || offset > limit + 1) lo = INFINITY;
      return;
    }
    double a = -offset / slope, b = (limit - offset) / slope;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a), hi = std::min(hi, b);
  };
  keep(t.C, -cy * t.S + t.Ox, w);
  keep(t.S, cy * t.C + t.Oy, h);
  if (!(lo <= hi)) {
    col1 = col0;
    return;
  }
  // Half a pixel is subtracted because column c has its centre at c + 0.5. Unturned, with X = 10,
  // Ox = 0 and w = 5, lo = 0 and hi = 5 give first = 8 and last = 16, a safe superset of columns
  // 10 to 14. Clamping happens in double, before the cast, since a far-off value would not fit
  // int32_t.
  const double first = std::floor(lo + static_cast<double>(t.X) - 0.5) - 1;
  const double last = std::ceil(hi + static_cast<double>(t.X) - 0.5) + 1;
  col0 = static_cast<int32_t>(std::clamp(first, static_cast<double>(col0), static_cast<double>(col1)));
  col1 = static_cast<int32_t>(std::clamp(last + 1, static_cast<double>(col0), static_cast<double>(col1)));
}

// Destination columns [Col0, Col1) and rows [Row0, Row1) whose pixel centres
// can map into the source, widened by a margin against rounding.
Overlap TurnedBounds(const TurnedMap& t, int32_t w, int32_t h, const TFastBMP& dst) {
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (int32_t k = 0; k < 4; ++k) {
    // Bit 0 of k picks the left or right edge and bit 1 the top or bottom. Each corner goes
    // through the inverse of the mapping used in TurnedSpan; as that is linear, the extremes of
    // the turned rectangle lie at its corners.
    const double ax = ((k & 1) ? w : 0) - t.Ox;
    const double ay = ((k & 2) ? h : 0) - t.Oy;
    const double cx = t.C * ax + t.S * ay + static_cast<double>(t.X);
    const double cy = -t.S * ax + t.C * ay + static_cast<double>(t.Y);
    minX = std::min(minX, cx), maxX = std::max(maxX, cx);
    minY = std::min(minY, cy), maxY = std::max(maxY, cy);
  }
  constexpr double kMargin = 2;
  auto clampTo = [](double v, int32_t hi) {
    return static_cast<int32_t>(std::clamp(v, 0.0, static_cast<double>(hi)));
  };
  Overlap o;
  o.Col0 = clampTo(std::floor(minX - 0.5 - kMargin), dst.Width);
  // The extra 1 turns the last column into an exclusive end.
  o.Col1 = clampTo(std::ceil(maxX - 0.5 + kMargin) + 1, dst.Width);
  o.Row0 = clampTo(std::floor(minY - 0.5 - kMargin), dst.Height);
  o.Row1 = clampTo(std::ceil(maxY - 0.5 + kMargin) + 1, dst.Height);
  return o;
}

void DrawRotated(const TFastBMP& src, const TFastBMP& mask, TFastBMP& dst, int32_t x, int32_t y, int32_t opacity,
                 double angle, bool centered, int32_t mode) {
  if (src.Empty() || mask.Empty() || dst.Empty() || opacity <= 0) return;
  const Sampler sp{&src, &mask, std::min(src.Width, mask.Width), std::min(src.Height, mask.Height)};
  TurnedMap t;
  InverseTurn(angle, t.C, t.S);
  if (!t.Valid()) return;
  t.X = x;
  t.Y = y;
  // (x, y) is the point the source turns about. Without centring it is the source's top-left
  // corner and Ox, Oy are 0. With centring the unturned source sits in the middle of the
  // destination: widths 200 and 100 with x = 100 give px = 50 and Ox = 50, the middle of the
  // source.
  const int64_t px = centered ? (int64_t{dst.Width} - src.Width) / 2 : x;
  const int64_t py = centered ? (int64_t{dst.Height} - src.Height) / 2 : y;
  t.Ox = static_cast<double>(x - px);
  t.Oy = static_cast<double>(y - py);
  const Overlap box = TurnedBounds(t, sp.W, sp.H, dst);
  if (box.Empty()) return;
  opacity = ClampOpacity(opacity);
  const int32_t grain = RowGrain(int64_t{box.Col1 - box.Col0} * 8);
  gfx::ParallelFor(box.Row1 - box.Row0, grain, [&](int32_t begin, int32_t end) {
    for (int32_t row = box.Row0 + begin; row < box.Row0 + end; ++row) {
      int32_t col0 = box.Col0, col1 = box.Col1;
      TurnedSpan(t, sp.W, sp.H, row, col0, col1);
      if (col0 < col1) RotatedRow(sp, t, dst.Row(row), row, col0, col1, opacity, mode);
    }
  });
}

}  // namespace

uint8_t BlendByte(int32_t Mode, uint8_t s, uint8_t d) { return static_cast<uint8_t>(BlendAny(Mode, s, d)); }

void DrawMasked(const TFastBMP& Src, const TFastBMP& Mask, TFastBMP& Dst, int32_t X, int32_t Y, int32_t Opacity) {
  const Overlap o = PlacedOverlap(Src, Mask, Dst, X, Y);
  if (o.Empty() || Opacity <= 0) return;  // at opacity 0 no byte moves
  Opacity = ClampOpacity(Opacity);
  ForOverlapRows(o, [&](int32_t r, int32_t off, int32_t bytes) {
    CompositeRow(Src.Row(r) + off, Mask.Row(r) + off, Dst.Row(Y + r) + 3 * (X + o.Col0), bytes, Opacity);
  });
}

// Src is changed too: within the overlap it ends up holding the blended bytes, so a second call
// would blend those again. That is also why opacity 0 does not return early here as it does in
// DrawMasked.
void DrawMaskedBlend(TFastBMP& Src, const TFastBMP& Mask, TFastBMP& Dst, int32_t X, int32_t Y, int32_t Opacity,
                     int32_t Mode) {
  const Overlap o = PlacedOverlap(Src, Mask, Dst, X, Y);
  if (o.Empty()) return;
  Opacity = ClampOpacity(Opacity);
  ForOverlapRows(o, [&](int32_t r, int32_t off, int32_t bytes) {
    BlendRow(Src.Row(r) + off, Mask.Row(r) + off, Dst.Row(Y + r) + 3 * (X + o.Col0), bytes, Opacity, Mode);
  });
}

void DrawMaskedRotated(const TFastBMP& Src, const TFastBMP& Mask, TFastBMP& Dst, int32_t X, int32_t Y,
                       int32_t Opacity, double Angle, bool Centered) {
  DrawRotated(Src, Mask, Dst, X, Y, Opacity, Angle, Centered, bmNormal);
}

// Unlike DrawMaskedBlend, this leaves Src untouched, and an opacity of 0 or less does nothing at
// all.
void DrawMaskedRotatedBlend(const TFastBMP& Src, const TFastBMP& Mask, TFastBMP& Dst, int32_t X, int32_t Y,
                            int32_t Opacity, double Angle, bool Centered, int32_t Mode) {
  DrawRotated(Src, Mask, Dst, X, Y, Opacity, Angle, Centered, Mode);
}

}  // namespace layers
