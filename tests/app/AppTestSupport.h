#pragma once
// Helpers shared by the window tests: a program folder whose Data folder
// links to the build's run-time libraries, and waiting for a window.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include "tests/support/EventWait.h"
#include "tests/support/TestPaths.h"

namespace app_test {

// A temporary program folder with "Data" linked to the build's libraries.
class ProgramFolder {
 public:
  ProgramFolder() { QFile::link(testing_paths::DataDir(), dir_.filePath(QStringLiteral("Data"))); }
  QString path() const { return dir_.path() + QLatin1Char('/'); }
  void writeSetup(const QByteArray& text) const {
    QFile f(path() + QStringLiteral("Setup.ini"));
    if (f.open(QIODevice::WriteOnly)) f.write(text);
  }

 private:
  QTemporaryDir dir_;
};

template <typename Predicate>
bool waitFor(Predicate done, int ms = 5000) {
  return testing_wait::RunEventsUntil(done, ms, 20);
}

inline bool showAndWaitExposed(QWidget& w) {
  w.show();
  return waitFor([&] { return w.windowHandle() && w.windowHandle()->isExposed(); });
}

}  // namespace app_test
