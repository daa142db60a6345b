/*
 * Each opener makes its desktop call first and passes the result to one helper, which shows a box
 * on failure and returns the result unchanged, so a caller need not report the failure again.
 */
#include "app/DesktopOpen.h"

#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"

namespace {

const char* const kTipsCaption = "Tips";
const char* const kWebPageFailed = "Can not open the web page:\r";
const char* const kMailFailed = "Can not start the mail program for:\r";
const char* const kFolderFailed = "Can not open the folder:\r";
const char* const kFileFailed = "Can not show the file:\r";
const char* const kMailScheme = "mailto:";

bool tellUnless(bool done, QWidget* owner, const char* text, const QString& what) {
  if (!done) os::ShowMessage(owner, QLatin1String(kTipsCaption), QLatin1String(text) + what);
  return done;
}

}  // namespace

bool OpenAddressOrTell(QWidget* owner, const QString& address) {
  const QString mail = QLatin1String(kMailScheme);
  const bool mailAddress = address.startsWith(mail, Qt::CaseInsensitive);
  // The scheme is matched in any case and cut from the message: "mailto:a@b" is opened whole, but
  // a failure names "a@b".
  return tellUnless(os::OpenUrl(address), owner, mailAddress ? kMailFailed : kWebPageFailed,
                    mailAddress ? address.mid(mail.size()) : address);
}

bool OpenFolderOrTell(QWidget* owner, const QString& folder) {
  return tellUnless(os::OpenFolder(folder), owner, kFolderFailed, folder);
}

bool ShowFileOrTell(QWidget* owner, const QString& file) {
  return tellUnless(os::ShowFileInFolder(file), owner, kFileFailed, file);
}
