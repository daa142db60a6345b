/*
 * Turns the log's lines into bytes and back, with saving and loading built on the same CR LF form.
 */
#include "setup/InstallLog.h"

#include <QFile>
#include <QSaveFile>

namespace setup {

QByteArray InstallLogText(const QStringList& lines) {
  QByteArray text;
  for (const QString& line : lines) text += line.toLocal8Bit() + "\r\n";
  return text;
}

bool SaveInstallLog(const QString& file, const QStringList& lines) {
  const QByteArray text = InstallLogText(lines);
  // QSaveFile writes to a temporary file and replaces the target at commit, so a failed save
  // leaves an earlier log as it was.
  QSaveFile out(file);
  return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
}

std::optional<QStringList> LoadInstallLog(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray text = in.readAll();
  QStringList lines;
  // Splitting at LF alone also accepts lines without CR; an empty file gives an empty list, not
  // nullopt.
  for (QByteArray line : text.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    lines.push_back(QString::fromLocal8Bit(line));
  }
  // The line end of the last line leaves one empty piece behind.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines;
}

}  // namespace setup
