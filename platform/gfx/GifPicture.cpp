// GIF through giflib: every frame with its disposal, transparency and delay.
#include <QFile>
#include <QRect>

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/PictureFormats.h"

namespace gfx {
namespace {

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

// Decoded frames of all frames together may not exceed this many index bytes.
constexpr int64_t kMaxIndexBytes = 4 * kMaxPicturePixels;

// One image record, copied out of giflib so that it can be composed after the file is closed. Left
// and Top place it on the canvas, which it may overhang. Delay is in hundredths of a second, as
// GIF stores it.
struct GifFrame {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<uint8_t> Indices;   // Width x Height colour indices
  std::vector<uint32_t> Palette;  // ARGB, opaque
  int Transparent = NO_TRANSPARENT_COLOR;
  int Disposal = DISPOSAL_UNSPECIFIED;
  int Delay = 0;
};

// A missing colour map gives an empty palette, and draw() then leaves the canvas as it is for that
// frame.
std::vector<uint32_t> paletteOf(const ColorMapObject* map) {
  std::vector<uint32_t> out;
  if (!map || !map->Colors) return out;
  out.reserve(map->ColorCount);
  for (int i = 0; i < map->ColorCount; ++i) {
    const GifColorType& c = map->Colors[i];
    out.push_back(0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue);
  }
  return out;
}

// Reads the rows of the current image; interlaced images come in four passes.
bool readIndices(GifFileType* gif, GifFrame& frame) {
  frame.Indices.resize(size_t(frame.Width) * frame.Height);
  auto row = [&](int y) { return frame.Indices.data() + size_t(y) * frame.Width; };
  if (!gif->Image.Interlace) {
    for (int y = 0; y < frame.Height; ++y)
      if (DGifGetLine(gif, row(y), frame.Width) != GIF_OK) return false;
    return true;
  }
  // The file holds the rows in pass order, so each goes to its final place: with 10 rows the
  // passes read rows 0 8, then 4, then 2 6, then 1 3 5 7 9.
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < frame.Height; y += kStep[pass])
      if (DGifGetLine(gif, row(y), frame.Width) != GIF_OK) return false;
  return true;
}

// Composes frames on one kept canvas. Asking in rising order costs one step a frame; asking for an
// earlier one replays from frame 0.
class GifPicture final : public PictureFile {
 public:
  GifPicture(int width, int height, std::vector<GifFrame> frames)
      : width_(width), height_(height), frames_(std::move(frames)) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int FrameCount() const override { return int(frames_.size()); }
  int FrameDelay(int index) const override {
    return index >= 0 && index < FrameCount() ? frames_[index].Delay : 0;
  }

  // The canvas is drawn on again by later calls, so the caller gets a copy of its own.
  QImage Frame(int index) override { return compose(index) ? canvas_.copy() : QImage(); }

  bool SplitFrame(int index, TFastBMP& picture, TFastBMP& mask) override {
    if (!compose(index)) return false;
    SplitAlpha(canvas_, picture, mask);
    return true;
  }

 private:
  // Brings the canvas to frame `index`.
  bool compose(int index) {
    if (index < 0 || index >= FrameCount()) return false;
    try {
      // A frame builds on the ones before it and steps cannot be undone: going from frame 5 to
      // frame 2 clears the canvas and replays 0, 1 and 2. The same index again takes no step.
      if (canvas_.isNull() || index < composed_) restart();
      if (canvas_.isNull()) return false;
      while (composed_ < index) step();
      return true;
    } catch (...) {
      // An exception, such as a failed allocation, may leave canvas and composed_ out of step. A
      // null canvas makes the next call start over.
      canvas_ = QImage();
      return false;
    }
  }

  void restart() {
    canvas_ = QImage(width_, height_, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; 0 is fully transparent.
    if (!canvas_.isNull()) canvas_.fill(0u);
    saved_ = QImage();
    composed_ = -1;
  }

  // The part of the canvas a frame covers.
  QRect areaOf(const GifFrame& f) const {
    return QRect(f.Left, f.Top, f.Width, f.Height).intersected(canvas_.rect());
  }

  // Disposes of the frame on the canvas, then draws the next one.
  void step() {
    // A frame is disposed of only when the walk moves past it, so the canvas still shows it while
    // it is current. This must come before saved_ is cleared below, because dispose() may need it.
    if (composed_ >= 0) dispose(frames_[composed_]);
    const GifFrame& next = frames_[++composed_];
    // Only the frame's own area changes, so only that area is kept.
    // (QImage::copy of an empty rectangle would copy the whole canvas.)
    saved_ = QImage();
    const QRect area = areaOf(next);
    // Taken after the previous frame's disposal and before drawing, so it holds just what this
    // frame will cover.
    if (next.Disposal == DISPOSE_PREVIOUS && !area.isEmpty()) saved_ = canvas_.copy(area);
    draw(next);
  }

  // Background disposal clears the area to transparent, not to a background colour from the file.
  // Modes other than the two handled here leave the frame's pixels in place for the next one.
  void dispose(const GifFrame& f) {
    if (f.Disposal == DISPOSE_BACKGROUND) {
      forEachCanvasRow(f, [&](int y, int x0, int x1) {
        auto* line = reinterpret_cast<uint32_t*>(canvas_.scanLine(y));
        std::fill(line + x0, line + x1, 0u);
      });
    } else if (f.Disposal == DISPOSE_PREVIOUS && !saved_.isNull()) {
      const QRect area = areaOf(f);
      for (int y = 0; y < saved_.height(); ++y) {
        // saved_ was cut to this same clipped area, so its row 0 belongs at area.top() and its
        // width fits.
        auto* line = reinterpret_cast<uint32_t*>(canvas_.scanLine(area.top() + y)) + area.left();
        std::memcpy(line, saved_.constScanLine(y), size_t(saved_.width()) * 4);
      }
      saved_ = QImage();
    }
  }

  void draw(const GifFrame& f) {
    if (f.Palette.empty()) return;
    const int colours = int(f.Palette.size());
    forEachCanvasRow(f, [&](int y, int x0, int x1) {
      auto* line = reinterpret_cast<uint32_t*>(canvas_.scanLine(y));
      // Indices are stored for the whole frame, off-canvas part included, hence the offsets by Top
      // and Left. A frame 10 wide at Left 5 on a canvas 8 wide draws x 5 to 7 from src[0] to
      // src[2].
      const uint8_t* src = f.Indices.data() + size_t(y - f.Top) * f.Width;
      for (int x = x0; x < x1; ++x) {
        const int i = src[x - f.Left];
        // NO_TRANSPARENT_COLOR is negative and so matches no index. Indices past the end of the
        // palette leave the pixel below untouched.
        if (i != f.Transparent && i < colours) line[x] = f.Palette[i];
      }
    });
  }

  // Calls fn(y, x0, x1) for the rows of the frame's rectangle that lie on the canvas.
  template <typename Fn>
  void forEachCanvasRow(const GifFrame& f, Fn fn) {
    const int x0 = std::max(f.Left, 0), x1 = std::min(f.Left + f.Width, width_);
    const int y0 = std::max(f.Top, 0), y1 = std::min(f.Top + f.Height, height_);
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) fn(y, x0, x1);
  }

  int width_, height_;
  std::vector<GifFrame> frames_;
  QImage canvas_;  // frames 0..composed_ composed
  QImage saved_;   // the last frame's area before it, when that frame restores it
  int composed_ = -1;
};

// Reads every image record. A file cut short keeps the frames that came whole.
bool readFrames(GifFileType* gif, std::vector<GifFrame>& frames) {
  // A graphics control extension describes the image that follows it, so its values wait here
  // across other extensions and are reset once a frame has taken them.
  GraphicsControlBlock pending{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  int64_t indexBytes = 0;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return !frames.empty();
    if (type == TERMINATE_RECORD_TYPE) return !frames.empty();
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) != GIF_OK) return !frames.empty();
      // ext[0] is the length of the data block and the data starts at ext + 1; the control block
      // needs 4 bytes.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) DGifExtensionToGCB(ext[0], ext + 1, &pending);
      // The remaining sub-blocks must be read up to the null that ends them before the next record
      // can be.
      while (ext)
        if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return !frames.empty();
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) != GIF_OK) return !frames.empty();
      GifFrame f;
      f.Left = gif->Image.Left;
      f.Top = gif->Image.Top;
      f.Width = gif->Image.Width;
      f.Height = gif->Image.Height;
      // Summed over all frames and checked before readIndices allocates, so many large frames stop
      // the reading early.
      indexBytes += int64_t(f.Width) * f.Height;
      if (f.Width <= 0 || f.Height <= 0 || !PictureSizeAllowed(f.Width, f.Height) || indexBytes > kMaxIndexBytes)
        return !frames.empty();
      // A frame's own colour map takes precedence over the file's shared one.
      f.Palette = paletteOf(gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap);
      f.Transparent = pending.TransparentColor;
      f.Disposal = pending.DisposalMode;
      f.Delay = pending.DelayTime;
      if (!readIndices(gif, f)) return !frames.empty();
      frames.push_back(std::move(f));
      pending = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
  }
}

}  // namespace

bool LooksLikeGif(const QByteArray& head) { return head.startsWith("GIF87a") || head.startsWith("GIF89a"); }

// Decodes all frames up front; the file is closed on return and the picture works from memory.
// Null when the file does not open, the canvas size is refused or no frame came whole.
std::unique_ptr<PictureFile> OpenGifPicture(const QString& path) {
  int error = 0;
  GifPtr gif(DGifOpenFileName(QFile::encodeName(path).constData(), &error));
  if (!gif) return nullptr;
  const int width = gif->SWidth, height = gif->SHeight;
  if (width <= 0 || height <= 0 || !PictureSizeAllowed(width, height)) return nullptr;
  std::vector<GifFrame> frames;
  if (!readFrames(gif.get(), frames)) return nullptr;
  return std::make_unique<GifPicture>(width, height, std::move(frames));
}

}  // namespace gfx
