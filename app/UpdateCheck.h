#pragma once
// The update check: fetches the update text from the update server, tells
// the user what it announces, and opens its web page or the update dialog.
// Loud checks report every outcome; quiet ones only what needs the user.
// The text is fetched while the windows go on answering the user.

#include <QString>
#include <QUrl>

#include <functional>

#include "app/UpdateDownload.h"

class QObject;
class QWidget;
class TUpdata_form;

namespace update {

inline constexpr qint64 kMaxUpdateTextBytes = 1024 * 1024;

// The version the About box shows.
QString InstalledVersion();

struct CheckOptions {
  QString programFolder;  // ends with '/': holds Setup.ini
  QString installedVersion = InstalledVersion();
  bool loud = false;
  QWidget* owner = nullptr;   // parent of the message boxes
  QWidget* button = nullptr;  // disabled while the check runs
  TransferLimits limits{kMaxUpdateTextBytes, 15000, 30000, 60000};
};

enum class CheckOutcome { NoText, NotNewer, NoDownload, Invalid, Declined, LinkOpened, DownloadShown };

// The update text's address on `server` (scheme and host, as the settings
// keep it).
QUrl UpdateTextAddress(const QString& server);

// Starts the check and returns at once; the hourglass shows and `button` is
// disabled until the server's answer is in. `form` is the update dialog,
// shown modally for downloads. `done` gets the outcome when the check ends:
// after its boxes, and after the update dialog closed when it was shown.
// One check runs per dialog: while one runs, another is not started (false)
// and a loud request makes the running one loud.
bool StartCheck(const CheckOptions& options, TUpdata_form* form, std::function<void(CheckOutcome)> done = {});

}  // namespace update

namespace update {

// The first show's schedule: counts the start day and runs the quiet check
// when the period is reached and automatic checks are on. The period and
// the switch are the options dialog's, or the settings' before it exists.
void RunScheduledCheck(const QString& programFolder, TUpdata_form* form, QWidget* owner);

}  // namespace update

namespace update {

// The main menu's "Check Update" item carries this tag; a check it starts
// reports every outcome.
inline constexpr int kLoudCheckTag = 99;

// Loud when the options dialog is showing or the sender has the loud tag
// (its "Tag" property).
bool IsLoudCheck(const QObject* sender, bool optionsShowing);

// The check as the options dialog's "check now" button and the menu's
// "Check Update" start it: loud or quiet by IsLoudCheck, with `button`
// disabled meanwhile and the program's update dialog for downloads.
void CheckNow(const QString& programFolder, const QObject* sender, QWidget* owner, QWidget* button);

}  // namespace update
