/*
 * Picks a decoder from a file's first bytes and turns decoded frames into a colour picture
 * flattened onto white plus a grey alpha mask. LoadPictureFrame opens the file and passes it to
 * ReadFrame, which calls the virtual SplitFrame; the default here takes the composed Frame and
 * splits it row by row. Exceptions from opening or reading end here as null or false.
 */
#include "platform/gfx/PictureLoader.h"

#include <QFile>
#include <QFileInfo>

#include "platform/gfx/PictureFormats.h"

namespace gfx {

bool PictureSizeAllowed(int64_t width, int64_t height) {
  // Dividing the cap, rather than multiplying the sides, cannot overflow; at height 30000 the
  // widest allowed is 3333.
  return width > 0 && height > 0 && width <= kMaxPicturePixels / height;
}

std::unique_ptr<PictureFile> PictureFile::Open(const QString& path) {
  try {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray head = file.read(16);
    file.close();
    if (LooksLikeGif(head)) return OpenGifPicture(path);
    if (LooksLikeJp2(head)) return OpenJp2Picture(path);
    return OpenQtPicture(path);
  } catch (...) {
    return nullptr;
  }
}

void SplitAlphaRow(const uint32_t* argb, int width, uint8_t* picture, uint8_t* mask) {
  for (int x = 0; x < width; ++x, picture += 3, mask += 3) {
    const uint32_t c = argb[x];
    const uint32_t a = c >> 24;
    // The 127 rounds the division by 255 to nearest: a channel of 0 at alpha 128 gives (32385 +
    // 127) / 255 = 127, and alpha 0 gives 255 for every colour.
    const uint32_t white = 255 * (255 - a) + 127;
    picture[0] = uint8_t(((c & 0xFF) * a + white) / 255);
    picture[1] = uint8_t((((c >> 8) & 0xFF) * a + white) / 255);
    picture[2] = uint8_t((((c >> 16) & 0xFF) * a + white) / 255);
    mask[0] = mask[1] = mask[2] = uint8_t(a);
  }
}

void SplitAlpha(const QImage& image, TFastBMP& picture, TFastBMP& mask) {
  picture.SetSize(image.width(), image.height());
  mask.SetSize(image.width(), image.height());
  const bool argb = image.format() == QImage::Format_ARGB32;
  // Other formats are converted a row at a time, never as a whole copy.
  for (int y = 0; y < picture.Height; ++y) {
    // The converted row has to outlive s, which points into its pixels.
    const QImage row = argb ? QImage() : image.copy(0, y, image.width(), 1).convertToFormat(QImage::Format_ARGB32);
    const auto* s = reinterpret_cast<const uint32_t*>(argb ? image.constScanLine(y) : row.constScanLine(0));
    SplitAlphaRow(s, picture.Width, picture.Row(y), mask.Row(y));
  }
}

bool PictureFile::SplitFrame(int index, TFastBMP& picture, TFastBMP& mask) {
  const QImage frame = Frame(index);
  if (frame.isNull()) return false;
  SplitAlpha(frame, picture, mask);
  return true;
}

bool ReadFrame(PictureFile& file, int index, LoadedFrame& out) {
  try {
    // A false result can leave out partly written.
    if (!file.SplitFrame(index, out.Picture, out.Mask)) return false;
    out.FrameCount = file.FrameCount();
    out.FrameDelay = file.FrameDelay(index);
    return !out.Picture.Empty();
  } catch (...) {
    return false;
  }
}

bool LoadPictureFrame(const QString& path, int index, LoadedFrame& out) {
  const std::unique_ptr<PictureFile> file = PictureFile::Open(path);
  return file && ReadFrame(*file, index, out);
}

}  // namespace gfx
