#pragma once
// The old-film overlay clip: a short, seeded, near-white warm picture with
// grain, dark specks, a gentle flicker and a few thin scratches, written as
// MPEG-4 in AVI with a short key-frame interval so rewinding is cheap.

#include <cstdint>
#include <string>

namespace assets {

struct OldFilmRecipe {
  int Width = 320;
  int Height = 240;
  int FrameRate = 24;
  int FrameCount = 48;
  int Gop = 6;
  uint32_t Seed = 1911;
};

// The libraries must be loaded. Empty on success, else what failed.
std::string WriteOldFilmClip(const std::string& path, const OldFilmRecipe& recipe = {});

}  // namespace assets
