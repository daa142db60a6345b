/*
 * Gathers the files of a build folder into payload sources in a fixed, repeatable order.
 * CollectPayload walks the rows of PayloadRows, sorts each folder's names with NaturalLess and
 * loads each file through readSource. The result has the form that WritePayloadArchive takes, so
 * the row order here becomes the item order in the archive.
 */
#include "setup/PayloadManifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace setup {

const std::vector<PayloadRow>& PayloadRows() {
  static const std::vector<PayloadRow> rows = {
      {PayloadRowKind::File, "Help.txt", true},
      {PayloadRowKind::File, "Vestrel", true},
      {PayloadRowKind::File, "Complete.wav", false},
      {PayloadRowKind::File, "Upgrade", true},
      {PayloadRowKind::File, "Vestrun", true},
      {PayloadRowKind::File, "Updata.dat", true},
      {PayloadRowKind::FolderFiles, "Data", true},
      {PayloadRowKind::FolderFiles, "Example/Animated", false},
      {PayloadRowKind::FolderFiles, "Example/Business", false},
      {PayloadRowKind::FolderFiles, "Example/Cute", false},
      {PayloadRowKind::FolderFiles, "Example/Digital", false},
      {PayloadRowKind::FolderFiles, "Example/Feature", false},
      {PayloadRowKind::FolderFiles, "Example/Festival", false},
      {PayloadRowKind::FolderFiles, "Example/Icon", false},
      {PayloadRowKind::FolderFiles, "Example/Life", false},
      {PayloadRowKind::FolderFiles, "Example/Love", false},
      {PayloadRowKind::FolderFiles, "Example/Protection", false},
  };
  return rows;
}

namespace {

QStringView withoutLeadingZeros(QStringView digits) {
  // Stops before the last digit, so "000" becomes "0" and not an empty text.
  qsizetype k = 0;
  while (k + 1 < digits.size() && digits[k] == QLatin1Char('0')) ++k;
  return digits.mid(k);
}

}  // namespace

bool NaturalLess(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      const QStringView va = withoutLeadingZeros(QStringView(a).mid(i, ei - i));
      const QStringView vb = withoutLeadingZeros(QStringView(b).mid(j, ej - j));
      // Without leading zeros the longer run is the larger number, and runs of equal length
      // compare as text. Nothing is converted, so long runs cannot overflow: "9" comes before
      // "010" because 1 digit is fewer than 2.
      if (va.size() != vb.size()) return va.size() < vb.size();
      if (va != vb) return va < vb;
      i = ei;
      j = ej;
      continue;
    }
    const QChar ca = a[i].toLower(), cb = b[j].toLower();
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  // At least one name is used up here; the one with less left comes first, so "ab" sorts before
  // "abc".
  if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
  // Names that tie so far, such as "1.gif" and "01.gif" or "A" and "a", are ordered by plain text,
  // so the sort does not depend on the order they were listed in.
  return a < b;
}

namespace {

bool readSource(const QString& file, const QString& installPath, std::vector<PayloadSource>* out) {
  QFile f(file);  // follows links
  if (!f.open(QIODevice::ReadOnly)) return false;
  struct stat st {};
  // stat follows links as open does, so mode and content both come from the target; the mask drops
  // the file type bits.
  if (::stat(QFile::encodeName(file).constData(), &st) != 0) return false;
  out->push_back(PayloadSource{installPath, uint32_t(st.st_mode & 07777), f.readAll()});
  return true;
}

}  // namespace

std::vector<PayloadSource> CollectPayload(const QString& buildFolder, QStringList* missing) {
  std::vector<PayloadSource> sources;
  const QDir build(buildFolder);
  for (const PayloadRow& row : PayloadRows()) {
    const QString rel = QString::fromLatin1(row.path);
    bool found = false;
    if (row.kind == PayloadRowKind::File) {
      const QFileInfo info(build.filePath(rel));
      found = info.isFile() && readSource(info.filePath(), rel, &sources);
    } else {
      const QDir folder(build.filePath(rel));
      // Without QDir::Hidden, names that start with a dot are left out, and subfolders are not
      // entered.
      QStringList names = folder.entryList(QDir::Files | QDir::NoDotAndDotDot);
      std::sort(names.begin(), names.end(), NaturalLess);
      for (const QString& name : names)
        found = readSource(folder.filePath(name), rel + QLatin1Char('/') + name, &sources) || found;
    }
    // One file read is enough for a folder row; optional rows that find nothing are passed over
    // silently.
    if (!found && row.required && missing) missing->push_back(rel);
  }
  return sources;
}

}  // namespace setup
