#include "app/DisplayPath.h"

namespace {

constexpr QChar kSeparator = QLatin1Char('/');
const QString kFolded = QStringLiteral("..");

// Puts back the folder names folded by the pass before: the first "/.." is
// removed, joining the folders around it; the root's own "/.." stays.
void unfoldPrevious(QString& p) {
  const qsizetype at = p.indexOf(kSeparator + kFolded);
  if (at > 0) p.remove(at, 3);
}

// Folds the folder that holds the file: the text between the last two
// separators becomes "..". False when there is no such folder left.
bool foldInnermost(QString& p) {
  const qsizetype b2 = p.lastIndexOf(kSeparator);
  if (b2 <= 0 || p[b2 - 1] == QLatin1Char('.')) return false;
  const qsizetype b1 = p.lastIndexOf(kSeparator, b2 - 1);
  if (b1 < 0 || p[b1 + 1] == QLatin1Char('.')) return false;
  p.replace(b1 + 1, b2 - b1 - 1, kFolded);
  return true;
}

}  // namespace

QString ShortenDisplayPath(const QString& Path, int limit) {
  QString p = Path;
  while (p.size() > limit) {
    unfoldPrevious(p);
    if (!foldInnermost(p)) break;
  }
  if (p.size() > limit) p = p.left(limit) + kFolded;
  return p;
}
