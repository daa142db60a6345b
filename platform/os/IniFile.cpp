/*
 * Reads and writes single values of an INI file by working on its raw lines, so a write leaves the
 * other lines byte for byte as they were. Reading and writing split the data and look up the
 * section and key through the same helpers, and so agree on which line holds a value. Nothing is
 * kept between calls: each one reads the file afresh.
 */
#include "platform/os/IniFile.h"

#include "platform/os/FileNameRules.h"
#include "platform/os/TemporaryLeftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <optional>

namespace os {
namespace {

struct IniText {
  QList<QByteArray> lines;  // without '\n'; a '\r' before it stays in the line
  bool endsWithNewline = false;
  QByteArray eol = "\n";
};

// Indexes into IniText::lines, -1 where nothing was found. A key is looked for only after its
// section's header, so a found key implies a found section.
struct Place {
  qsizetype section = -1;      // the section's header line
  qsizetype key = -1;          // the key's line inside that section
  qsizetype lastContent = -1;  // the section's last non-blank line
};

IniText splitLines(const QByteArray& data) {
  IniText text;
  if (data.isEmpty()) return text;
  text.lines = data.split('\n');
  text.endsWithNewline = data.endsWith('\n');
  // "a\n" splits into "a" and an empty piece; the piece is dropped and remembered as the flag, so
  // joining gives the same bytes back.
  if (text.endsWithNewline) text.lines.removeLast();
  // One "\r\n" anywhere decides the ending of added lines; existing lines keep their own.
  if (data.contains("\r\n")) text.eol = "\r\n";
  return text;
}

QString decodeLine(const QByteArray& raw, bool first) {
  QByteArray bytes = raw;
  // Only the decoded copy loses the byte order mark, without which a header on the first line
  // would not start with '['.
  if (first && bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return QString::fromUtf8(bytes).trimmed();
}

std::optional<QString> sectionName(const QString& line) {
  if (!line.startsWith(QLatin1Char('['))) return std::nullopt;
  const qsizetype close = line.indexOf(QLatin1Char(']'));
  if (close < 0) return std::nullopt;
  return line.mid(1, close - 1).trimmed();
}

bool hasLineBreak(const QString& text) { return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')); }

// Names a read finds again: lines are read trimmed, a section name ends at
// its first ']', a key at its first '=', and a line starting with '[' is a
// section's.
bool storableSection(const QString& section) {
  return !hasLineBreak(section) && !section.contains(QLatin1Char(']')) && section.trimmed() == section;
}

bool storableKey(const QString& key) {
  return !hasLineBreak(key) && !key.contains(QLatin1Char('=')) && !key.startsWith(QLatin1Char('[')) &&
         key.trimmed() == key;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

Place locate(const IniText& text, const QString& section, const QString& key) {
  Place place;
  for (qsizetype i = 0; i < text.lines.size(); ++i) {
    const QString line = decodeLine(text.lines[i], i == 0);
    if (const auto name = sectionName(line)) {
      if (place.section >= 0) break;  // the section ended; later copies of it are ignored
      // Starting lastContent at the header lets a section without entries take its first key
      // directly below it.
      if (sameName(*name, section)) place.section = place.lastContent = i;
      continue;
    }
    if (place.section < 0 || line.isEmpty()) continue;
    place.lastContent = i;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // The first of duplicate keys counts, but the scan goes on to find the section's last content
    // line.
    if (place.key < 0 && equals >= 0 && sameName(line.left(equals).trimmed(), key)) place.key = i;
  }
  return place;
}

std::optional<QByteArray> readFile(const QString& path) {
  QFile file(path);
  // A missing file counts as empty, so a write can create it; only one that exists but cannot be
  // opened gives nullopt.
  if (!file.exists()) return QByteArray();
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

QByteArray withEol(const QByteArray& line, const IniText& text) {
  return text.eol == "\r\n" ? line + '\r' : line;
}

}  // namespace

QString ReadIniString(const QString& path, const QString& section, const QString& key, const QString& fallback) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return fallback;
  const IniText text = splitLines(file.readAll());
  const Place place = locate(text, section, key);
  if (place.key < 0) return fallback;
  const QString line = decodeLine(text.lines[place.key], place.key == 0);
  // Cuts at the first '=', so "k=a=b" gives "a=b". A key with nothing after it gives an empty
  // string, not the fallback.
  return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value) {
  if (hasLineBreak(value) || !storableSection(section) || !storableKey(key)) return false;
  const std::optional<QByteArray> data = readFile(path);
  if (!data) return false;  // never replace a file we could not read
  IniText text = splitLines(*data);
  const Place place = locate(text, section, key);
  const QByteArray keyLine = withEol((key + QLatin1Char('=') + value).toUtf8(), text);
  if (place.key >= 0) {
    text.lines[place.key] = keyLine;
  } else if (place.section >= 0) {
    // Goes in before the blank lines that end the section: with "[a]", "x=1", "", "[b]" the new
    // key takes index 2 and the gap before "[b]" stays.
    text.lines.insert(place.lastContent + 1, keyLine);
    // The size already includes the inserted line, so this is true when that line is now the last
    // one.
    if (place.lastContent + 1 == text.lines.size() - 1) text.endsWithNewline = true;
  } else {
    text.lines.append(withEol(QByteArray("[") + section.toUtf8() + ']', text));
    text.lines.append(keyLine);
    text.endsWithNewline = true;
  }
  QByteArray out = text.lines.join('\n');
  if (text.endsWithNewline) out += '\n';

  // The data goes to a temporary file that takes the target's place only at commit, so a failure
  // before that leaves the old content.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(out) != out.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

void RemoveInterruptedIniWrites(const QString& path) { RemoveTemporaryLeftovers(path); }

}  // namespace os
