// Writes the clip-art library: clipart_generator <folder>
#include <QGuiApplication>

#include <cstdio>

#include "ClipArtLibrary.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: clipart_generator <folder>\n");
    return 2;
  }
  // The path is decoded from the local 8-bit encoding; exit status 1 means writing failed, 2 wrong
  // usage.
  return clipart::WriteLibrary(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
