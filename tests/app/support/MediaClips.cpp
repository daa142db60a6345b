// The media tests' clip writer, built into this test program too.
#include "tests/platform/media/support/ClipGenerator.cpp"
