/*
 * Converts 4:2:0 pictures to 32-bit BGRA for painting and writes painted blocks back into the
 * planes. YuvCoefficientsFor turns a matrix number and range into integer factors that both
 * directions share. Yuv420ToBgra clips a span and converts it row by row; BgraBlocksToYuv420 later
 * takes one band of two rows, with the painted bitmap and an untouched copy to compare it with.
 * Both directions need the same coefficients, or the colours shift.
 */
#pragma GCC optimize("O3")
#include "platform/media/Yuv420Bitmap.h"

#include <algorithm>
#include <cmath>

// The row loops are also built for AVX2 and AVX-512 and picked at load time.
#ifdef VESTREL_NO_CPU_DISPATCH
#define YUV_ROW_KERNEL
#else
#define YUV_ROW_KERNEL __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif

namespace media {

namespace {

// Factors are 16.16 fixed point: 1.0 is 65536. Adding kHalf before the shift rounds to the nearest
// integer instead of down.
constexpr int kShift = 16;
constexpr std::int32_t kHalf = 1 << (kShift - 1);

std::int32_t fixed(double v) { return static_cast<std::int32_t>(std::lround(v * (1 << kShift))); }

inline std::uint8_t clampByte(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

struct LumaWeights {
  double kr, kb;
};

// The numbers are the standard matrix codes, as in FFmpeg's AVColorSpace. The green weight is left
// out because the three sum to 1; unlisted codes fall back to BT.601.
LumaWeights weightsOf(int matrix) {
  switch (matrix) {
    case 1: return {0.2126, 0.0722};   // BT.709
    case 4: return {0.30, 0.11};       // FCC
    case 7: return {0.212, 0.087};     // SMPTE 240M
    case 9:
    case 10: return {0.2627, 0.0593};  // BT.2020
    default: return {0.299, 0.114};    // BT.601
  }
}

// `y` already holds the rounding half, so the chroma terms must come without one. Sums below zero
// or above 255 are normal for saturated colours and are clamped. Alpha is always opaque.
inline std::uint32_t bgraOf(std::int32_t y, std::int32_t r, std::int32_t g, std::int32_t b) {
  const std::uint32_t R = clampByte((y + r) >> kShift), G = clampByte((y + g) >> kShift), B = clampByte((y + b) >> kShift);
  return 0xFF000000u | R << 16 | G << 8 | B;
}

// Pixels [2 * first, 2 * last) of a row: two pixels a chroma sample.
YUV_ROW_KERNEL void pairsToBgra(const std::uint8_t* __restrict Y, const std::uint8_t* __restrict U,
                                const std::uint8_t* __restrict V, std::uint32_t* __restrict out, int first, int last,
                                YuvCoefficients c) {
  // The chroma terms are computed once and serve both pixels. In limited range, neutral white Y =
  // 235 gives 219 * 76309 + 32768, which shifts down to 255.
  for (int i = first; i < last; ++i) {
    const std::int32_t u = U[i] - 128, v = V[i] - 128;
    const std::int32_t r = c.rv * v, g = -c.gu * u - c.gv * v, b = c.bu * u;
    const std::int32_t y0 = (Y[2 * i] - c.yOffset) * c.yScale + kHalf;
    const std::int32_t y1 = (Y[2 * i + 1] - c.yOffset) * c.yScale + kHalf;
    out[2 * i] = bgraOf(y0, r, g, b);
    out[2 * i + 1] = bgraOf(y1, r, g, b);
  }
}

void rowToBgra(const std::uint8_t* Y, const std::uint8_t* U, const std::uint8_t* V, std::uint32_t* out, int left,
               int right, const YuvCoefficients& c) {
  const auto one = [&](int x) {
    const std::int32_t u = U[x >> 1] - 128, v = V[x >> 1] - 128;
    out[x] = bgraOf((Y[x] - c.yOffset) * c.yScale + kHalf, c.rv * v, -c.gu * u - c.gv * v, c.bu * u);
  };
  if (left >= right) return;
  // Odd edges are done singly because the pair loop starts and ends on whole chroma samples. For
  // [3, 8), pixel 3 uses chroma sample 1, then pairs 2 and 3 cover pixels 4 to 7.
  if (left & 1) one(left++);
  if (right & 1) one(--right);
  pairsToBgra(Y, U, V, out, left / 2, right / 2, c);
}

inline std::int32_t red(std::uint32_t p) { return (p >> 16) & 0xFF; }
inline std::int32_t green(std::uint32_t p) { return (p >> 8) & 0xFF; }
inline std::int32_t blue(std::uint32_t p) { return p & 0xFF; }

inline std::uint8_t lumaOf(std::uint32_t p, const YuvCoefficients& c) {
  return clampByte((c.yr * red(p) + c.yg * green(p) + c.yb * blue(p) + (c.yOffset << kShift) + kHalf) >> kShift);
}

// One row of a band's luma: only the pixels that differ from `untouched`.
YUV_ROW_KERNEL void lumaRow(const std::uint32_t* painted, const std::uint32_t* untouched, std::uint8_t* Y,
                            int begin, int end, YuvCoefficients c) {
  // Pixels nobody painted keep their exact Y bytes, as a trip through RGB and back could change
  // them by rounding.
  for (int x = begin; x < end; ++x)
    if (painted[x] != untouched[x]) Y[x] = lumaOf(painted[x], c);
}

// The chroma of blocks [begin / 2, ...) from one or two rows of pixels.
YUV_ROW_KERNEL void chromaRow(const std::uint32_t* top, const std::uint32_t* bottom, std::uint8_t* U,
                              std::uint8_t* V, int begin, int end, YuvCoefficients c) {
  // `begin` must be even, or the blocks would straddle two chroma samples.
  const int pairs = (end - begin) / 2;
  const int first = begin / 2;
  // Sums of four pixels: a row given twice when the picture has an odd last
  // row, so every block weighs four.
  for (int i = 0; i < pairs; ++i) {
    const std::uint32_t a = top[begin + 2 * i], b = top[begin + 2 * i + 1];
    const std::uint32_t d = bottom[begin + 2 * i], e = bottom[begin + 2 * i + 1];
    const std::int32_t r = red(a) + red(b) + red(d) + red(e);
    const std::int32_t g = green(a) + green(b) + green(d) + green(e);
    const std::int32_t bl = blue(a) + blue(b) + blue(d) + blue(e);
    // The inputs are sums of four, so the shift is two bits longer, and the neutral 128 and the
    // rounding half are scaled by four to match. For grey the three weights cancel to about zero
    // and 128 remains.
    U[first + i] = clampByte((c.ur * r + c.ug * g + c.ub * bl + (128 << (kShift + 2)) + (kHalf << 2)) >> (kShift + 2));
    V[first + i] = clampByte((c.vr * r + c.vg * g + c.vb * bl + (128 << (kShift + 2)) + (kHalf << 2)) >> (kShift + 2));
  }
  if ((end - begin) % 2) {  // an odd last column: its block has one pixel a row
    const std::uint32_t a = top[end - 1], d = bottom[end - 1];
    // Each pixel is doubled, so the two still weigh four and the same shift applies.
    const std::int32_t r = 2 * (red(a) + red(d)), g = 2 * (green(a) + green(d)), bl = 2 * (blue(a) + blue(d));
    U[first + pairs] = clampByte((c.ur * r + c.ug * g + c.ub * bl + (128 << (kShift + 2)) + (kHalf << 2)) >> (kShift + 2));
    V[first + pairs] = clampByte((c.vr * r + c.vg * g + c.vb * bl + (128 << (kShift + 2)) + (kHalf << 2)) >> (kShift + 2));
  }
}

const std::uint32_t* rowOf(BgraBitmap b, int y) {
  // The stride counts bytes, so it is applied before the cast to 32-bit pixels.
  return reinterpret_cast<const std::uint32_t*>(b.pixels + std::ptrdiff_t(y) * b.stride);
}

}  // namespace

YuvCoefficients YuvCoefficientsFor(int matrix, bool fullRange) {
  const auto [kr, kb] = weightsOf(matrix);
  const double kg = 1 - kr - kb;
  const double luma = fullRange ? 1.0 : 219.0 / 255;    // RGB span to the Y span
  const double chroma = fullRange ? 1.0 : 224.0 / 255;  // to the Cb/Cr span
  YuvCoefficients c;
  c.fullRange = fullRange;
  c.yOffset = fullRange ? 0 : 16;
  c.yScale = fixed(1 / luma);
  c.rv = fixed(2 * (1 - kr) / chroma);
  c.bu = fixed(2 * (1 - kb) / chroma);
  // Green follows from solving the luma equation for G, hence the division by its weight. For
  // BT.601 in full range this factor is 2 * 0.114 * 0.886 / 0.587, about 0.344.
  c.gu = fixed(2 * kb * (1 - kb) / kg / chroma);
  c.gv = fixed(2 * kr * (1 - kr) / kg / chroma);
  c.yr = fixed(kr * luma);
  c.yg = fixed(kg * luma);
  c.yb = fixed(kb * luma);
  // Cb = (B - luma) / (2 (1 - kb)), Cr = (R - luma) / (2 (1 - kr)), scaled.
  const double u = chroma / (2 * (1 - kb)), v = chroma / (2 * (1 - kr));
  c.ur = fixed(-kr * u);
  c.ug = fixed(-kg * u);
  c.ub = fixed((1 - kb) * u);
  c.vr = fixed((1 - kr) * v);
  c.vg = fixed(-kg * v);
  c.vb = fixed(-kb * v);
  return c;
}

void Yuv420ToBgra(const Yuv420Picture& picture, BgraBitmap bitmap, const RowSpan& span, const YuvCoefficients& c) {
  // The span may reach outside the picture; an empty intersection converts nothing. The bitmap is
  // not checked and must hold the picture's clipped rows and columns.
  const int top = std::max(0, span.top), bottom = std::min(picture.height, span.bottom);
  const int left = std::max(0, span.left), right = std::min(picture.width, span.right);
  for (int y = top; y < bottom; ++y)
    rowToBgra(picture.data[0] + std::ptrdiff_t(y) * picture.linesize[0],
              picture.data[1] + std::ptrdiff_t(y / 2) * picture.linesize[1],
              picture.data[2] + std::ptrdiff_t(y / 2) * picture.linesize[2],
              reinterpret_cast<std::uint32_t*>(bitmap.pixels + std::ptrdiff_t(y) * bitmap.stride), left, right, c);
}

void BgraBlocksToYuv420(BgraBitmap painted, BgraBitmap untouched, Yuv420Picture& picture, int band, int begin,
                        int end, const YuvCoefficients& c) {
  // `end` should be even or reach the picture's right edge: an odd end is treated as a last
  // column, and its block would ignore the pixel beside it.
  end = std::min(end, picture.width);
  const int y0 = 2 * band;
  if (begin >= end || y0 >= picture.height) return;
  // Band 3 covers rows 6 and 7; in a picture 7 rows high it has only row 6, which chromaRow then
  // receives twice.
  const int y1 = std::min(y0 + 1, picture.height - 1);
  for (int y = y0; y <= y1; ++y)
    lumaRow(rowOf(painted, y), rowOf(untouched, y), picture.data[0] + std::ptrdiff_t(y) * picture.linesize[0], begin,
            end, c);
  // Unlike luma, chroma is rewritten for each block in the range, painted or not, since one sample
  // stands for all its pixels.
  chromaRow(rowOf(painted, y0), rowOf(painted, y1), picture.data[1] + std::ptrdiff_t(band) * picture.linesize[1],
            picture.data[2] + std::ptrdiff_t(band) * picture.linesize[2], begin, end, c);
}

}  // namespace media
