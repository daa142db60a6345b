/*
 * Turns the server's text into an UpdateText value, and its entries into target paths and the
 * updater's list. ParseUpdateText reads the version first and stops there when it is not newer;
 * otherwise it splits the rest at the tags into announcement, link and entries. It checks entries
 * with FolderOfLine and FileNameOfUrl, the same two functions TargetOfEntry uses later, so both
 * refuse the same folders and names. The functions keep no state between calls.
 */
#include "app/UpdateText.h"

#include <QFile>
#include <QUrl>

#include <cmath>

#include "platform/gfx/Rounding.h"
#include "platform/os/FileNameRules.h"

namespace update {
namespace {

const QString kDownloadTag = QStringLiteral("<download>");
const QString kLinkTag = QStringLiteral("<link>");
const QString kEndLine = QStringLiteral("<end>");
constexpr qsizetype kFolderPrefixLength = 8;

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// [+-] digits [. digits] [e [+-] digits], and nothing else.
bool isDecimalNumber(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto digits = [&] {
    const qsizetype start = i;
    while (i < n && isDigit(text[i])) ++i;
    return i - start;
  };
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
  // Digits on both sides of the point count together, so "3." and ".5" pass while "." does not.
  qsizetype mantissa = digits();
  if (i < n && text[i] == QLatin1Char('.')) {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
    ++i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    if (digits() == 0) return false;
  }
  // Leftover characters refuse the text: "3.1" ends at n, while "3.1" with a carriage return stops
  // one short.
  return i == n;
}

bool isWebAddress(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Line `index` onwards up to the next line feed; `index` moves past it.
QString takeLine(const QString& text, qsizetype& index) {
  const qsizetype end = text.indexOf(QLatin1Char('\n'), index);
  const qsizetype stop = end < 0 ? text.size() : end;
  QString line = text.mid(index, stop - index);
  index = end < 0 ? text.size() : end + 1;
  return line;
}

std::vector<UpdateEntry> readEntries(const QString& list) {
  std::vector<UpdateEntry> entries;
  qsizetype index = 0;
  while (index < list.size()) {
    const QString url = takeLine(list, index);
    if (url == kEndLine) break;
    // The address was taken above, so this call takes the folder line; an address on the last line
    // gets an empty one.
    entries.push_back({url, takeLine(list, index)});
  }
  return entries;
}

}  // namespace

double ReadVersion(const QString& text) { return isDecimalNumber(text) ? text.toDouble() : 0.0; }

UpdateText ParseUpdateText(const QByteArray& body, const QString& installedVersion) {
  UpdateText result;
  const QString text = QString::fromLocal8Bit(body);
  const qsizetype firstFeed = text.indexOf(QLatin1Char('\n'));
  result.version = ReadVersion(firstFeed < 0 ? text : text.left(firstFeed));
  // An equal version is not newer. An installed version that cannot be read counts as 0, so a
  // positive announced one is above it.
  if (!(result.version > ReadVersion(installedVersion))) return result;

  const QString rest = firstFeed < 0 ? QString() : text.mid(firstFeed + 1);
  const qsizetype downloadAt = rest.indexOf(kDownloadTag);
  if (downloadAt < 0) {
    result.kind = UpdateKind::NoDownload;
    return result;
  }
  QString announcement = rest.left(downloadAt);
  const qsizetype linkAt = announcement.indexOf(kLinkTag);
  if (linkAt >= 0) {
    // The address runs up to the line feed that ends the link's line.
    const qsizetype addressStart = linkAt + kLinkTag.size();
    // For "new", a line feed, the tag, a 10-character address and a line feed, linkAt is 4,
    // addressStart 10 and the size 21, so 21 - 1 - 10 = 10 characters are taken. max() keeps the
    // length from going negative, which mid() would read as "up to the end".
    result.link = announcement.mid(addressStart, std::max<qsizetype>(0, announcement.size() - 1 - addressStart));
    result.announcement = announcement.left(linkAt) + announcement.right(1);
    result.kind = isWebAddress(result.link) ? UpdateKind::Link : UpdateKind::Invalid;
    return result;
  }
  result.announcement = announcement;
  result.entries = readEntries(rest.mid(downloadAt + kDownloadTag.size() + 1));
  result.kind = UpdateKind::Downloads;
  for (const UpdateEntry& entry : result.entries)
    if (!isWebAddress(entry.url) || !FileNameOfUrl(entry.url) || !FolderOfLine(entry.folderLine))
      result.kind = UpdateKind::Invalid;
  return result;
}

std::optional<QString> FolderOfLine(const QString& folderLine) {
  QString rest = folderLine.mid(kFolderPrefixLength);
  if (rest.startsWith(QLatin1Char('\\'))) rest.remove(0, 1);
  if (rest.endsWith(QLatin1Char('\\'))) rest.chop(1);
  if (rest.isEmpty()) return QString();
  QString folder;
  for (const QString& part : rest.split(QLatin1Char('\\'))) {
    if (!os::IsSafeFileName(part)) return std::nullopt;
    folder += part + QLatin1Char('/');
  }
  return folder;
}

std::optional<QString> FileNameOfUrl(const QString& url) {
  // The updater's own rule: a name it would refuse is never downloaded.
  const QString name = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
  if (!os::UpdateTargetName(name)) return std::nullopt;
  return name;
}

std::optional<QString> TargetOfEntry(const QString& programFolder, const UpdateEntry& entry) {
  const auto folder = FolderOfLine(entry.folderLine);
  const auto name = FileNameOfUrl(entry.url);
  if (!folder || !name) return std::nullopt;
  return programFolder + *folder + *name;
}

QByteArray UpdateListBytes(const QString& programFileName, const QStringList& downloadedFiles) {
  QByteArray bytes = QFile::encodeName(programFileName) + "\r\n";
  for (const QString& file : downloadedFiles) bytes += QFile::encodeName(file) + "\r\n";
  return bytes;
}

QString GaugeText(qint64 value, qint64 maximum) {
  // The division is done in double: 1 of 8 gives 12.5 and so "12 %", 3 of 8 gives 37.5 and so "38
  // %".
  const double percent = maximum > 0 ? static_cast<double>(value) / static_cast<double>(maximum) * 100.0 : 0.0;
  return QString::number(gfx::RoundHalfEven(percent)) + QStringLiteral(" %");
}

}  // namespace update
