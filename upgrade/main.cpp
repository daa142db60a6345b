// Upgrade: puts the main program's downloaded update in place and starts the
// program again. It has no window; a failure shows one message.

#include <QApplication>
#include <QFileInfo>
#include <QLockFile>

#include "platform/os/DesktopActions.h"
#include "platform/os/InstallPaths.h"
#include "platform/os/MessageBox.h"
#include "platform/os/SingleInstance.h"
#include "upgrade/Upgrade.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The title of its one message: the program's file name.
  const QString title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  QApplication::setApplicationName(title);
  os::UseMessageLogFromEnvironment();

  const QString folder = os::ProgramFolder();
  // Holding the main program's lock while copying also keeps a new copy of
  // it from starting half updated.
  QLockFile programLock(
      os::SingleInstance(QLatin1String(os::kVestrelInstanceName), QString()).LockPath());
  programLock.setStaleLockTime(0);

  upgrade::UpgradeHooks hooks = upgrade::SystemHooks();
  hooks.programEnded = [&] { return programLock.tryLock(0); };
  const upgrade::UpgradeOutcome outcome = upgrade::RunUpgrade(folder, hooks);
  programLock.unlock();

  switch (outcome.result) {
    case upgrade::UpgradeResult::NothingToDo:
      return 0;
    case upgrade::UpgradeResult::Failed:
      os::ShowMessage(nullptr, title, outcome.message);
      return 1;
    case upgrade::UpgradeResult::Updated:
      os::StartProgram(outcome.programToStart, {}, folder);
      return 0;
  }
  return 0;
}
