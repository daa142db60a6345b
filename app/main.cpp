// Vestrel's entry: one copy per user, the windows in their fixed order, the
// splash, then the main window's message loop.

#include <QApplication>
#include <QStyleFactory>

#include "app/MainForm.h"
#include "app/Windows.h"
#include "platform/os/InstallPaths.h"
#include "platform/os/MessageBox.h"
#include "platform/os/SingleInstance.h"
#include "platform/ui/Theme.h"

namespace {

// A start that found its libraries missing; every other end is 0.
constexpr int kExitMissingLibraries = 1;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vestrel"));
  os::UseMessageLogFromEnvironment();

  os::SingleInstance instance(QLatin1String(os::kVestrelInstanceName), QCoreApplication::applicationFilePath());
  if (!instance.Acquire()) return 0;

  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setPalette(ui::theme::Palette());

  ProgramWindows windows;
  if (!windows.Create(os::ProgramFolder())) return kExitMissingLibraries;
  // Form1 is cleared before it is destroyed; a request may still arrive
  // while its destruction waits for the encoder.
  instance.OnActivation = [] {
    if (Form1) Form1->ActivateRunningInstance();
  };

  windows.ShowSplash();
  Form1->show();
  return QApplication::exec();
}
