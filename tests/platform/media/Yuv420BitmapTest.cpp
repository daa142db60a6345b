// 4:2:0 pictures to 32-bit bitmaps and back: the matrix formulas in every
// matrix and range, unpainted pixels keeping their luma, the odd last
// column and row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/media/Yuv420Bitmap.h"

namespace {

using media::BgraBitmap;
using media::Yuv420Picture;

// Red and blue weights of the luma sum; the green one is 1 - kr - kb, so it is not stored.
struct MatrixCase {
  const char* name;
  int matrix;  // AVColorSpace
  double kr, kb;
};

// Matrix 2, unspecified, is expected to convert with the bt601 weights.
const MatrixCase kMatrices[] = {
    {"bt601", 6, 0.299, 0.114},  {"bt709", 1, 0.2126, 0.0722},     {"fcc", 4, 0.30, 0.11},
    {"smpte240m", 7, 0.212, 0.087}, {"bt2020", 9, 0.2627, 0.0593}, {"unspecified", 2, 0.299, 0.114},
};

// A picture of its own planes.
struct Planes {
  int width, height;
  std::vector<std::uint8_t> y, u, v;
  // The initializers call cw() and ch(), which works because width and height are declared, and so
  // set, before the planes.
  Planes(int w, int h) : width(w), height(h), y(w * h), u(cw() * ch()), v(cw() * ch()) {}
  // Rounds up, so an odd last column still has a chroma sample: width 67 gives 34.
  int cw() const { return (width + 1) / 2; }
  int ch() const { return (height + 1) / 2; }
  // Points into the vectors without copying: writes through the view change this object, and the
  // view must not outlive it. A copy of the whole struct has planes of its own.
  Yuv420Picture View() {
    Yuv420Picture p;
    p.data[0] = y.data(), p.data[1] = u.data(), p.data[2] = v.data();
    p.linesize[0] = width, p.linesize[1] = p.linesize[2] = cw();
    p.width = width, p.height = height;
    return p;
  }
};

struct Bitmap {
  int width, height;
  std::vector<std::uint32_t> pixels;
  Bitmap(int w, int h) : width(w), height(h), pixels(w * h, 0) {}
  BgraBitmap View() { return {reinterpret_cast<std::uint8_t*>(pixels.data()), width * 4}; }
  std::uint32_t& At(int x, int y) { return pixels[y * width + x]; }
};

// Advances the seed and returns its upper 16 bits, as the low bits of such a generator repeat
// quickly. Fixed seeds make every run use the same samples.
std::uint32_t Seeded(std::uint32_t& seed) { return seed = seed * 1103515245 + 12345, seed >> 16; }

double Clamp(double v) { return std::clamp(v, 0.0, 255.0); }

struct Rgb {
  double r, g, b;
};

// Decodes one sample in floating point, clamped but not rounded, which is why the tests allow a
// difference of 1. Limited luma 235 gives (235 - 16) * 255 / 219 = 255, and chroma 128 adds
// nothing.
Rgb Reference(const MatrixCase& m, bool full, int Y, int U, int V) {
  const double y = full ? Y : (Y - 16) * 255.0 / 219;
  const double s = full ? 1.0 : 255.0 / 224;
  const double u = (U - 128) * s, v = (V - 128) * s;
  const double kg = 1 - m.kr - m.kb;
  // Green has no chroma of its own: its two terms follow from solving the weighted luma sum for g,
  // hence the division by kg.
  return {Clamp(y + 2 * (1 - m.kr) * v), Clamp(y - 2 * m.kb * (1 - m.kb) / kg * u - 2 * m.kr * (1 - m.kr) / kg * v),
          Clamp(y + 2 * (1 - m.kb) * u)};
}

// The inverse of Reference for a colour within 0 to 255. Pure red in full-range bt601 has luma
// 0.299 * 255 = 76.2, so V is 128 + 178.8 / 1.402 = 255.5, clamped to 255.
void ReferenceYuv(const MatrixCase& m, bool full, Rgb c, double& Y, double& U, double& V) {
  const double kg = 1 - m.kr - m.kb;
  const double luma = m.kr * c.r + kg * c.g + m.kb * c.b;
  const double ys = full ? 1.0 : 219.0 / 255, cs = full ? 1.0 : 224.0 / 255;
  Y = Clamp((full ? 0 : 16) + luma * ys);
  U = Clamp(128 + (c.b - luma) / (2 * (1 - m.kb)) * cs);
  V = Clamp(128 + (c.r - luma) / (2 * (1 - m.kr)) * cs);
}

int Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
int Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
int Blue(std::uint32_t p) { return p & 0xFF; }

// GoogleTest finds this overload by argument lookup and prints the name in failure messages
// instead of the struct's bytes.
void PrintTo(const MatrixCase& m, std::ostream* os) { *os << m.name; }

class Yuv420BitmapTest : public ::testing::TestWithParam<std::tuple<MatrixCase, bool>> {};

TEST_P(Yuv420BitmapTest, PixelsFollowTheMatrixBothWays) {
  const auto& [m, full] = GetParam();
  const media::YuvCoefficients c = media::YuvCoefficientsFor(m.matrix, full);
  constexpr int kW = 67, kH = 9;  // odd: vector bodies and their tails
  Planes picture(kW, kH);
  std::uint32_t seed = 99;
  // The samples span 0 to 255, so many combinations lie outside RGB and the clamping is tested
  // too.
  for (auto* plane : {&picture.y, &picture.u, &picture.v})
    for (auto& s : *plane) s = std::uint8_t(Seeded(seed));
  Bitmap bitmap(kW, kH);
  media::Yuv420ToBgra(picture.View(), bitmap.View(), {0, kH, 0, kW}, c);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Each chroma sample serves a 2x2 block. The last pixel (66, 8) uses 4 * 34 + 33 = 169, the
      // last of 170 samples.
      const int ci = (y / 2) * picture.cw() + x / 2;
      const Rgb want = Reference(m, full, picture.y[y * kW + x], picture.u[ci], picture.v[ci]);
      const std::uint32_t got = bitmap.At(x, y);
      ASSERT_EQ(got >> 24, 0xFFu);
      ASSERT_NEAR(Red(got), want.r, 1.0) << x << "," << y;
      ASSERT_NEAR(Green(got), want.g, 1.0) << x << "," << y;
      ASSERT_NEAR(Blue(got), want.b, 1.0) << x << "," << y;
    }

  // Back: every pixel painted, so each pixel's luma and each block's mean.
  Bitmap painted(kW, kH), untouched(kW, kH);
  // A seeded value has 16 bits, so the first fills red and green and the second, masked, blue. The
  // opaque alpha makes each pixel differ from the all-zero `untouched`, so all of them count as
  // painted.
  for (auto& p : painted.pixels) p = 0xFF000000u | Seeded(seed) << 8 | (Seeded(seed) & 0xFF);
  Yuv420Picture out = picture.View();
  // A band is one row of chroma blocks, two picture rows high; nine rows make five bands, the last
  // with a single row.
  for (int band = 0; band < picture.ch(); ++band)
    media::BgraBlocksToYuv420(painted.View(), untouched.View(), out, band, 0, kW, c);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t p = painted.At(x, y);
      double Y, U, V;
      ReferenceYuv(m, full, {double(Red(p)), double(Green(p)), double(Blue(p))}, Y, U, V);
      ASSERT_NEAR(picture.y[y * kW + x], Y, 1.0) << x << "," << y;
    }
  for (int by = 0; by < picture.ch(); ++by)
    for (int bx = 0; bx < picture.cw(); ++bx) {
      Rgb mean{0, 0, 0};
      // Counts the pixels really inside the picture: 4 in a whole block, 2 on the odd edge, 1 in
      // the corner. Dividing by a fixed 4 would darken the mean there.
      int n = 0;
      for (int y = 2 * by; y < std::min(kH, 2 * by + 2); ++y)
        for (int x = 2 * bx; x < std::min(kW, 2 * bx + 2); ++x, ++n) {
          const std::uint32_t p = painted.At(x, y);
          mean.r += Red(p), mean.g += Green(p), mean.b += Blue(p);
        }
      mean = {mean.r / n, mean.g / n, mean.b / n};
      double Y, U, V;
      ReferenceYuv(m, full, mean, Y, U, V);
      ASSERT_NEAR(picture.u[by * picture.cw() + bx], U, 1.0) << bx << "," << by;
      ASSERT_NEAR(picture.v[by * picture.cw() + bx], V, 1.0) << bx << "," << by;
    }
}

// A block with one pixel painted: the other three keep their luma exactly,
// the block's chroma moves towards the paint; blocks beside it stay.
TEST_P(Yuv420BitmapTest, UnpaintedPixelsOfAWrittenBlockKeepTheirLuma) {
  const auto& [m, full] = GetParam();
  const media::YuvCoefficients c = media::YuvCoefficientsFor(m.matrix, full);
  constexpr int kW = 8, kH = 4;
  Planes picture(kW, kH);
  std::uint32_t seed = 7;
  // Most of these lie outside RGB, so their luma would not come back.
  for (auto* plane : {&picture.y, &picture.u, &picture.v})
    for (auto& s : *plane) s = std::uint8_t(Seeded(seed));
  picture.u[1] = 250;  // block (1, 0): bright and strongly blue, so blue clips
  picture.v[1] = 100;
  // The three pixels of the block that stay unpainted: (2, 0), (3, 0) and (2, 1). The fourth, (3,
  // 1), gets the paint.
  for (int i : {2, 3, kW + 2}) picture.y[i] = 235;
  // A deep copy, needed because the write-back below goes through a view into `picture` itself.
  const Planes decoded = picture;
  Bitmap bitmap(kW, kH);
  media::Yuv420ToBgra(picture.View(), bitmap.View(), {0, kH, 0, kW}, c);
  const Bitmap untouched = bitmap;
  bitmap.At(3, 1) = 0xFFFF0000u;  // pure red into block (1, 0)
  Yuv420Picture out = picture.View();
  Bitmap before = untouched;
  // Band 0 and columns 2 to 4 select just block (1, 0), so a change anywhere else means the write
  // left its range.
  media::BgraBlocksToYuv420(bitmap.View(), before.View(), out, 0, 2, 4, c);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (x == 3 && y == 1) continue;
      EXPECT_EQ(picture.y[y * kW + x], decoded.y[y * kW + x]) << x << "," << y;
    }
  EXPECT_NE(picture.y[1 * kW + 3], decoded.y[1 * kW + 3]);
  EXPECT_GT(picture.v[1], decoded.v[1]);  // Cr up, towards red
  for (int i = 0; i < picture.cw() * picture.ch(); ++i) {
    if (i == 1) continue;
    EXPECT_EQ(picture.u[i], decoded.u[i]) << i;
  }
}

// A block written back unpainted comes back to its own chroma (within one
// level) and its own luma.
TEST_P(Yuv420BitmapTest, AnUnpaintedBlockRoundTrips) {
  const auto& [m, full] = GetParam();
  const media::YuvCoefficients c = media::YuvCoefficientsFor(m.matrix, full);
  constexpr int kW = 5, kH = 3;  // the last column and row cover one pixel
  Planes picture(kW, kH);
  std::uint32_t seed = 3;
  // Luma 70 to 169 with chroma 120 to 135 stays inside RGB in every tested matrix, so nothing
  // clips and the chroma can be recovered.
  for (auto& s : picture.y) s = std::uint8_t(70 + Seeded(seed) % 100);
  for (auto* plane : {&picture.u, &picture.v})
    for (auto& s : *plane) s = std::uint8_t(120 + Seeded(seed) % 16);
  const Planes decoded = picture;
  Bitmap bitmap(kW, kH);
  media::Yuv420ToBgra(picture.View(), bitmap.View(), {0, kH, 0, kW}, c);
  Yuv420Picture out = picture.View();
  // The same bitmap serves as painted and as untouched, so no pixel differs and each must keep its
  // luma exactly.
  for (int band = 0; band < picture.ch(); ++band)
    media::BgraBlocksToYuv420(bitmap.View(), bitmap.View(), out, band, 0, kW, c);
  EXPECT_EQ(picture.y, decoded.y);
  for (int i = 0; i < picture.cw() * picture.ch(); ++i) {
    EXPECT_NEAR(picture.u[i], decoded.u[i], 1) << i;
    EXPECT_NEAR(picture.v[i], decoded.v[i], 1) << i;
  }
}

// Six matrices in two ranges run every test above twelve times.
INSTANTIATE_TEST_SUITE_P(Matrices, Yuv420BitmapTest,
                         ::testing::Combine(::testing::ValuesIn(kMatrices), ::testing::Bool()),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, and must be
                           // unique; the range suffix tells the two runs of a matrix apart, as in
                           // bt601Full and bt601Limited.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Full" : "Limited");
                         });

}  // namespace
