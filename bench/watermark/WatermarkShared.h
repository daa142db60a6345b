#pragma once
// The watermark both sides of the benchmark draw, and the rate control they
// share.

// A 48 px text line with outline and shadow at 60 % opacity, near the
// bottom left; a 400 x 150 picture with alpha near the top right.
inline constexpr const char* kMarkText = "Vestrel sample";
inline constexpr int kTextX = 96;    // 5 % of 1920
inline constexpr int kTextY = 918;   // 85 % of 1080
inline constexpr int kLogoX = 1344;  // 70 % of 1920
inline constexpr int kLogoY = 54;    // 5 % of 1080
inline constexpr int kVideoKbps = 8000;
inline constexpr int kAudioKbps = 128;
