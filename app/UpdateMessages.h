#pragma once
// What the update check and the update dialog say.

namespace update {

inline constexpr const char* kTipsCaption = "Tips";
inline constexpr const char* kNoConnectionText = "Can not updating, please check your network connection!";
inline constexpr const char* kNoUpdateText = "No updates available now!";
inline constexpr const char* kServerUnavailableText = "Server is unavailable, please try again later!";
inline constexpr const char* kDownloadErrorText = "Downloading error! Please try again later.";
inline constexpr const char* kDownloadFinishedText =
    "Downloading finished, the software will restart to complete update.";
inline constexpr const char* kRestartFailedText = "Restart failed, please close other programs and try again.";
inline constexpr const char* kCancelQuestionText = "In updating process, are you sure to exit?";

// The path of the update text on the update server.
inline constexpr const char* kUpdateTextPath = "/update/vestrel/up.txt";
inline constexpr const char* kSignatureSuffix = ".sig";

}  // namespace update
