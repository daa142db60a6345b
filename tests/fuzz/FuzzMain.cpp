// libFuzzer program of one entry; VESTREL_FUZZ_ENTRY names it.
#include <QGuiApplication>

#include <cstdlib>

#include "tests/fuzz/FuzzEntries.h"
#include "tests/fuzz/UpdateFuzzEntries.h"
#include "tests/fuzz/SetupFuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Has to come before the application is made, which reads it then; the 0 keeps a platform
  // already chosen in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::VESTREL_FUZZ_ENTRY(data, size);
  return 0;
}
