#include "platform/gfx/PictureLoader.h"

#include <QFile>
#include <QFileInfo>

#include "platform/gfx/PictureFormats.h"

namespace gfx {

bool PictureSizeAllowed(int64_t width, int64_t height) {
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

void SplitAlpha(const QImage& image, TFastBMP& picture, TFastBMP& mask) {
  const QImage src = image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
  picture.SetSize(src.width(), src.height());
  mask.SetSize(src.width(), src.height());
  for (int y = 0; y < picture.Height; ++y) {
    const auto* s = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
    uint8_t* p = picture.Row(y);
    uint8_t* m = mask.Row(y);
    for (int x = 0; x < picture.Width; ++x, p += 3, m += 3) {
      const uint32_t argb = s[x];
      const uint32_t a = argb >> 24;
      const uint32_t white = 255 * (255 - a) + 127;
      p[0] = uint8_t(((argb & 0xFF) * a + white) / 255);
      p[1] = uint8_t((((argb >> 8) & 0xFF) * a + white) / 255);
      p[2] = uint8_t((((argb >> 16) & 0xFF) * a + white) / 255);
      m[0] = m[1] = m[2] = uint8_t(a);
    }
  }
}

bool ReadFrame(PictureFile& file, int index, LoadedFrame& out) {
  try {
    const QImage frame = file.Frame(index);
    if (frame.isNull()) return false;
    SplitAlpha(frame, out.Picture, out.Mask);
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
