/*
 * Builds the settings from build-time macros, leaving the icon list empty.
 */
#include "setup/SetupSettings.h"

namespace setup {

SetupSettings BuiltInSetupSettings() {
  return {QStringLiteral(VESTREL_HOME_PAGE), QStringLiteral(VESTREL_PUBLISHER), {}};
}

}  // namespace setup
