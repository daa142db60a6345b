// vestrel_oldfilm_gen <Data folder> <output file>
#include <QString>

#include <cstdio>

#include "assets/OldFilmGenerator.h"
#include "platform/media/AVLib.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <Data folder> <output file>\n", argv[0]);
    return 2;
  }
  // Has to succeed before the clip is written, as the generator calls the libraries' functions.
  if (!media::LoadAVLib(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "cannot load the libraries: %s\n", qPrintable(media::LastLoadError()));
    return 1;
  }
  // Uses the default recipe: 48 frames at 24 per second, a clip of two seconds.
  const std::string error = assets::WriteOldFilmClip(argv[2]);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
