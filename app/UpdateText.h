#pragma once
// The update description a server publishes, read into what the program
// does with it, and the hand-off list "Update.dat" the updater reads.
//
// The text: a version line, announcement lines (optionally ending with
// "<link>" + address), a "<download>" line, pairs of address and folder
// lines, and "<end>". Lines end with a line feed.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace update {

enum class UpdateKind {
  NotNewer,    // the announced version is not above the installed one
  NoDownload,  // newer, but nothing to show or fetch
  Link,        // newer; the announcement leads to a web page
  Downloads,   // newer; the announcement leads to files to download
  Invalid,     // an address or a name the program will not use
};

struct UpdateEntry {
  QString url;
  QString folderLine;  // as sent: an 8-character prefix, then the folder
};

struct UpdateText {
  UpdateKind kind = UpdateKind::NotNewer;
  double version = 0;
  QString announcement;
  QString link;
  std::vector<UpdateEntry> entries;
};

// A decimal number such as "3.1"; anything else (a carriage return
// included) reads as 0.
double ReadVersion(const QString& text);

// Reads `body` against the installed version text. Links must be http(s)
// addresses and every entry must name a safe folder and file, or the whole
// text is Invalid.
UpdateText ParseUpdateText(const QByteArray& body, const QString& installedVersion);

// The sub-folder of the program folder a folder line names, relative, with
// '/' separators and a trailing '/' (empty: the program folder itself); none
// when a part is empty, ".", "..", or holds a separator, ':' or a control
// character.
std::optional<QString> FolderOfLine(const QString& folderLine);

// The file name of an address: the part after its last '/'. None when the
// updater would refuse it (os::UpdateTargetName): the name, or the name
// without its last character, is empty, "." or "..", holds a separator, ':'
// or a control character, or names "Update.dat".
std::optional<QString> FileNameOfUrl(const QString& url);

// programFolder (ending with '/') + folder + file name, or none when either
// part is unsafe.
std::optional<QString> TargetOfEntry(const QString& programFolder, const UpdateEntry& entry);

// "Update.dat": the program's file name, then each downloaded file's full
// path, every line ended by CR LF, in the local 8-bit file-name encoding.
QByteArray UpdateListBytes(const QString& programFileName, const QStringList& downloadedFiles);

// The progress text under the gauge: Round(value / maximum * 100) + " %",
// halves to even; "0 %" for an empty maximum.
QString GaugeText(qint64 value, qint64 maximum);

}  // namespace update
