// JPEG 2000 (.jp2 boxes or a bare .j2k codestream) through OpenJPEG.
#include <QFile>

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/PictureFormats.h"

namespace gfx {
namespace {

struct StreamFree {
  void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct CodecFree {
  void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct ImageFree {
  void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
using StreamPtr = std::unique_ptr<opj_stream_t, StreamFree>;
using CodecPtr = std::unique_ptr<opj_codec_t, CodecFree>;
using ImagePtr = std::unique_ptr<opj_image_t, ImageFree>;

const char kJp2Signature[] = "\x00\x00\x00\x0CjP  \r\n\x87\n";
const char kJ2kSignature[] = "\xFF\x4F\xFF\x51";

bool isCodestream(const QByteArray& head) { return head.startsWith(QByteArray(kJ2kSignature, 4)); }

// Swallows OpenJPEG's messages; failures are noticed through the return values of its calls.
void quiet(const char*, void*) {}

// One component sampled at output pixels, scaled to 8 bits. Each row is
// found once; a component at the full size is read straight.
class Channel {
 public:
  // Keeps a reference to the component, which must outlive the channel. The precision is held to
  // 1..31 so that the shifts in At() stay valid.
  Channel(const opj_image_comp_t& c, int width, int height)
      : c_(c), width_(width), height_(height), prec_(std::clamp<int>(c.prec, 1, 31)), full_(int64_t(c.w) == width) {}

  // Must hold before Row() or At() is used: they read the data and clamp to the last row and
  // column without checking that there is one.
  bool Valid() const { return c_.data && c_.w > 0 && c_.h > 0; }

  const OPJ_INT32* Row(int y) const {
    // Nearest sample without blending: for a component 50 rows high shown at 100, output rows 6
    // and 7 both read row 3. The min keeps the index on the last row.
    const int64_t cy = std::min<int64_t>(int64_t(y) * c_.h / height_, c_.h - 1);
    return c_.data + size_t(cy) * c_.w;
  }

  int At(const OPJ_INT32* row, int x) const {
    const int64_t cx = full_ ? x : std::min<int64_t>(int64_t(x) * c_.w / width_, c_.w - 1);
    int64_t v = row[cx];
    // Signed samples are centred on 0; adding half the range moves 8-bit -128..127 to 0..255.
    if (c_.sgnd) v += int64_t(1) << (prec_ - 1);
    // Deep samples drop their low bits, so 12-bit 4095 becomes 255. Shallow ones are stretched to
    // the full range, as a shift would not reach 255: 4-bit 8 gives 8 * 255 / 15 = 136.
    v = prec_ >= 8 ? v >> (prec_ - 8) : v * 255 / ((int64_t(1) << prec_) - 1);
    return int(std::clamp<int64_t>(v, 0, 255));
  }

 private:
  const opj_image_comp_t& c_;
  int width_, height_, prec_;
  bool full_;
};

// Chroma of 128 is neutral, so (128, 128, 128) gives mid grey. Strong chroma leaves the byte
// range, and the clamp keeps a channel from spilling into its neighbour when packed.
uint32_t fromYcc(int y, int cb, int cr) {
  auto clamp = [](double v) { return uint32_t(std::clamp(int(v + 0.5), 0, 255)); };
  const double r = y + 1.402 * (cr - 128);
  const double g = y - 0.344136 * (cb - 128) - 0.714136 * (cr - 128);
  const double b = y + 1.772 * (cb - 128);
  return (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

// The decoded components as straight-alpha ARGB32 rows.
class Jp2Pixels {
 public:
  // The number of components decides their meaning: 1 is grey, 2 grey with alpha, 3 colour, 4 or
  // more colour with alpha, components past the fourth being ignored. The channels refer into img,
  // which must outlive this object.
  Jp2Pixels(const opj_image_t& img, int width, int height) : width_(width) {
    const int n = int(img.numcomps);
    for (int i = 0; i < std::min(n, 4); ++i) ch_.emplace_back(img.comps[i], width, height);
    colour_ = n >= 3;
    alpha_ = colour_ ? (n >= 4 ? 3 : -1) : (n == 2 ? 1 : -1);
    ycc_ = colour_ && img.color_space == OPJ_CLRSPC_SYCC;
  }

  bool Valid() const {
    // all_of is true for an empty list, so that case is tested on its own.
    return !ch_.empty() && std::all_of(ch_.begin(), ch_.end(), [](const Channel& c) { return c.Valid(); });
  }

  void Row(int y, uint32_t* line) const {
    const OPJ_INT32* rows[4] = {};
    // Finds each component's source row once, before the loop over the pixels.
    for (size_t i = 0; i < ch_.size(); ++i) rows[i] = ch_[i].Row(y);
    auto at = [&](int c, int x) { return ch_[c].At(rows[c], x); };
    for (int x = 0; x < width_; ++x) {
      uint32_t rgb;
      if (ycc_) {
        rgb = fromYcc(at(0, x), at(1, x), at(2, x));
      } else if (colour_) {
        rgb = (uint32_t(at(0, x)) << 16) | (uint32_t(at(1, x)) << 8) | uint32_t(at(2, x));
      } else {
        const uint32_t g = at(0, x);
        rgb = (g << 16) | (g << 8) | g;
      }
      const uint32_t a = alpha_ >= 0 ? uint32_t(at(alpha_, x)) : 255u;
      line[x] = (a << 24) | rgb;
    }
  }

 private:
  std::vector<Channel> ch_;
  int width_;
  bool colour_ = false, ycc_ = false;
  int alpha_ = -1;
};

// Keeps the decoded components and converts them when asked: the one
// full-size copy is the decoder's own.
class Jp2Picture final : public PictureFile {
 public:
  // pixels_ is built from image_, not from the parameter, which has been moved from by then.
  Jp2Picture(ImagePtr image, int width, int height)
      : image_(std::move(image)), width_(width), height_(height), pixels_(*image_, width, height) {}
  bool Valid() const { return pixels_.Valid(); }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int FrameCount() const override { return 1; }
  int FrameDelay(int) const override { return 0; }

  QImage Frame(int index) override {
    if (index != 0) return {};
    QImage out(width_, height_, QImage::Format_ARGB32);
    if (out.isNull()) return {};
    for (int y = 0; y < height_; ++y) pixels_.Row(y, reinterpret_cast<uint32_t*>(out.scanLine(y)));
    return out;
  }

  // Converts through a single row buffer, so no full ARGB copy is made on the way to the two
  // bitmaps.
  bool SplitFrame(int index, TFastBMP& picture, TFastBMP& mask) override {
    if (index != 0) return false;
    picture.SetSize(width_, height_);
    mask.SetSize(width_, height_);
    std::vector<uint32_t> line(static_cast<size_t>(width_));
    for (int y = 0; y < height_; ++y) {
      pixels_.Row(y, line.data());
      SplitAlphaRow(line.data(), width_, picture.Row(y), mask.Row(y));
    }
    return true;
  }

 private:
  // Must stay declared before pixels_, whose channels refer into it: members are built in this
  // order and destroyed in reverse.
  ImagePtr image_;
  int width_, height_;
  Jp2Pixels pixels_;
};

}  // namespace

bool LooksLikeJp2(const QByteArray& head) {
  // The length is given because the signature starts with zero bytes, where a C string would end.
  return head.startsWith(QByteArray(kJp2Signature, 12)) || isCodestream(head);
}

// Reads the header first so that the size can be refused before the costly decode. Each failure
// returns null, and the owning pointers free whatever exists by then.
std::unique_ptr<PictureFile> OpenJp2Picture(const QString& path) {
  QFile probe(path);
  if (!probe.open(QIODevice::ReadOnly)) return nullptr;
  // The content picks the codec, not the file name's extension.
  const bool codestream = isCodestream(probe.read(4));
  probe.close();

  StreamPtr stream(opj_stream_create_default_file_stream(QFile::encodeName(path).constData(), OPJ_TRUE));
  CodecPtr codec(opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2));
  if (!stream || !codec) return nullptr;
  opj_set_info_handler(codec.get(), quiet, nullptr);
  opj_set_warning_handler(codec.get(), quiet, nullptr);
  opj_set_error_handler(codec.get(), quiet, nullptr);
  opj_dparameters_t params;
  opj_set_default_decoder_parameters(&params);
  if (!opj_setup_decoder(codec.get(), &params)) return nullptr;

  opj_image_t* raw = nullptr;
  const bool header = opj_read_header(stream.get(), codec.get(), &raw);
  // Owned before the checks, so an image left by a failed header read is freed as well.
  ImagePtr image(raw);
  if (!header || !image || image->numcomps == 0) return nullptr;
  // The picture is the area between two corners of the reference grid: x0 = 10 and x1 = 110 give a
  // width of 100. The 64-bit subtraction keeps reversed corners negative instead of wrapping.
  const int64_t width = int64_t(image->x1) - image->x0, height = int64_t(image->y1) - image->y0;
  if (width <= 0 || height <= 0 || !PictureSizeAllowed(width, height)) return nullptr;
  // Every component is decoded; only four are shown, so many more are refused.
  if (image->numcomps > 4 && !PictureSizeAllowed(width * image->numcomps / 4, height)) return nullptr;
  if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
    return nullptr;
  auto picture = std::make_unique<Jp2Picture>(std::move(image), int(width), int(height));
  // Possible only after decoding, which is what fills in the components' data.
  if (!picture->Valid()) return nullptr;
  return picture;
}

}  // namespace gfx
