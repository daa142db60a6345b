// Everything Qt's image readers know: PNG (alpha, palette, 16-bit), JPEG, BMP
// and the installed plugins. Multi-image files are read image by image.
#include <QImageReader>

#include <mutex>

#include "platform/gfx/PictureFormats.h"

namespace gfx {
namespace {

// Qt refuses images above its allocation limit; raise it to our own cap
// (four bytes a pixel) once, the size check below keeps the cap.
void allowCapSizedImages() {
  static std::once_flag once;
  std::call_once(once, [] {
    const int needMb = int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1;
    if (QImageReader::allocationLimit() < needMb) QImageReader::setAllocationLimit(needMb);
  });
}

QImage readImage(const QString& path, int index) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (size.isValid() && !PictureSizeAllowed(size.width(), size.height())) return {};
  if (index > 0 && !reader.jumpToImage(index)) return {};
  QImage image;
  if (!reader.read(&image) || image.isNull()) return {};
  if (!PictureSizeAllowed(image.width(), image.height())) return {};
  return image.convertToFormat(QImage::Format_ARGB32);
}

class QtPicture final : public PictureFile {
 public:
  QtPicture(QString path, QImage first, int count, int firstDelay)
      : path_(std::move(path)), first_(std::move(first)), count_(count), firstDelay_(firstDelay) {}

  int Width() const override { return first_.width(); }
  int Height() const override { return first_.height(); }
  int FrameCount() const override { return count_; }
  int FrameDelay(int index) const override { return index == 0 ? firstDelay_ : 0; }
  QImage Frame(int index) override {
    if (index < 0 || index >= count_) return {};
    return index == 0 ? first_ : readImage(path_, index);
  }

 private:
  QString path_;
  QImage first_;
  int count_;
  int firstDelay_;  // hundredths of a second
};

}  // namespace

std::unique_ptr<PictureFile> OpenQtPicture(const QString& path) {
  allowCapSizedImages();
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) return nullptr;
  const int count = std::max(reader.imageCount(), 1);
  const int delayMs = std::max(reader.nextImageDelay(), 0);
  QImage first = readImage(path, 0);
  if (first.isNull()) return nullptr;
  return std::make_unique<QtPicture>(path, std::move(first), count, delayMs / 10);
}

}  // namespace gfx
