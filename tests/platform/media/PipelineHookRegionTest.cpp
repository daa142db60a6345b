// The hook stage with a region: the pixels it converts for the hook are the
// ones a whole-picture conversion gives, bit for bit, in every chroma layout;
// painting inside the region gives the picture painting on the whole bitmap
// gives; nothing outside it changes.

#include <QPainter>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/media/AVLib.h"
#include "platform/media/PipelineHook.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

using media::FramePtr;

constexpr int kWidth = 416;  // wide enough for column windows inside the row
constexpr int kHeight = 107;  // odd, so the last chroma row covers one row

// A decoded-like picture whose every sample differs from its neighbours, so
// any change in the vertical chroma filter's inputs shows.
FramePtr Picture(AVPixelFormat format) {
  FramePtr frame = media::MakeFrame();
  frame->format = format;
  frame->width = kWidth;
  frame->height = kHeight;
  frame->colorspace = AVCOL_SPC_BT709;
  frame->color_range = AVCOL_RANGE_MPEG;
  if (av::av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
  std::uint32_t seed = 12345;
  for (int p = 0; p < 4 && frame->buf[p]; ++p) {
    std::uint8_t* data = frame->buf[p]->data;
    for (std::size_t i = 0; i < frame->buf[p]->size; ++i) {
      seed = seed * 1103515245 + 12345;
      // 10-bit samples keep to their range with the high byte's low bits.
      data[i] = std::uint8_t(40 + (seed >> 16) % 170);
    }
  }
  return frame;
}

// A second reference, as the decoder hands on; the stage copies before it writes.
FramePtr Clone(const FramePtr& frame) { return FramePtr(av::av_frame_clone(frame.get())); }

struct Pass {
  QImage seen;     // the bitmap as the hook got it
  FramePtr out;    // the picture handed on
};

// One picture through a hook stage that paints `paint` (when not empty) and,
// with `region`, converts only that.
Pass HookPass(const FramePtr& source, AVPixelFormat format, const std::vector<QRect>* region, const QRect& paint) {
  Pass pass;
  media::PipelineHook::Region asked;
  if (region) asked = [region](std::int64_t, QSize) { return *region; };
  media::PipelineHook hook(
      kWidth, kHeight, format, 32, {1, 25}, 0,
      [&](QImage& image, std::int64_t) {
        pass.seen = image.copy();
        if (!paint.isEmpty()) QPainter(&image).fillRect(paint, QColor(250, 10, 30));
      },
      asked);
  // A first frame leaves other pixels in the pooled bitmaps.
  std::string error;
  FramePtr warmUp = Picture(format);
  std::memset(warmUp->data[0], 200, std::size_t(warmUp->linesize[0]));
  hook.Process(std::move(warmUp), 0, error);
  pass.out = hook.Process(Clone(source), 40000, error);
  EXPECT_TRUE(pass.out) << error;
  return pass;
}

// The pixels of `area` (within the frame) in two bitmaps.
bool SameArea(const QImage& a, const QImage& b, QRect area) {
  area &= QRect(0, 0, kWidth, kHeight);
  for (int y = area.top(); y <= area.bottom(); ++y)
    if (std::memcmp(a.constScanLine(y) + area.left() * 4, b.constScanLine(y) + area.left() * 4,
                    std::size_t(area.width()) * 4) != 0)
      return false;
  return true;
}

// Each plane of two pictures, byte for byte.
bool SamePicture(const AVFrame& a, const AVFrame& b) {
  const AVPixFmtDescriptor* desc = av::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(a.format));
  int steps[4] = {};
  av::av_image_fill_max_pixsteps(steps, nullptr, desc);
  for (int p = 0; p < 4 && a.data[p]; ++p) {
    const bool chroma = (p == 1 || p == 2) && !(desc->flags & AV_PIX_FMT_FLAG_RGB);
    const int rows = chroma ? -((-a.height) >> desc->log2_chroma_h) : a.height;
    // Packed 4:2:2 holds two pixels in one step.
    const bool halved = chroma || !(desc->flags & AV_PIX_FMT_FLAG_PLANAR);
    const int bytes = (halved ? -((-a.width) >> desc->log2_chroma_w) : a.width) * steps[p];
    for (int y = 0; y < rows; ++y)
      if (std::memcmp(a.data[p] + y * a.linesize[p], b.data[p] + y * b.linesize[p], std::size_t(bytes)) != 0)
        return false;
  }
  return true;
}

struct RegionCase {
  const char* name;
  std::vector<QRect> rects;
};

const AVPixelFormat kFormats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV422P,
                                  AV_PIX_FMT_YUV444P, AV_PIX_FMT_NV12,     AV_PIX_FMT_YUV410P,
                                  AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUYV422};

const RegionCase kRegions[] = {
    {"TopRows", {QRect(10, 0, 30, 5)}},
    {"BottomRowsOddHeight", {QRect(0, 101, 50, 6)}},
    {"OneOddRow", {QRect(60, 33, 10, 1)}},
    {"TwoApart", {QRect(5, 11, 20, 9), QRect(100, 61, 40, 30)}},
    {"MiddleOfTheRow", {QRect(197, 30, 21, 20)}},
    {"RightEdge", {QRect(380, 70, 36, 9)}},
    {"Overlapping", {QRect(5, 40, 20, 20), QRect(10, 50, 20, 20)}},
    {"PartlyOutside", {QRect(-20, -5, 40, 9), QRect(390, 100, 90, 30)}},
};

TEST(PipelineHookRegion, RegionRowsAreTheWholeConversionsRows) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  for (const AVPixelFormat format : kFormats) {
    const FramePtr source = Picture(format);
    ASSERT_TRUE(source);
    const Pass whole = HookPass(source, format, nullptr, {});
    for (const RegionCase& c : kRegions) {
      SCOPED_TRACE(std::string(av::av_get_pix_fmt_name(format)) + " " + c.name);
      const Pass part = HookPass(source, format, &c.rects, {});
      for (const QRect& r : c.rects) EXPECT_TRUE(SameArea(whole.seen, part.seen, r));
      EXPECT_TRUE(SamePicture(*whole.out, *part.out));  // nothing painted: handed on as decoded
    }
  }
}

TEST(PipelineHookRegion, PaintInsideTheRegionGivesTheWholeBitmapsPicture) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  const std::vector<QRect> region{QRect(30, 20, 60, 31), QRect(0, 90, 190, 17)};
  for (const AVPixelFormat format : kFormats) {
    SCOPED_TRACE(av::av_get_pix_fmt_name(format));
    const FramePtr source = Picture(format);
    for (const QRect& paint : {QRect(33, 21, 50, 27), QRect(7, 95, 120, 12)}) {
      const Pass whole = HookPass(source, format, nullptr, paint);
      const Pass part = HookPass(source, format, &region, paint);
      EXPECT_FALSE(SamePicture(*whole.out, *source));
      EXPECT_TRUE(SamePicture(*whole.out, *part.out));
    }
  }
}

// Rows and chroma rows of plane 0..2 of a 4:2:0 picture outside the whole
// 2 x 2 blocks of rows [top, bottom).
bool SameOutside(const AVFrame& a, const AVFrame& b, int top, int bottom) {
  for (int p = 0; p < 3; ++p) {
    const int shift = p ? 1 : 0;
    const int rows = -((-a.height) >> shift);
    const int bytes = -((-a.width) >> shift);
    for (int y = 0; y < rows; ++y) {
      if (y >= (top & ~1) >> shift && y < ((bottom + 1) & ~1) >> shift) continue;
      if (std::memcmp(a.data[p] + y * a.linesize[p], b.data[p] + y * b.linesize[p], std::size_t(bytes)) != 0)
        return false;
    }
  }
  return true;
}

TEST(PipelineHookRegion, PaintOutsideTheRegionIsNotKept) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  const FramePtr source = Picture(AV_PIX_FMT_YUV420P);
  for (const QRect& area : {QRect(0, 40, kWidth, 10), QRect(20, 0, 30, 3), QRect(0, 99, kWidth, 8)}) {
    const std::vector<QRect> region{area};
    const Pass part = HookPass(source, AV_PIX_FMT_YUV420P, &region, QRect(0, 0, kWidth, kHeight));
    EXPECT_FALSE(SamePicture(*part.out, *source));
    EXPECT_TRUE(SameOutside(*part.out, *source, area.top(), area.bottom() + 1));
  }
}

// The pixels of `area` in planes 0..2 of two 4:2:0 pictures (area on even
// bounds).
bool SameInside(const AVFrame& a, const AVFrame& b, const QRect& area) {
  for (int p = 0; p < 3; ++p) {
    const int shift = p ? 1 : 0;
    for (int y = area.top() >> shift; y < (area.bottom() + 1) >> shift; ++y)
      if (std::memcmp(a.data[p] + y * a.linesize[p] + (area.left() >> shift),
                      b.data[p] + y * b.linesize[p] + (area.left() >> shift), std::size_t(area.width() >> shift)) != 0)
        return false;
  }
  return true;
}

// Blocks are converted back with only their neighbourhood: what else
// changed in the same rows does not change them.
TEST(PipelineHookRegion, PaintedBlocksDoNotDependOnOtherChangesInTheirRows) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  const FramePtr source = Picture(AV_PIX_FMT_YUV420P);
  for (const QRect& paint : {QRect(200, 40, 30, 20), QRect(0, 0, 64, 8), QRect(352, 96, 64, 10)}) {
    FramePtr outs[2];
    for (int withDots = 0; withDots < 2; ++withDots) {
      media::PipelineHook hook(kWidth, kHeight, AV_PIX_FMT_YUV420P, 32, {1, 25}, 0, [&](QImage& image, std::int64_t) {
        QPainter painter(&image);
        painter.fillRect(paint, QColor(20, 200, 90));
        if (withDots) {
          painter.fillRect(QRect(0, paint.top(), 1, 1), Qt::white);
          painter.fillRect(QRect(kWidth - 1, paint.bottom(), 1, 1), Qt::white);
        }
      });
      std::string error;
      outs[withDots] = hook.Process(Clone(source), 0, error);
      ASSERT_TRUE(outs[withDots]) << error;
    }
    EXPECT_FALSE(SameInside(*outs[0], *source, paint));
    EXPECT_TRUE(SameInside(*outs[0], *outs[1], paint.adjusted(2, 0, -2, 0)));
  }
}

TEST(PipelineHookRegion, AnEmptyRegionSkipsTheHook) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  const std::vector<QRect> none{QRect(), QRect(-30, -30, 10, 10), QRect(kWidth, 0, 5, 5)};
  int calls = 0;
  media::PipelineHook hook(
      kWidth, kHeight, AV_PIX_FMT_YUV420P, 32, {1, 25}, 0, [&](QImage&, std::int64_t) { ++calls; },
      [&](std::int64_t, QSize size) {
        EXPECT_EQ(size, QSize(kWidth, kHeight));
        return none;
      });
  std::string error;
  const FramePtr source = Picture(AV_PIX_FMT_YUV420P);
  FramePtr out = hook.Process(Clone(source), 0, error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(SamePicture(*out, *source));
}

}  // namespace
