// VestrelSetup: the installer wizard, carrying the product inside itself.

#include <QApplication>
#include <QStyleFactory>

#include "platform/os/MessageBox.h"
#include "platform/ui/LightTheme.h"
#include "setup/EmbeddedPayload.h"
#include "setup/ProgramIconFiles.h"
#include "setup/SetupForm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Setup"));
  os::UseMessageLogFromEnvironment();
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setPalette(ui::light::Palette());

  const setup::PayloadBytes bytes = setup::EmbeddedPayload();
  QString error;
  // Read() gives no archive on failure and puts the reason in `error`, which the box below shows.
  const std::optional<setup::PayloadArchive> payload = setup::PayloadArchive::Read(bytes.data, bytes.size, &error);
  if (!payload) {
    // No form exists yet, so the box has no parent.
    os::ShowMessage(nullptr, QStringLiteral("Setup"), QStringLiteral("The setup file is damaged: ") + error);
    return 1;
  }
  setup::SetupSettings settings = setup::BuiltInSetupSettings();
  // The built-in settings come with no icons; they must be filled in before the form receives the
  // settings.
  settings.icons = setup::ProgramIconPictures();
  setup::SetupForm form(*payload, setup::SetupEnvironmentFromSystem(), settings);
  form.show();
  // The payload, settings and form are locals of main, so they live until the event loop ends.
  return QApplication::exec();
}
