// Vestrun: removes the product by its install log.

#include <QApplication>
#include <QStyleFactory>

#include "platform/os/MessageBox.h"
#include "platform/ui/LightTheme.h"
#include "setup/SetupEnvironment.h"
#include "uninstall/UninstallForm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QLatin1String(uninstall::kUninstallTitle));
  os::UseMessageLogFromEnvironment();
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setPalette(ui::light::Palette());

  uninstall::UninstallForm form(QCoreApplication::applicationFilePath(), setup::SetupEnvironmentFromSystem());
  // Prepare runs before the window is shown and before the event loop starts. When it returns
  // false, the process ends here with code 0; otherwise exec runs while the form, a local of main,
  // stays alive.
  if (!form.Prepare()) return 0;
  form.show();
  return QApplication::exec();
}
