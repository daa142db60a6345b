/*
 * Checks the bitmap operations: smooth resizing, tiling, clipped copying and the exchange of
 * regions with a QImage frame. Resizing and tiling are compared with slow reference versions
 * written out here, which compute each pixel on its own. Most sources encode a pixel's position in
 * its colour, so a wrong offset shows up as a wrong value. Where work can be split, by rows or by
 * bands of rows, the pieces have to give the same bytes as the whole.
 */
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/gfx/FastBMPOps.h"

using gfx::TFastBMP;

namespace {

// Pixels are three bytes in the order blue, green, red. The position is not checked, so it must
// lie inside the bitmap.
void Put(TFastBMP& bmp, int x, int y, uint8_t b, uint8_t g, uint8_t r) {
  uint8_t* p = bmp.Row(y) + x * 3;
  p[0] = b;
  p[1] = g;
  p[2] = r;
}
int Blue(const TFastBMP& bmp, int x, int y) { return bmp.Row(y)[x * 3]; }
int Red(const TFastBMP& bmp, int x, int y) { return bmp.Row(y)[x * 3 + 2]; }

// Blue holds the column and green the row, both counted from 1, so that 0 is left to mean black or
// untouched. Sizes must stay below 256 or the numbers would wrap.
TFastBMP Numbered(int w, int h) {
  TFastBMP bmp(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) Put(bmp, x, y, uint8_t(x + 1), uint8_t(y + 1), 200);
  return bmp;
}

TEST(SmoothResize, SameSizeIsAnExactCopy) {
  const TFastBMP src = Numbered(5, 3);
  TFastBMP dst(5, 3);
  gfx::SmoothResize(src, dst);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Blue(dst, x, y), x + 1);
}

TEST(SmoothResize, EnlargingRampsBetweenNeighboursAndKeepsTheEdges) {
  TFastBMP src(2, 1);
  Put(src, 0, 0, 0, 0, 0);
  Put(src, 1, 0, 200, 200, 200);
  TFastBMP dst(8, 1);
  gfx::SmoothResize(src, dst);
  EXPECT_EQ(Blue(dst, 0, 0), 0);
  EXPECT_EQ(Blue(dst, 7, 0), 200);
  for (int x = 1; x < 8; ++x) EXPECT_GE(Blue(dst, x, 0), Blue(dst, x - 1, 0)) << x;
  // Column 4 reads source position 4.5 * 2 / 8 - 0.5 = 0.625, about 125, and column 3 reads 0.375,
  // about 75. Columns 0 and 7 fall outside the two pixel centres and take the edge values
  // unchanged.
  EXPECT_GT(Blue(dst, 4, 0), 0);
  EXPECT_LT(Blue(dst, 3, 0), 200);
}

TEST(SmoothResize, HalvingAveragesNeighbours) {
  TFastBMP src(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Put(src, x, y, (x + y) % 2 ? 255 : 0, 0, 0);
  TFastBMP dst(2, 2);
  gfx::SmoothResize(src, dst);
  // Each result lies midway between four pixels, two of 255 and two of 0, so the average is 127.5;
  // the tolerance allows either rounding.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_NEAR(Blue(dst, x, y), 128, 1);
}

// The resize written out pixel by pixel: the four neighbours weighted along
// x inside each source row, then the two rows along y, rounded once.
TFastBMP SmoothResizeByDefinition(const TFastBMP& src, int w, int h) {
  // The two source indices to blend along one axis, and the weight of the second out of 256; the
  // first gets 256 - w.
  struct Tap {
    int i0, i1, w;
  };
  auto taps = [](int from, int to) {
    std::vector<Tap> out;
    for (int d = 0; d < to; ++d) {
      // Maps pixel centres, not corners: going from 4 to 2, d = 0 gives 0.5 * 2 - 0.5 = 0.5,
      // halfway between pixels 0 and 1. The clamp holds positions beyond the outer centres at the
      // edge pixel.
      const double s = std::clamp((d + 0.5) * from / to - 0.5, 0.0, double(from - 1));
      const int i0 = int(s);
      // At the last pixel the right neighbour is the pixel itself, which keeps the index inside
      // the source.
      out.push_back({i0, std::min(i0 + 1, from - 1), int((s - i0) * 256 + 0.5)});
    }
    return out;
  };
  const std::vector<Tap> xs = taps(src.Width, w), ys = taps(src.Height, h);
  TFastBMP dst(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        const Tap &tx = xs[x], &ty = ys[y];
        const int top = src.Row(ty.i0)[3 * tx.i0 + ch] * (256 - tx.w) + src.Row(ty.i0)[3 * tx.i1 + ch] * tx.w;
        const int bottom = src.Row(ty.i1)[3 * tx.i0 + ch] * (256 - tx.w) + src.Row(ty.i1)[3 * tx.i1 + ch] * tx.w;
        // The weights of both axes multiply to a total of 65536, so the shift by 16 divides by it
        // and 32768 adds the half for rounding. The largest sum, 255 * 65536 + 32768, fits an int.
        dst.Row(y)[3 * x + ch] = uint8_t((top * (256 - ty.w) + bottom * ty.w + 32768) >> 16);
      }
  return dst;
}

TEST(SmoothResize, EveryByteFollowsTheBilinearFormula) {
  struct Case {
    int SrcW, SrcH, DstW, DstH;
  };
  // Enlarging, shrinking, a single pixel, a single row and an unchanged size; the one-pixel and
  // one-row sources have no second neighbour to blend with.
  const Case cases[] = {{320, 240, 1001, 563}, {64, 48, 17, 11}, {1, 1, 6, 4}, {7, 1, 3, 5}, {5, 9, 5, 9}};
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 gen(11);
  for (const Case& c : cases) {
    TFastBMP src(c.SrcW, c.SrcH);
    for (int y = 0; y < c.SrcH; ++y)
      for (int i = 0; i < 3 * c.SrcW; ++i) src.Row(y)[i] = uint8_t(gen());
    TFastBMP dst(c.DstW, c.DstH);
    gfx::SmoothResize(src, dst);
    const TFastBMP want = SmoothResizeByDefinition(src, c.DstW, c.DstH);
    // Compares just the 3 * DstW picture bytes of each row, not whatever may follow them in
    // memory.
    for (int y = 0; y < c.DstH; ++y)
      ASSERT_TRUE(std::equal(dst.Row(y), dst.Row(y) + 3 * c.DstW, want.Row(y)))
          << c.SrcW << "x" << c.SrcH << " to " << c.DstW << "x" << c.DstH << ", row " << y;
    // The rows one at a time, also four bytes a pixel.
    const gfx::TSmoothResizer rows(src, c.DstW, c.DstH, 4);
    std::vector<uint8_t> row(4 * size_t(c.DstW));
    for (int y = 0; y < c.DstH; ++y) {
      rows.Row(y, row.data());
      for (int x = 0; x < c.DstW; ++x) {
        ASSERT_TRUE(std::equal(&row[4 * x], &row[4 * x] + 3, want.Row(y) + 3 * x)) << x << "," << y;
        // With four bytes a pixel the fourth must be written as 255; the buffer starts at 0, so
        // leaving it out would show.
        ASSERT_EQ(row[4 * x + 3], 255);
      }
    }
  }
}

TEST(SmoothResize, WalksGiveTheSameRowsInAnyOrder) {
  std::mt19937 gen(12);
  TFastBMP src(37, 23);
  for (int y = 0; y < src.Height; ++y)
    for (int i = 0; i < 3 * src.Width; ++i) src.Row(y)[i] = uint8_t(gen());
  // Enlarging reads each source row for several rows, shrinking skips some.
  for (const auto& [w, h] : {std::pair{91, 70}, std::pair{13, 8}}) {
    const TFastBMP want = SmoothResizeByDefinition(src, w, h);
    std::vector<int> order(h);
    for (int y = 0; y < h; ++y) order[y] = y;
    // The rising and falling orders are copied before the shuffle below changes `order` in place.
    std::vector<std::vector<int>> orders = {order, std::vector<int>(order.rbegin(), order.rend())};
    std::shuffle(order.begin(), order.end(), gen);
    orders.push_back(order);
    for (int bytes : {3, 4}) {
      const gfx::TSmoothResizer resizer(src, w, h, bytes);
      for (const std::vector<int>& rows : orders) {
        // One walk serves all rows of an order, so whatever it keeps from one row must not spoil
        // the next, even when the next lies above. Each order starts with a new walk.
        gfx::TSmoothResizer::TWalk walk(resizer);
        std::vector<uint8_t> row(size_t(bytes) * w);
        for (int y : rows) {
          walk.Row(y, row.data());
          for (int x = 0; x < w; ++x) {
            ASSERT_TRUE(std::equal(&row[bytes * x], &row[bytes * x] + 3, want.Row(y) + 3 * x))
                << w << "x" << h << ", " << bytes << " bytes, pixel " << x << "," << y;
            if (bytes == 4) {
              ASSERT_EQ(row[4 * x + 3], 255);
            }
          }
        }
      }
    }
  }
}

TEST(SmoothResize, EmptyBitmapsAreLeftAlone) {
  TFastBMP empty;
  TFastBMP dst(3, 3);
  // A marker in the middle shows whether the call with an empty source wrote to the destination.
  Put(dst, 1, 1, 9, 9, 9);
  gfx::SmoothResize(empty, dst);
  EXPECT_EQ(Blue(dst, 1, 1), 9);
  gfx::SmoothResize(dst, empty);
  EXPECT_TRUE(empty.Empty());
}

// The tile pattern: source pixel or black gap at every destination pixel.
int ExpectedTile(int x, int y, int w, int h, int gap, int phaseX, int phaseY) {
  // C++ keeps the sign of the dividend in %, so a negative phase needs the second step: with w =
  // 3, gap = 1 and phase -2, x = 0 gives -2, then (-2 + 4) % 4 = 2.
  const int px = ((x + phaseX) % (w + gap) + (w + gap)) % (w + gap);
  const int py = ((y + phaseY) % (h + gap) + (h + gap)) % (h + gap);
  // px + 1 is the blue value Numbered gives to column px; 0 stands for the gap.
  return px < w && py < h ? px + 1 : 0;
}

TEST(TileInto, RepeatsWithBlackGapsFromThePhase) {
  struct Case {
    int gap, phaseX, phaseY;
  };
  // The cases include phases below zero and phases larger than one period, both of which have to
  // wrap round.
  for (const Case c : {Case{0, 0, 0}, Case{2, 0, 0}, Case{3, 4, 1}, Case{1, -2, -7}, Case{0, 9, 9}}) {
    const TFastBMP src = Numbered(3, 2);
    TFastBMP dst(17, 11);
    gfx::TileInto(src, dst, c.gap, c.phaseX, c.phaseY);
    for (int y = 0; y < dst.Height; ++y)
      for (int x = 0; x < dst.Width; ++x)
        ASSERT_EQ(Blue(dst, x, y), ExpectedTile(x, y, 3, 2, c.gap, c.phaseX, c.phaseY))
            << "gap " << c.gap << " phase " << c.phaseX << "," << c.phaseY << " at " << x << "," << y;
  }
}

TEST(TileInto, NegativeGapActsAsNoGapAndEmptySourceGivesBlack) {
  const TFastBMP src = Numbered(2, 2);
  TFastBMP dst(5, 5);
  gfx::TileInto(src, dst, -4);
  EXPECT_EQ(Blue(dst, 2, 2), 1);
  EXPECT_EQ(Blue(dst, 3, 0), 2);
  // The width plus this gap is 2,000,000,002, still within an int. Pixel (2, 0) held 1 after the
  // call before, so reading 0 there shows that gaps are painted black, not skipped.
  gfx::TileInto(src, dst, 2'000'000'000);
  EXPECT_EQ(Blue(dst, 1, 1), 2) << "a huge gap leaves the one copy at the corner";
  EXPECT_EQ(Blue(dst, 2, 0), 0);
  EXPECT_EQ(Blue(dst, 4, 4), 0);
  gfx::TileInto(TFastBMP(), dst, 0);
  EXPECT_EQ(Blue(dst, 0, 0), 0);
  EXPECT_EQ(Red(dst, 4, 4), 0);
}

TEST(CopyRect, IsClippedToBothBitmaps) {
  const TFastBMP src = Numbered(4, 4);
  TFastBMP dst(3, 3);
  // Destination (x, y) takes source (x + 2, y + 1), so columns 0 and 1 are filled and column 2
  // would need source column 4, which does not exist.
  gfx::CopyRect(src, 0, 0, dst, -2, -1, 4, 4);
  EXPECT_EQ(Blue(dst, 0, 0), 3);  // src (2, 1)
  EXPECT_EQ(Blue(dst, 1, 2), 4);  // src (3, 3)
  EXPECT_EQ(Red(dst, 2, 0), 0);   // beyond the source's right edge
  gfx::CopyRect(src, 10, 10, dst, 0, 0, 4, 4);  // wholly outside: nothing
  EXPECT_EQ(Blue(dst, 0, 0), 3);
}

TEST(FrameExchange, RegionsRoundTripAndClip) {
  QImage frame(6, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) frame.setPixel(x, y, qRgb(10 * y, 0, x));
  TFastBMP region(3, 3);
  // Region (x, y) is frame (x + 4, y + 2). Only its upper left 2 x 2 pixels lie on the 6 x 4
  // frame; (1, 1), for example, is frame (5, 3) with red 30.
  gfx::CopyFromFrame(frame, 4, 2, region);
  EXPECT_EQ(Blue(region, 0, 0), 4);
  EXPECT_EQ(Red(region, 1, 1), 30);
  EXPECT_EQ(Blue(region, 2, 2), 0) << "outside the frame stays as it was";

  Put(region, 0, 0, 99, 98, 97);
  gfx::CopyToFrame(region, frame, 4, 2);
  // The bytes were put in as blue 99, green 98, red 97, so this also checks that the channels are
  // not swapped on the way to the frame.
  EXPECT_EQ(frame.pixel(4, 2), qRgb(97, 98, 99));
  EXPECT_EQ(frame.pixel(3, 2), qRgb(20, 0, 3)) << "outside the region unchanged";
  gfx::CopyToFrame(region, frame, -3, -3);  // wholly outside
  EXPECT_EQ(frame.pixel(0, 0), qRgb(0, 0, 0));
}

}  // namespace

namespace {

TEST(FrameExchange, RowBandsTogetherMatchOneCopy) {
  QImage frame(7, 9, QImage::Format_RGB32);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 7; ++x) frame.setPixel(x, y, qRgb(x * 30, y * 25, x + y));
  TFastBMP whole(5, 6), banded(5, 6);
  // Starting at row -1 puts the region's first row above the frame, so the first band has to
  // handle clipping as well.
  gfx::CopyFromFrame(frame, 1, -1, whole);
  const gfx::TFrameView view = gfx::ViewOf(frame);
  gfx::CopyFromFrame(view, 1, -1, banded, 0, 2);
  // Bands are half-open: the first covers rows 0 and 1, and this one goes on from row 2 without
  // overlap.
  gfx::CopyFromFrame(view, 1, -1, banded, 2, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 5 * 3; ++x) ASSERT_EQ(whole.Row(y)[x], banded.Row(y)[x]) << x << "," << y;

  QImage a = frame, b = frame;
  gfx::CopyToFrame(whole, a, 3, 4);
  const gfx::TFrameView other = gfx::ViewOf(b);
  gfx::CopyToFrame(whole, other, 3, 4, 0, 3);
  // An end of -1 has to mean the region's last row: rows 3 and 4 land on frame rows 7 and 8, and
  // without them the two images would differ. Row 5 falls below the frame.
  gfx::CopyToFrame(whole, other, 3, 4, 3, -1);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.pixel(3, 5), frame.pixel(1, 0)) << "frame (1, 0) is region (0, 1), drawn back at (3, 4 + 1)";
}

}  // namespace
