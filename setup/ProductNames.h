#pragma once
// Names the three setup programs share: the product, the installed files the
// shortcuts and the uninstall entry point at, and the install log's layout.

namespace setup {

inline constexpr const char* kProductName = "Quindle Watermark Velmor";
inline constexpr const char* kProductVersion = "3.0";

inline constexpr const char* kMainProgram = "Vestrel";
inline constexpr const char* kUninstallProgram = "Vestrun";
inline constexpr const char* kUpdateProgram = "Upgrade";

// The install log: its header line and the prefixes of its folder lines.
inline constexpr const char* kLogHeader = "Quindle Watermark Velmor Uninstall";
inline constexpr const char* kFolderPrefix = "<DIR>";
inline constexpr const char* kFolderWalkPrefix = "<SDIR>";

// Shortcut file names (freedesktop entries).
inline constexpr const char* kDesktopShortcut = "Quindle Watermark Velmor.desktop";
inline constexpr const char* kMenuProgramShortcut = "Quindle Watermark Velmor.desktop";
inline constexpr const char* kMenuHelpShortcut = "Help.desktop";
inline constexpr const char* kMenuUninstallShortcut = "Uninstall.desktop";
inline constexpr const char* kMenuWebShortcut = "Quindle Watermark Velmor on the web.desktop";

// What the entries show beside their names, and the menu folder's files:
// the icon-theme name of the program's icon, the menu categories, the
// merged menu file and its directory entry.
inline constexpr const char* kIconName = "vestrel";
inline constexpr const char* kEntryCategories = "AudioVideo;Video;";
inline constexpr const char* kMergedMenuFile = "vestrel.menu";
inline constexpr const char* kMenuDirectoryFile = "vestrel.directory";

// The uninstall entry: a key file standing in for the user's registry key.
inline constexpr const char* kUninstallKey = "Software/Microsoft/Windows/CurrentVersion/Uninstall/QuindleWatermarkVelmor";

}  // namespace setup
