#pragma once
// Saves a grab of a window when VESTREL_SCREENSHOT_DIR names a folder, so a
// developer can look at what the tests show.

#include <QDir>
#include <QWidget>

namespace setup_test {

inline void SaveScreen(QWidget& window, const QString& name) {
  const QString folder = qEnvironmentVariable("VESTREL_SCREENSHOT_DIR");
  if (!folder.isEmpty()) window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

}  // namespace setup_test
