/*
 * Holds the list's rules apart from any drawing; beyond the tallies in TRefusalList nothing here
 * keeps state, so callers pass in the entries, the scroll offset and the count. Adding uses the
 * filter and folder functions to collect names, then one TRefusalList per reason to build the
 * closing messages. The hit tests work in scrolled coordinates, the y in the list plus the scroll
 * offset, and divide by the row height to find the row.
 */
#include "app/FileListRules.h"

#include <QDir>
#include <QFileInfo>

const char* const kVideoFileFilter =
    "AVI *.avi;*.avm;*.avs|*.avi;*.avm;*.avs|MPEG *.mpg;*.mpeg;*.m1v;*.mp2;*.DAT|*.mpg;*.mpeg;*.m1v;*.mp2;*.DAT|"
    "Windows Media *.wmv;*.wm;*.asf|*.wmv;*.wm;*.asf|DVD *.vob|*.vob|MicroSoft TV *.dvr-ms|*.dvr-ms|"
    "RealMedia *.rm;*.rmvb|*.rm;*.rmvb|Flash Video *.flv;*.swf|*.flv;*.swf|QuickTime *.mov|*.mov|"
    "Other Video Files *.mp4;*.3gp;*.mkv;*.ogm;*.ts;*.tp;*.ifo;*.nsv;*.m2ts;*.mts|"
    "*.mp4;*.3gp;*.mkv;*.ogm;*.ts;*.tp;*.ifo;*.nsv;*.m2ts;*.mts|"
    "All Supported Video Files  "
    "*.AVI;*.AVM;*.ASF;*.WMV;*.AVS;*.FLV;*.SWF;*.MKV;*.MOV;*.3GP;*.MP4;*.MPG;*.MPEG;*.DAT;*.OGM;*.VOB;*.RM;*.RMVB;"
    "*.TS;*.TP;*.IFO;*.NSV;*.M2TS;*.MTS|"
    "*.AVI;*.AVM;*.ASF;*.WMV;*.AVS;*.FLV;*.SWF;*.MKV;*.MOV;*.3GP;*.MP4;*.MPG;*.MPEG;*.DAT;*.OGM;*.VOB;*.RM;*.RMVB;"
    "*.TS;*.TP;*.IFO;*.NSV;*.M2TS;*.MTS|"
    "All Files *.*|*.*";

namespace {

constexpr int kListedNames = 9;

}  // namespace

void TRefusalList::Add(const QString& name) {
  // Counting goes on past the names shown: 12 refusals give nine names, the dots once, and a Count
  // of 12.
  ++Count;
  if (Count <= kListedNames)
    Names += name + QLatin1Char('\r');
  else if (Count == kListedNames + 1)
    Names += QStringLiteral("......");
}

QString UnrecognisedMessage(const TRefusalList& list) {
  if (list.Count == 0) return {};
  if (list.Count == 1) return QStringLiteral("Vestrel Pro does not recognizing file: 1") + list.Names;
  return QStringLiteral("Vestrel Pro does not recognizing files (%1):").arg(list.Count) + list.Names;
}

QString DuplicateMessage(const TRefusalList& list) {
  if (list.Count == 0) return {};
  if (list.Count == 1)
    return QStringLiteral("Below file has been added to list, please don't repeat the adding.") + list.Names;
  return QStringLiteral("Below files have been added to list, please don't repeat the adding. (%1):").arg(list.Count) +
         list.Names;
}

std::vector<TFileFilter> ParseFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  std::vector<TFileFilter> entries;
  // Stepping by two pairs a description with its patterns; a last part without a partner is
  // dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    entries.push_back({parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
  return entries;
}

QString CaseInsensitivePattern(const QString& pattern) {
  // As a wildcard, "*.*" would leave out names without a dot.
  if (pattern == QLatin1String("*.*")) return QStringLiteral("*");
  QString out;
  for (const QChar c : pattern) {
    const QChar lower = c.toLower();
    const QChar upper = c.toUpper();
    // "*.3gp" becomes "*.3[gG][pP]": characters that have no case are copied unchanged.
    if (lower != upper)
      out += QLatin1Char('[') + lower + upper + QLatin1Char(']');
    else
      out += c;
  }
  return out;
}

QStringList DialogNameFilters(const QString& filter) {
  QStringList filters;
  for (const TFileFilter& f : ParseFileFilter(filter)) {
    QStringList patterns;
    for (const QString& p : f.Patterns) patterns << CaseInsensitivePattern(p);
    filters << QStringLiteral("%1 (%2)").arg(f.Description.trimmed(), patterns.join(QLatin1Char(' ')));
  }
  return filters;
}

bool ExtensionInFilter(const QString& fileName, const QString& filter) {
  // Taking the file name first keeps a dot in a folder name from counting: "/a.b/clip" has no
  // extension.
  const QString name = QFileInfo(fileName).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  return filter.toLower().contains(name.mid(dot).toLower());
}

QStringList FolderVideoCandidates(const QString& folder) {
  const QDir dir(folder);
  QStringList names;
  for (const QFileInfo& entry :
       dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    if (entry.fileName().startsWith(QLatin1Char('.')) || entry.isDir()) continue;
    names << dir.filePath(entry.fileName());
  }
  return names;
}

bool IsListed(const std::vector<TList_item>& list, const QString& fullPath) {
  for (const TList_item& item : list)
    if (item.FullPath == fullPath) return true;
  return false;
}

int ScrollPanelHeight(int count) {
  const int64_t rows = int64_t(count) * kRowHeight;
  return rows >= kListHeight ? int(std::min<int64_t>(rows, INT32_MAX)) : kListHeight;
}

// Five rows take 405 of the 408 pixels and need no bar; six take 486.
bool ScrollBarShown(int count) { return int64_t(count) * kRowHeight >= kListHeight; }

int EntryAt(int y, int scroll, int count) {
  // With y = 10 and scroll = 100 the point is at 110, which lies in entry 1.
  const int64_t at = int64_t(y) + scroll;
  if (at < 0) return -1;
  const int64_t index = at / kRowHeight;
  return index < count ? int(index) : -1;
}

bool OnMoreLink(int x, int y, int scroll, int count) {
  const int64_t at = int64_t(y) + scroll;
  if (at < 0 || at > int64_t(count) * kRowHeight) return false;
  // Dividing and multiplying rounds down to the row's top: for a point at 150 that is 81, and 150
  // lies between 137 and 152, so its height is on the link.
  const int64_t rowTop = at / kRowHeight * kRowHeight;
  return x > 350 && x < 390 && at > rowTop + 56 && at < rowTop + 71;
}

void MarkOnly(std::vector<TList_item>& list, int index) {
  for (size_t i = 0; i < list.size(); ++i) list[i].Marked = int(i) == index ? 1 : 0;
}

int RemoveEntry(std::vector<TList_item>& list, int selected) {
  // A selection out of range removes nothing and is returned unchanged, unless the list is empty.
  if (selected < 0 || selected >= int(list.size())) return list.empty() ? -1 : selected;
  list.erase(list.begin() + selected);
  if (list.empty()) return -1;
  // Removing index 2 of three leaves two entries, so 1 is selected; removing index 0 keeps 0, now
  // the entry that followed.
  if (selected >= int(list.size())) selected = int(list.size()) - 1;
  MarkOnly(list, selected);
  return selected;
}
