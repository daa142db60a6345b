#pragma once

// The application's title: the main window's caption and the splash's name.
inline constexpr const char* kApplicationTitle = "Quindle Watermark Velmor";
