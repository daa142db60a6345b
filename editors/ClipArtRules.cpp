/*
 * Decides what the clip-art browser lists, where a cell lies, what a copied picture is called and
 * how the selection frame is mixed in. One table of file types feeds both the open dialog and the
 * test that admits a file to the strip, so a change there affects both. The functions keep no
 * state apart from tables and text built once; the folder functions read the disk at each call.
 */
#include "editors/ClipArtRules.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "editors/PictureEditorMath.h"
#include "layers/KeyframeRule.h"

namespace clipart {
namespace {

// Description must contain " (" because PictureFilterForDialog() cuts it there; Patterns are
// separated by ';' without spaces.
struct FilterGroup {
  const char* Description;
  const char* Patterns;
};

constexpr FilterGroup kGroups[] = {
    {"All Pictures (*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.dcm;*.wmf;*.emf;*.tga;*.pxm;*.wbmp;*.jp2;*.j2k;*.dcx;*.crw;*.psd;*.iev)",
     "*.tif;*.gif;*.jpg;*.pcx;*.bmp;*.ico;*.cur;*.png;*.dcm;*.wmf;*.emf;*.tga;*.pxm;*.wbmp;*.jp2;*.j2k;*.dcx;*.crw;*.psd;*.iev"},
    {"Portable Network Graphics (*.png)", "*.png"},
    {"CompuServe Bitmap (*.gif)", "*.gif"},
    {"JPEG Bitmap (*.jpg;*.jpeg;*.jpe;*.jif)", "*.jpg;*.jpeg;*.jpe;*.jif"},
    {"PaintBrush (*.pcx)", "*.pcx"},
    {"Windows Bitmap (*.bmp;*.dib;*.rle)", "*.bmp;*.dib;*.rle"},
    {"Windows Icon (*.ico)", "*.ico"},
    {"Windows Cursor (*.cur)", "*.cur"},
    {"TIFF Bitmap (*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif)", "*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif"},
    {"DICOM Bitmap (*.dcm;*.dic;*.dicom)", "*.dcm;*.dic;*.dicom"},
    {"Windows Metafile (*.wmf)", "*.wmf"},
    {"Enhanced Windows Metafile (*.emf)", "*.emf"},
    {"Targa Bitmap (*.tga;*.targa;*.vda;*.icb;*.vst;*.pix)", "*.tga;*.targa;*.vda;*.icb;*.vst;*.pix"},
    {"Portable Pixmap, GrayMap, BitMap (*.pxm;*.ppm;*.pgm;*.pbm)", "*.pxm;*.ppm;*.pgm;*.pbm"},
    {"Wireless Bitmap (*.wbmp)", "*.wbmp"},
    {"JPEG2000 (*.jp2)", "*.jp2"},
    {"JPEG2000 Code Stream (*.j2k;*.jpc;*.j2c)", "*.j2k;*.jpc;*.j2c"},
    {"Multipage PCX (*.dcx)", "*.dcx"},
    {"Camera RAW (*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.sr2)",
     "*.crw;*.cr2;*.nef;*.raw;*.pef;*.raf;*.x3f;*.bay;*.orf;*.srf;*.mrw;*.dcr;*.sr2"},
    {"Photoshop PSD (*.psd)", "*.psd"},
    {"Vectorial objects (*.iev)", "*.iev"},
};

int RoundHalfEven(double v) { return int(layers::RoundHalfEven(v)); }

}  // namespace

// The position in this table is the category number used by the browser, where 10 stands for the
// user category. The places adjoin: a button's left edge is the previous left plus its width, as
// in 6 + 72 = 78, so widening one means moving those after it.
const CategoryButton (&CategoryButtons())[11] {
  static const CategoryButton buttons[11] = {
      // Business is 6 pixels wider than designed so that its label takes the
      // others' size; the buttons up to Animated move right and Animated,
      // which has room to spare, is as much narrower.
      {"Protection", {6, 3, 72, 28}, "Protection"}, {"Business", {78, 3, 63, 28}, "Business"},
      {"Love", {141, 3, 46, 28}, "Love"},           {"Festival", {187, 3, 59, 28}, "Festival"},
      {"Icon", {246, 3, 43, 28}, "Icon"},           {"Feature", {289, 3, 61, 28}, "Feature"},
      {"Digital", {350, 3, 55, 28}, "Digital"},     {"Cute", {405, 3, 45, 28}, "Cute"},
      {"Life", {450, 3, 39, 28}, "Life"},           {"Animated", {489, 3, 82, 28}, "Animated"},
      {"User", {571, 3, 80, 28}, "User"}};
  return buttons;
}

const QString& PictureFilterText() {
  static const QString text = [] {
    QStringList parts;
    for (const FilterGroup& g : kGroups) parts << g.Description << g.Patterns;
    return parts.join('|');
  }();
  return text;
}

// Rebuilds the bracketed part from the patterns, since Qt wants spaces between them: "*.jp2;*.j2k"
// becomes "*.jp2 *.j2k".
QString PictureFilterForDialog() {
  QStringList groups;
  for (const FilterGroup& g : kGroups) {
    QString description = g.Description;
    description.truncate(description.indexOf(" ("));
    groups << description + " (" + QString(g.Patterns).replace(';', ' ') + ")";
  }
  return groups.join(";;");
}

// Searches the filter as plain text. "Photo.PNG" gives ".png;", which the first group contains.
// Only the file name is examined, so a dot in a folder name does not count as an extension.
bool ExtensionAccepted(const QString& filter, const QString& fileName) {
  const QString name = QFileInfo(fileName).fileName();
  const int dot = name.lastIndexOf('.');
  if (dot < 0) return true;
  return filter.contains(name.mid(dot).toLower() + ';');
}

int EntryAt(int x, int entries) {
  // Tested before the division, which rounds towards zero: -5 / 73 is 0 and would select the first
  // entry.
  if (x < 0) return -1;
  const int index = x / kCellPitch;
  return index < entries ? index : -1;
}

QRect FitThumbnail(int width, int height) { return editors::PictureBoxFit(width, height, kCellSize, kCellSize); }

QStringList ListFolderFiles(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Names that differ only in case compare equal above; the exact comparison puts them in a
    // fixed order, which std::sort alone would not.
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

// The extension is part of the test, so an existing "04.jpg" does not stop "04.png" from being
// used. With 3 files listed the first try is "04"; with 99 it is "100".
QString NextUserPicturePath(const QString& folder, int listed, const QString& extension) {
  for (int n = listed + 1;; ++n) {
    const QString path = folder + QString("%1").arg(n, 2, 10, QChar('0')) + extension;
    if (!QFileInfo::exists(path)) return path;
  }
}

void BlendSelectionFrame(const gfx::TFastBMP& picture, gfx::TFastBMP& mask, gfx::TFastBMP& target, int x, int y,
                         int opacity) {
  // The loops read both bitmaps with the picture's rows and columns, so the sizes have to agree.
  if (mask.Width != picture.Width || mask.Height != picture.Height) mask.SetSize(picture.Width, picture.Height);
  // Lower opacity is subtracted from the mask rather than multiplied: at 50 percent this is 127.5,
  // so a white mask pixel gives (255 - 127.5) / 255 = 0.5 and one of 100 falls below zero and is
  // set to 0.
  const double floor = 255 - opacity * 2.55;
  for (int r = 0; r < picture.Height; ++r) {
    const int ty = y + r;
    if (ty < 0) continue;
    // Parts above or left of the target are skipped, and the loops end at its lower and right
    // edges, so any position is allowed.
    if (ty >= target.Height) break;
    const uint8_t* p = picture.Row(r);
    const uint8_t* m = mask.Row(r);
    uint8_t* t = target.Row(ty);
    for (int c = 0; c < picture.Width; ++c) {
      const int tx = x + c;
      if (tx < 0) continue;
      if (tx >= target.Width) break;
      const uint8_t* mp = m + c * 3;
      if (mp[0] == 0 && mp[1] == 0 && mp[2] == 0) continue;
      double a = ((mp[0] + mp[1] + mp[2]) / 3.0 - floor) / 255.0;
      if (a < 0) a = 0;
      for (int k = 0; k < 3; ++k) {
        uint8_t& tb = t[tx * 3 + k];
        const int v = RoundHalfEven(p[c * 3 + k] * a) + RoundHalfEven((1 - a) * tb);
        // Both shares are rounded separately and may add up to 256: 255 over 255 at one half can
        // give 128 + 128. Without the limit the byte would wrap to 0.
        tb = uint8_t(std::min(v, 255));
      }
    }
  }
}

}  // namespace clipart
