/*
 * Asks Qt for the executable's folder, so a QCoreApplication must exist first.
 */
#include "platform/os/InstallPaths.h"

#include <QCoreApplication>

namespace os {

QString ProgramFolder() { return QCoreApplication::applicationDirPath() + QLatin1Char('/'); }

}  // namespace os
