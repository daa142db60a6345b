#pragma once
// Every file and folder name of the installed program, relative to the
// program folder (the executable's folder). Folder names end in '/'.

#include <QString>

namespace os {

inline constexpr const char* kDataFolder = "Data";
inline constexpr const char* kSettingsFile = "Setup.ini";
inline constexpr const char* kOutputVideoFolder = "OutputVideo/";
inline constexpr const char* kOutputPictureFolder = "OutputPicture/";
inline constexpr const char* kExampleFolder = "Example/";
inline constexpr const char* kUserClipArtFolder = "Example/User/";
inline constexpr const char* kCompletionSound = "Complete.wav";
inline constexpr const char* kOldFilmClip = "Data/OldFilm.Dat";
inline constexpr const char* kHelpFile = "Help.txt";
inline constexpr const char* kUpdateList = "Update.dat";
inline constexpr const char* kUpgradeProgram = "Upgrade";
inline constexpr const char* kInstallLog = "Uninstall.txt";

// The running program's folder, with a trailing '/'.
QString ProgramFolder();

}  // namespace os
