#pragma once

// The installed version, compared with the one the update server announces.
inline constexpr const char* kProgramVersion = "1.0";
