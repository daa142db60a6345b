/*
 * Cuts raw fuzz bytes into arguments, runs the update parser, the response head reader and the key
 * store on them, and passes the promises about the results to Require. The takes come in a fixed
 * order with the rest of the input last, so changing an order or a size gives saved inputs another
 * meaning. The key entry works in one temporary folder shared by all inputs and removes the key
 * folder first, so an earlier input leaves nothing there to find.
 */
#include "tests/fuzz/UpdateFuzzEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

#include "app/UpdateDownload.h"
#include "app/UpdateText.h"
#include "platform/os/RegistryKey.h"
#include "tests/fuzz/FuzzBytes.h"
#include "tests/fuzz/FuzzCheck.h"

namespace fuzz {
namespace {

QString TakeText(FuzzBytes& in, size_t max) { return QString::fromUtf8(in.TakeString(max)); }

bool HasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// One folder for the whole process, emptied before each input.
const QString& Home() {
  static const QTemporaryDir dir;
  static const QString path = dir.path();
  return path;
}

}  // namespace

void UpdateText(const uint8_t* data, size_t size) {
  FuzzBytes in(data, size);
  const QString installed = TakeText(in, 16);
  const std::string body = in.Rest();
  const update::UpdateText text = update::ParseUpdateText(QByteArray(body.data(), qsizetype(body.size())), installed);
  if (text.kind == update::UpdateKind::Link) {
    const QString scheme = QUrl(text.link).scheme().toLower();
    Require(scheme == QLatin1String("http") || scheme == QLatin1String("https"), "a link that is not a web address");
  }
  if (text.kind != update::UpdateKind::Downloads) return;
  // The closing slash matters to the prefix test below: without it "/opt/vestrel2/a" would pass. A
  // target such as "/opt/vestrel/../a" does have the prefix and is caught by cleanPath, which
  // turns it into "/opt/a".
  const QString folder = QStringLiteral("/opt/vestrel/");
  QStringList targets;
  for (const update::UpdateEntry& entry : text.entries) {
    const std::optional<QString> target = update::TargetOfEntry(folder, entry);
    Require(target.has_value(), "an accepted entry without a target");
    Require(target->startsWith(folder) && QDir::cleanPath(*target) == *target, "a target outside the program folder");
    Require(!HasLineBreak(*target), "a target that breaks its list line");
    Require(QFileInfo(*target).fileName() == update::FileNameOfUrl(entry.url), "a target not named by its address");
    targets << *target;
  }
  const QByteArray list = update::UpdateListBytes(QStringLiteral("Vestrel"), targets);
  Require(list.count('\n') == targets.size() + 1, "a list with more lines than files");
}

void ResponseHead(const uint8_t* data, size_t size) {
  const update::ResponseHead head =
      update::ReadResponseHead(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (head.error == update::TransferError::None) {
    Require(head.status >= 200 && head.status <= 299, "a head accepted without a 2xx status");
    Require(head.contentLength > 0, "a head accepted without a length");
  } else {
    Require(head.contentLength == -1, "a refused head with a length");
  }
  // HttpStatus is kept for statuses outside 200 to 299; a 204 refused for want of a length must
  // carry another error.
  if (head.error == update::TransferError::HttpStatus)
    Require(head.status < 200 || head.status > 299, "a 2xx status refused as a status");
}

void RegistryKey(const uint8_t* data, size_t size) {
  FuzzBytes in(data, size);
  const QString keyPath = TakeText(in, 64);
  const QString name = TakeText(in, 32);
  const QString value = TakeText(in, 64);
  const std::string old = in.Rest();
  const QString home = Home();
  const QString keys = home + QStringLiteral("/registry/");
  QDir(keys).removeRecursively();

  const os::RegistryKey key(home, keyPath);
  const QString file = key.FilePath();
  if (file.isEmpty()) {  // refused
    // The key folder was removed above, so even an empty one left behind by a refused write shows
    // up here.
    Require(!key.WriteString(name, value) && !key.Exists() && Entries(home).isEmpty(), "a refused key written");
    return;
  }
  Require(file.startsWith(keys) && file.endsWith(QLatin1String(".ini")), "a key file outside the key folder");
  Require(QDir::cleanPath(file) == file, "a key file path that steps about");
  // Old contents give the reads and the write an existing file of arbitrary bytes; without them
  // the key starts absent. The file is closed at the end of this block, before the key is read.
  if (!old.empty() && QDir().mkpath(QFileInfo(file).path())) {
    QFile f(file);
    if (f.open(QIODevice::WriteOnly)) f.write(old.data(), qint64(old.size()));
  }
  key.ReadString(name);
  if (key.WriteString(name, value)) {
    Require(key.Exists(), "a written key that does not exist");
    // The fallback differs from an empty string, so an empty value lost in writing is not taken
    // for one that was kept. Outer blanks are not expected back.
    Require(key.ReadString(name, QStringLiteral("\x01missing")) == value.trimmed(), "a written value that reads back otherwise");
  }
  // Delete has to succeed even when no file was seeded and the write failed.
  Require(key.Delete() && !key.Exists(), "a key that stays after its removal");
  const QStringList beside = Entries(home);
  Require(beside.isEmpty() || beside == QStringList({QStringLiteral("registry")}), "a file beside the key folder");
}

}  // namespace fuzz
