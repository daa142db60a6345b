/*
 * Writes small picture files into a temporary directory, loads them through gfx and compares
 * single pixels of the resulting picture and mask. The picture is expected flattened onto white,
 * with the alpha kept apart as grey in the mask. Most tests go through LoadPictureFrame, which
 * takes a path and a frame index; the animation tests open a PictureFile once and read several
 * frames from it, where later frames depend on what earlier ones left on the canvas. The last
 * tests cover damaged files and the limit on canvas size.
 */
#include <QBuffer>
#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/PictureLoader.h"
#include "tests/platform/gfx/PictureFixtures.h"

using gfx::LoadedFrame;
using gfx::PictureFile;

namespace {

struct Rgb {
  int R, G, B;
  bool operator==(const Rgb&) const = default;
};
// Lets a failed EXPECT_EQ print the channels; it sits in the namespace of Rgb so that googletest
// finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.R << "," << c.G << "," << c.B << ")";
}

// Rows hold three bytes per pixel in the order blue, green, red, so the bytes are swapped on the
// way out. The coordinates are not checked and must lie inside the bitmap.
Rgb PixelAt(const gfx::TFastBMP& bmp, int x, int y) {
  const uint8_t* p = bmp.Row(y) + x * 3;
  return {p[2], p[1], p[0]};
}
// The mask uses the same three-byte pixels as the picture; the first byte stands for the grey
// value.
int MaskAt(const gfx::TFastBMP& mask, int x, int y) { return mask.Row(y)[x * 3]; }

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance && std::abs(a.B - b.B) <= tolerance;
}

// Googletest builds a new fixture for each test, so each gets its own directory, which
// QTemporaryDir removes with its files at the end.
class PictureLoaderTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

TEST_F(PictureLoaderTest, AlphaPngIsFlattenedOntoWhiteWithAlphaAsGrey) {
  QImage image(3, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(255, 0, 0, 255));
  image.setPixel(1, 0, qRgba(0, 0, 255, 128));
  image.setPixel(2, 0, qRgba(0, 255, 0, 0));
  ASSERT_TRUE(image.save(Path("alpha.png")));

  LoadedFrame f;
  ASSERT_TRUE(gfx::LoadPictureFrame(Path("alpha.png"), 0, f));
  ASSERT_EQ(f.Picture.Width, 3);
  ASSERT_EQ(f.Picture.Height, 1);
  EXPECT_EQ(f.FrameCount, 1);
  EXPECT_EQ(PixelAt(f.Picture, 0, 0), (Rgb{255, 0, 0}));
  // Alpha 128 leaves 127 parts of white: red and green become 0 + 127, and blue becomes 128 + 127
  // = 255.
  EXPECT_EQ(PixelAt(f.Picture, 1, 0), (Rgb{127, 127, 255}));
  EXPECT_EQ(PixelAt(f.Picture, 2, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(MaskAt(f.Mask, 0, 0), 255);
  EXPECT_EQ(MaskAt(f.Mask, 1, 0), 128);
  EXPECT_EQ(MaskAt(f.Mask, 2, 0), 0);
  ASSERT_EQ(f.Mask.Width, 3);
}

TEST_F(PictureLoaderTest, PalettePngKeepsItsTransparentEntry) {
  QImage image(2, 2, QImage::Format_Indexed8);
  // Entry 0 is transparent black. Ignoring its alpha would turn the three pixels filled with it
  // black instead of white.
  image.setColorTable({qRgba(0, 0, 0, 0), qRgba(10, 200, 30, 255)});
  image.fill(0);
  image.setPixel(1, 1, 1);
  ASSERT_TRUE(image.save(Path("palette.png")));

  LoadedFrame f;
  ASSERT_TRUE(gfx::LoadPictureFrame(Path("palette.png"), 0, f));
  EXPECT_EQ(PixelAt(f.Picture, 1, 1), (Rgb{10, 200, 30}));
  EXPECT_EQ(MaskAt(f.Mask, 1, 1), 255);
  EXPECT_EQ(PixelAt(f.Picture, 0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(MaskAt(f.Mask, 0, 0), 0);
}

TEST_F(PictureLoaderTest, SixteenBitPngIsReadToEightBits) {
  QImage image(2, 1, QImage::Format_RGBA64);
  image.setPixelColor(0, 0, QColor::fromRgba64(0xFFFF, 0x8000, 0x0000, 0xFFFF));
  image.setPixelColor(1, 0, QColor::fromRgba64(0x0000, 0x0000, 0x0000, 0x0000));
  ASSERT_TRUE(image.save(Path("deep.png")));

  LoadedFrame f;
  ASSERT_TRUE(gfx::LoadPictureFrame(Path("deep.png"), 0, f));
  // 0x8000 lies halfway between the 8-bit values 127 and 128, so either rounding is accepted.
  EXPECT_TRUE(Near(PixelAt(f.Picture, 0, 0), {255, 128, 0}, 1)) << PixelAt(f.Picture, 0, 0);
  EXPECT_EQ(MaskAt(f.Mask, 0, 0), 255);
  EXPECT_EQ(MaskAt(f.Mask, 1, 0), 0);
}

TEST_F(PictureLoaderTest, OpaqueFormatsGiveAFullMask) {
  struct Case {
    const char* name;
    const char* format;
    int tolerance;
  };
  // The third case stores JPEG data under a .png name, so the decoder has to be chosen by content
  // and not by suffix. JPEG is lossy even at quality 100, hence its tolerance of 3; the other
  // formats must match exactly.
  const Case cases[] = {
      {"solid.jpg", "JPG", 3}, {"solid.bmp", "BMP", 0}, {"named-wrongly.png", "JPG", 3}, {"solid.ico", "ICO", 0}};
  for (const Case& c : cases) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 220));
    ASSERT_TRUE(image.save(Path(c.name), c.format, 100)) << c.name;
    LoadedFrame f;
    ASSERT_TRUE(gfx::LoadPictureFrame(Path(c.name), 0, f)) << c.name;
    EXPECT_EQ(f.Picture.Width, 16) << c.name;
    EXPECT_TRUE(Near(PixelAt(f.Picture, 8, 8), {40, 120, 220}, c.tolerance)) << c.name << PixelAt(f.Picture, 8, 8);
    EXPECT_EQ(MaskAt(f.Mask, 8, 8), 255) << c.name;
  }
}

// Colours of the GIF fixtures: 0 red, 1 green, 2 blue, 3 the transparent index.
const std::vector<uint32_t> kGifPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// Frame 0 red over the 4 x 4 canvas, frame 1 a green 2 x 2 square at (1, 1)
// with the given disposal, frame 2 a blue pixel at (0, 0) whose other pixels
// are transparent.
std::vector<fixtures::GifFrameDesc> ThreeFrames(int secondDisposal) {
  auto f0 = fixtures::SolidGifFrame(0, 0, 4, 4, 0);
  f0.Delay = 10;
  auto f1 = fixtures::SolidGifFrame(1, 1, 2, 2, 1);
  f1.Disposal = secondDisposal;
  f1.Delay = 0;
  // This frame covers just (0, 0) and (1, 0). It leaves (1, 1) alone, so that pixel still shows
  // what the disposal of the second frame did.
  auto f2 = fixtures::SolidGifFrame(0, 0, 2, 1, 3);
  f2.Indices[0] = 2;
  f2.Transparent = 3;
  f2.Delay = 1;
  return {f0, f1, f2};
}

// A frame's disposal is applied after it has been shown and before the next is drawn. Frame 1
// therefore looks the same in all three cases, and the difference appears at (1, 1) in frame 2.
// Clearing must give transparency, not the screen's background colour, which is palette entry 0
// and would show as red.
TEST_F(PictureLoaderTest, GifFramesAreComposedWithTheirDisposal) {
  struct Case {
    const char* what;
    int disposal;
    Rgb underSecondFrame;  // (1, 1) in frame 2
    int maskUnderSecondFrame;
  };
  const Case cases[] = {
      {"left in place", DISPOSE_DO_NOT, kGreen, 255},
      {"cleared to transparent", DISPOSE_BACKGROUND, kWhite, 0},
      {"restored to the frame before", DISPOSE_PREVIOUS, kRed, 255},
  };
  for (const Case& c : cases) {
    const QString path = Path("anim.gif");
    ASSERT_TRUE(fixtures::WriteGif(path, 4, 4, kGifPalette, ThreeFrames(c.disposal))) << c.what;
    auto file = PictureFile::Open(path);
    ASSERT_TRUE(file) << c.what;
    EXPECT_EQ(file->FrameCount(), 3);
    EXPECT_EQ(file->FrameDelay(0), 10);
    EXPECT_EQ(file->FrameDelay(1), 0);
    EXPECT_EQ(file->FrameDelay(2), 1);

    LoadedFrame f;
    // Frame 1 is asked for first, yet the red of frame 0 must already lie beneath its green
    // square.
    ASSERT_TRUE(gfx::ReadFrame(*file, 1, f));
    EXPECT_EQ(f.Picture.Width, 4);
    EXPECT_EQ(PixelAt(f.Picture, 0, 0), kRed) << c.what;
    EXPECT_EQ(PixelAt(f.Picture, 1, 1), kGreen) << c.what;

    ASSERT_TRUE(gfx::ReadFrame(*file, 2, f));
    EXPECT_EQ(f.Picture.Width, 4) << "later frames are composed on the full canvas";
    EXPECT_EQ(PixelAt(f.Picture, 0, 0), kBlue) << c.what;
    EXPECT_EQ(PixelAt(f.Picture, 1, 0), kRed) << c.what << ": transparent pixels keep the canvas";
    EXPECT_EQ(PixelAt(f.Picture, 3, 3), kRed) << c.what;
    EXPECT_EQ(PixelAt(f.Picture, 1, 1), c.underSecondFrame) << c.what;
    EXPECT_EQ(MaskAt(f.Mask, 1, 1), c.maskUnderSecondFrame) << c.what;
  }
}

TEST_F(PictureLoaderTest, GifFramesReadOutOfOrderMatchTheSequence) {
  const QString path = Path("anim.gif");
  ASSERT_TRUE(fixtures::WriteGif(path, 4, 4, kGifPalette, ThreeFrames(DISPOSE_BACKGROUND)));
  auto file = PictureFile::Open(path);
  ASSERT_TRUE(file);
  // Going back from frame 2 to frame 0 and forward again must not let leftovers of the later
  // frames into the result. Clearing disposal makes such leftovers visible, as it alters the
  // canvas between frames.
  const QImage two = file->Frame(2);
  const QImage zero = file->Frame(0);
  const QImage twoAgain = file->Frame(2);
  EXPECT_EQ(two, twoAgain);
  EXPECT_NE(zero, two);
  // An index past the end or below zero gives a null image.
  EXPECT_TRUE(file->Frame(3).isNull());
  EXPECT_TRUE(file->Frame(-1).isNull());
}

TEST_F(PictureLoaderTest, GifCutShortKeepsTheFramesThatCameWhole) {
  const QString path = Path("cut.gif");
  ASSERT_TRUE(fixtures::WriteGif(path, 4, 4, kGifPalette, ThreeFrames(DISPOSE_DO_NOT)));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  file.close();
  // Drop the trailer, the last frame's data and its descriptor.
  ASSERT_TRUE(fixtures::WriteBytes(path, bytes.left(bytes.size() - 8)));
  // The cut spoils the third frame alone, so the file still opens and reports the two frames
  // before it.
  auto cut = PictureFile::Open(path);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->FrameCount(), 2);
  EXPECT_FALSE(cut->Frame(1).isNull());
}

TEST_F(PictureLoaderTest, Jpeg2000IsReadLosslessWithAlpha) {
  // Row by row: opaque red, green at alpha 128, fully transparent blue, and an opaque pixel with
  // three different channels that would expose a swapped order.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 99, 199, 255};
  struct Case {
    const char* name;
    bool codestream;
  };
  // The bare codestream lacks the JP2 boxes that can label a channel as alpha, yet its fourth
  // component must still end up in the mask.
  for (const Case c : {Case{"pic.jp2", false}, Case{"pic.j2k", true}}) {
    ASSERT_TRUE(fixtures::WriteJp2(Path(c.name), 2, 2, 4, rgba, c.codestream)) << c.name;
    LoadedFrame f;
    ASSERT_TRUE(gfx::LoadPictureFrame(Path(c.name), 0, f)) << c.name;
    ASSERT_EQ(f.Picture.Width, 2);
    ASSERT_EQ(f.Picture.Height, 2);
    EXPECT_EQ(PixelAt(f.Picture, 0, 0), kRed) << c.name;
    EXPECT_EQ(MaskAt(f.Mask, 1, 0), 128) << c.name;
    EXPECT_EQ(PixelAt(f.Picture, 0, 1), kWhite) << c.name << ": transparent blue shows white";
    EXPECT_EQ(PixelAt(f.Picture, 1, 1), (Rgb{9, 99, 199})) << c.name;
  }
}

TEST_F(PictureLoaderTest, Jpeg2000WithoutAlphaIsOpaque) {
  const std::vector<uint8_t> rgb = {1, 2, 3, 250, 251, 252, 7, 7, 7, 0, 0, 0};
  ASSERT_TRUE(fixtures::WriteJp2(Path("rgb.jp2"), 2, 2, 3, rgb));
  LoadedFrame f;
  ASSERT_TRUE(gfx::LoadPictureFrame(Path("rgb.jp2"), 0, f));
  EXPECT_EQ(PixelAt(f.Picture, 1, 0), (Rgb{250, 251, 252}));
  EXPECT_EQ(MaskAt(f.Mask, 0, 0), 255);
}

TEST_F(PictureLoaderTest, NamesOutsideAsciiReachEveryDecoder) {
  ASSERT_TRUE(fixtures::WriteGif(Path("bild-\u00fc\u00df.gif"), 4, 4, kGifPalette, ThreeFrames(DISPOSE_DO_NOT)));
  ASSERT_TRUE(fixtures::WriteJp2(Path("\u56fe\u7247.jp2"), 2, 2, 3, std::vector<uint8_t>(12, 77)));
  QImage image(3, 3, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(Path("caf\u00e9.png")));
  // One name for each decoding library the fixtures write for: giflib, OpenJPEG and Qt. The names
  // are UTF-8, which QString converts.
  for (const char* name : {"bild-\u00fc\u00df.gif", "\u56fe\u7247.jp2", "caf\u00e9.png"}) {
    LoadedFrame f;
    EXPECT_TRUE(gfx::LoadPictureFrame(Path(name), 0, f)) << name;
  }
}

TEST_F(PictureLoaderTest, UnreadableFilesAreRefused) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "PNG"));

  ASSERT_TRUE(fixtures::WriteBytes(Path("truncated.png"), png.left(png.size() / 2)));
  ASSERT_TRUE(fixtures::WriteBytes(Path("notes.png"), "these are not the pixels you are looking for\n"));
  ASSERT_TRUE(fixtures::WriteBytes(Path("empty.gif"), ""));
  ASSERT_TRUE(fixtures::WriteBytes(Path("header-only.gif"), "GIF89a\x04\x00"));
  // The length is passed because the data starts with zero bytes, where conversion from a C string
  // would stop.
  ASSERT_TRUE(fixtures::WriteBytes(Path("header-only.jp2"), QByteArray("\x00\x00\x00\x0CjP  \r\n\x87\n", 12)));
  // Opening must already fail for each of these, including the PNG whose header is whole but whose
  // data is cut in half. The list ends with a missing file, a directory and an empty path.
  for (const QString& path : {Path("truncated.png"), Path("notes.png"), Path("empty.gif"), Path("header-only.gif"),
                              Path("header-only.jp2"), Path("missing.png"), dir_.path(), QString()}) {
    EXPECT_FALSE(PictureFile::Open(path)) << path.toStdString();
    LoadedFrame f;
    EXPECT_FALSE(gfx::LoadPictureFrame(path, 0, f)) << path.toStdString();
  }
}

TEST_F(PictureLoaderTest, PicturesAboveThePixelCapAreRefused) {
  // 12000 x 9000 is 108 megapixels, although the one frame in it is tiny.
  ASSERT_TRUE(fixtures::WriteGif(Path("huge.gif"), 12000, 9000, kGifPalette, {fixtures::SolidGifFrame(0, 0, 1, 1, 0)}));
  EXPECT_FALSE(PictureFile::Open(Path("huge.gif")));
  // The frame is the same single pixel as before, so the canvas size alone decides between refusal
  // and success.
  ASSERT_TRUE(fixtures::WriteGif(Path("fine.gif"), 1000, 1000, kGifPalette, {fixtures::SolidGifFrame(0, 0, 1, 1, 0)}));
  EXPECT_TRUE(PictureFile::Open(Path("fine.gif")));
}

// Files of a few dozen bytes that declare a canvas under the cap load at the
// declared size; what the file does not cover is transparent (GIF) or the
// decoder's empty value (JPEG 2000). How much memory that takes on the way
// is measured by bench/memory.
TEST_F(PictureLoaderTest, TinyFilesDeclaringBigCanvasesLoadAtTheirSize) {
  // The single blue pixel sits in the bottom right corner, so a lost frame offset would show at
  // (0, 0). Both canvases hold 24 million pixels.
  ASSERT_TRUE(fixtures::WriteGif(Path("big.gif"), 8000, 3000, kGifPalette, {fixtures::SolidGifFrame(7999, 2999, 1, 1, 2)}));
  ASSERT_TRUE(fixtures::WriteBytes(Path("big.j2k"), fixtures::EmptyJ2kCodestream(6000, 4000)));
  EXPECT_LT(QFileInfo(Path("big.gif")).size(), 100);
  EXPECT_LT(QFileInfo(Path("big.j2k")).size(), 100);

  LoadedFrame gif;
  ASSERT_TRUE(gfx::LoadPictureFrame(Path("big.gif"), 0, gif));
  ASSERT_EQ(gif.Picture.Width, 8000);
  ASSERT_EQ(gif.Picture.Height, 3000);
  EXPECT_EQ(gif.Mask.Width, 8000);
  EXPECT_EQ(PixelAt(gif.Picture, 7999, 2999), (Rgb{0, 0, 255}));
  EXPECT_EQ(MaskAt(gif.Mask, 7999, 2999), 255);
  // (7998, 2999) is the direct neighbour of the drawn pixel and catches a frame placed or sized
  // wrongly by one.
  for (const QPoint p : {QPoint(0, 0), QPoint(7998, 2999), QPoint(4000, 1500)}) {
    EXPECT_EQ(PixelAt(gif.Picture, p.x(), p.y()), (Rgb{255, 255, 255})) << p.x() << "," << p.y();
    EXPECT_EQ(MaskAt(gif.Mask, p.x(), p.y()), 0);
  }

  LoadedFrame jp2;
  ASSERT_TRUE(gfx::LoadPictureFrame(Path("big.j2k"), 0, jp2));
  ASSERT_EQ(jp2.Picture.Width, 6000);
  ASSERT_EQ(jp2.Picture.Height, 4000);
  // The decoder's empty value is not fixed here; the test asks that red equals green and that the
  // opposite corner matches. The mask is full because the file's one component carries no alpha.
  const Rgb corner = PixelAt(jp2.Picture, 0, 0);
  EXPECT_EQ(corner.R, corner.G);
  EXPECT_EQ(PixelAt(jp2.Picture, 5999, 3999), corner);
  EXPECT_EQ(MaskAt(jp2.Mask, 3000, 2000), 255);
}

}  // namespace
