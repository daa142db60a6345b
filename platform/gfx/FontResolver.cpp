/*
 * Resolves a face name to a family in two tries, the installed families first and then Qt's own
 * match, and builds fonts from the result. Family lists go through a separate path that strips
 * foundry suffixes and merges the names that then coincide.
 */
#include "platform/gfx/FontResolver.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>

namespace gfx {

namespace {
const QString kLastResort = QStringLiteral("DejaVu Sans");
}

QString ResolveFontFamily(const QString& face) {
  if (!face.isEmpty() && QFontDatabase::hasFamily(face)) {
    // hasFamily ignores case; hand back the installed spelling.
    return QFontInfo(QFont(face)).family();
  }
  if (!face.isEmpty()) {
    // Qt asks fontconfig, whose metric aliases map the usual Windows faces.
    const QString substitute = QFontInfo(QFont(face)).family();
    if (QFontDatabase::hasFamily(substitute)) return substitute;
  }
  // Reached for an empty face, or when the match is not an installed family either.
  return kLastResort;
}

QFont ResolveFont(const QString& face, int pixelSize, bool bold, bool italic) {
  return FontOfFamily(ResolveFontFamily(face), pixelSize, bold, italic);
}

QFont FontOfFamily(const QString& family, int pixelSize, bool bold, bool italic) {
  QFont font(family);
  // QFont rejects pixel sizes of 0 or less, so these become 1.
  font.setPixelSize(pixelSize > 0 ? pixelSize : 1);
  font.setBold(bold);
  font.setItalic(italic);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferAntialias));
  font.setKerning(true);
  return font;
}

QStringList PlainFontFamilies(const QStringList& families) {
  // Matches only a bracketed part ending the name: "Sans [abc]" becomes "Sans", "A [b] C" stays.
  static const QRegularExpression foundry(QStringLiteral(" \\[[^\\[\\]]*\\]$"));
  QStringList plain;
  plain.reserve(families.size());
  for (QString family : families) plain << family.remove(foundry);
  plain.sort(Qt::CaseInsensitive);
  plain.removeDuplicates();
  return plain;
}

QStringList InstalledFontFamilies() { return PlainFontFamilies(QFontDatabase::families()); }

}  // namespace gfx
