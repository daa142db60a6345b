/*
 * Turns two paths fixed at compile time into strings.
 */
#include "tests/support/TestPaths.h"

namespace testing_paths {

QString DataDir() { return QStringLiteral(VESTREL_TEST_DATA_DIR); }
QString BuildDir() { return QStringLiteral(VESTREL_BUILD_DIR); }

}  // namespace testing_paths
