#pragma once
// The watermark both sides of the benchmark draw, and the rate control they
// share.

// A 48 px text line with outline and shadow at 60 % opacity, near the
// bottom left; a 400 x 150 picture with alpha near the top right. Places are
// fractions of the frame, so the 1080p and the 4K clip carry the same marks.
inline constexpr const char* kMarkText = "Vestrel sample";
inline constexpr double kTextXPercent = 5;
inline constexpr double kTextYPercent = 85;
inline constexpr double kLogoXPercent = 70;
inline constexpr double kLogoYPercent = 5;
inline constexpr int kVideoKbps = 8000;
inline constexpr int kAudioKbps = 128;

inline int PercentOf(int extent, double percent) { return static_cast<int>(extent * percent / 100 + 0.5); }
