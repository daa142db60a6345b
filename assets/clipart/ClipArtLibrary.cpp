/*
 * Generates the clip-art folders: still pictures as PNG and animated ones as looping GIF.
 * WriteLibrary turns the category table into a list of jobs and lets several threads work through
 * it. Each job draws its picture with DrawEntry, once for a still or once per frame for an
 * animation, and saves it under the name from EntryFileName. For a GIF, Indices maps the pixels to
 * the fixed palette that CubePalette builds, so the two must agree on the order of the colours.
 */
#include "ClipArtLibrary.h"

#include <QDir>
#include <QFile>

#include <gif_lib.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "ClipArtShapes.h"

namespace clipart {
namespace {

// Chosen by folder name, and any name not listed falls through to the animated motifs; a new
// category needs its own line here.
const std::vector<Motif>& MotifsOf(const Category& c) {
  const QString f = c.Folder;
  if (f == "Protection") return ProtectionMotifs();
  if (f == "Business") return BusinessMotifs();
  if (f == "Love") return LoveMotifs();
  if (f == "Festival") return FestivalMotifs();
  if (f == "Icon") return IconMotifs();
  if (f == "Feature") return FeatureMotifs();
  if (f == "Digital") return DigitalMotifs();
  if (f == "Cute") return CuteMotifs();
  if (f == "Life") return LifeMotifs();
  return AnimatedMotifs();
}

// 6 x 7 x 6 colour cube after the transparent entry 0.
constexpr int kLevelsR = 6, kLevelsG = 7, kLevelsB = 6;

int Quantise(int value, int levels, int threshold) {
  int scaled = value * (levels - 1) * 16 + threshold * 255 / 16;
  return std::min(levels - 1, scaled / (255 * 16));
}

// Fills entries 1 to 252 (6 * 7 * 6 colours) with blue changing fastest, then green, then red.
// Entries 253 to 255 stay black and unused.
std::vector<GifColorType> CubePalette() {
  std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
  int n = 1;
  for (int r = 0; r < kLevelsR; ++r)
    for (int g = 0; g < kLevelsG; ++g)
      for (int b = 0; b < kLevelsB; ++b)
        colours[n++] = {GifByteType(r * 255 / (kLevelsR - 1)), GifByteType(g * 255 / (kLevelsG - 1)),
                        GifByteType(b * 255 / (kLevelsB - 1))};
  return colours;
}

std::vector<GifPixelType> Indices(const QImage& frame) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  QImage image = frame.convertToFormat(QImage::Format_ARGB32);
  std::vector<GifPixelType> out(size_t(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      QRgb c = row[x];
      GifPixelType index = 0;
      // A GIF pixel is either opaque or transparent, so anything less than half opaque becomes
      // entry 0.
      if (qAlpha(c) >= 128) {
        int t = kBayer[y & 3][x & 3];
        int r = Quantise(qRed(c), kLevelsR, t), g = Quantise(qGreen(c), kLevelsG, t), b = Quantise(qBlue(c), kLevelsB, t);
        // The inverse of the loop order in CubePalette: the brightest levels 5, 6, 5 give 1 + (5 *
        // 7 + 6) * 6 + 5 = 252, the last colour filled there.
        index = GifPixelType(1 + (r * kLevelsG + g) * kLevelsB + b);
      }
      out[size_t(y) * image.width() + x] = index;
    }
  }
  return out;
}

}  // namespace

const std::vector<Category>& Categories() {
  // Static, so the pointers to categories that WriteLibrary puts in its jobs stay valid.
  static const std::vector<Category> c{
      {"Protection", 19, false}, {"Business", 15, false}, {"Love", 13, false}, {"Festival", 16, false},
      {"Icon", 14, false},       {"Feature", 15, false},  {"Digital", 11, false}, {"Cute", 20, false},
      {"Life", 17, false},       {"Animated", 73, true}};
  return c;
}

// Animated names get a plain leading 0 and stills are padded to two digits: number 12 gives
// "012.gif" but "12.png".
QString EntryFileName(const Category& category, int number) {
  if (category.Animated) return "0" + QString::number(number) + ".gif";
  return QString("%1.png").arg(number, 2, 10, QChar('0'));
}

QImage DrawEntry(const Category& category, int number, int frame) {
  const std::vector<Motif>& motifs = MotifsOf(category);
  const int i = number - 1;
  // Numbers start at 1 and go through the motifs in turn, and each further round moves a motif on
  // to the next style. With 5 motifs, number 8 is motif 2 in round 1 and takes style 7, wrapped to
  // the palette's size. The motif list must not be empty.
  const int m = i % int(motifs.size());
  const int round = i / int(motifs.size());
  const Style& style = Palette()[(m * 3 + round) % Palette().size()];
  const int size = category.Animated ? kGifSize : kPictureSize;
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Motifs draw in a 100 x 100 space whatever the picture's real size.
  p.scale(size / 100.0, size / 100.0);
  // The phase runs from 0 up to, but not including, 1, so the last frame leads into the first
  // without showing it twice.
  motifs[m].Draw(p, style, category.Animated ? double(frame) / kGifFrames : 0.0);
  p.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

// The first frame sets the size for all; the others must match it, because their pixels are read
// with that width and height. The delay is in hundredths of a second.
bool WriteAnimatedGif(const QString& path, const std::vector<QImage>& frames, int delay) {
  if (frames.empty()) return false;
  const int w = frames[0].width(), h = frames[0].height();
  int error = 0;
  GifFileType* gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
  if (!gif) return false;
  // Selects GIF89a, the version that has the loop and transparency extensions used below.
  EGifSetGifVersion(gif, true);
  std::vector<GifColorType> colours = CubePalette();
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK;
  // Loop forever.
  GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  // Sub-block number 1, then a 16-bit repeat count, low byte first, in which 0 means endless.
  GifByteType loop[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof netscape, netscape) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  for (const QImage& frame : frames) {
    // Each frame is cleared before the next one; otherwise the old picture would show through the
    // new one's transparent pixels. The final 0 names the transparent palette entry.
    GraphicsControlBlock gcb{DISPOSE_BACKGROUND, false, delay, 0};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> pixels = Indices(frame);
    for (int y = 0; ok && y < h; ++y) ok = EGifPutLine(gif, pixels.data() + size_t(y) * w, w) == GIF_OK;
  }
  if (map) GifFreeMapObject(map);
  // The close stands first in the condition so that it runs even after an earlier error, which
  // otherwise only skips the remaining writes.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  return ok;
}

bool WriteLibrary(const QString& root) {
  struct Job {
    const Category* C;
    int Number;
  };
  std::vector<Job> jobs;
  for (const Category& c : Categories()) {
    // All folders are made before the threads start, so the workers can save without creating any.
    if (!QDir().mkpath(root + "/" + c.Folder)) {
      std::fprintf(stderr, "cannot create %s/%s\n", qPrintable(root), c.Folder);
      return false;
    }
    for (int n = 1; n <= c.Count; ++n) jobs.push_back({&c, n});
  }
  if (!QDir().mkpath(root + "/User")) return false;

  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  auto work = [&] {
    // The shared counter hands each index to exactly one thread, and the job list no longer
    // changes by then, so no lock is needed. A thread ends when it draws an index past the list.
    for (size_t j = next++; j < jobs.size(); j = next++) {
      const Job& job = jobs[j];
      const QString path = root + "/" + job.C->Folder + "/" + EntryFileName(*job.C, job.Number);
      bool written;
      if (job.C->Animated) {
        std::vector<QImage> frames;
        for (int f = 0; f < kGifFrames; ++f) frames.push_back(DrawEntry(*job.C, job.Number, f));
        written = WriteAnimatedGif(path, frames, kGifDelay);
      } else {
        written = DrawEntry(*job.C, job.Number).save(path, "PNG");
      }
      if (!written) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        // A failed file is reported and makes the result false, but the other files are still
        // written.
        ok = false;
      }
    }
  };
  // hardware_concurrency may return 0 when the number is unknown; the result is kept between 1 and
  // 6 threads.
  unsigned count = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < count; ++t) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();
  return ok;
}

}  // namespace clipart
