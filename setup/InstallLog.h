#pragma once
// The install log "Uninstall.txt": one entry per line, each ended by CR LF,
// in the system's 8-bit encoding. The installer writes it, the uninstaller
// reads it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace setup {

// The file's bytes.
QByteArray InstallLogText(const QStringList& lines);

bool SaveInstallLog(const QString& file, const QStringList& lines);

// The lines without their line ends; nothing when the file cannot be read.
std::optional<QStringList> LoadInstallLog(const QString& file);

}  // namespace setup
