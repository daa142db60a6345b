#pragma once

#include <QString>

namespace testing_paths {

// <build>/Data: links to the run-time FFmpeg and SDL libraries.
QString DataDir();
// <build>: where the programs are built.
QString BuildDir();

}  // namespace testing_paths
