/*
 * Each public function packs its arguments into one request and hands it to the installed handler
 * or, when none is installed, to the built-in one that works through Qt, D-Bus and systemctl. The
 * handler's answer goes back to the caller unchanged. The pointer to the installed handler is the
 * state they share; it is not owned, so a handler must outlive its installation and the calls
 * running through it.
 */
#include "platform/os/DesktopActions.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <atomic>

namespace os {
namespace {

// Asks a freedesktop file manager to show the file selected.
bool showItemThroughFileManager1(const QString& file) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
  // Blocks the calling thread for up to 3000 ms. An error or a timeout is not a ReplyMessage, so
  // it gives false and the caller falls back to opening the folder.
  const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

// fromLocalFile encodes the path, so a '#' or '?' in a folder name stays part of it instead of
// starting a fragment or query.
bool openLocal(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

class RealDesktop : public DesktopHandler {
 public:
  bool Perform(const DesktopRequest& r) override {
    switch (r.kind) {
      case DesktopRequestKind::OpenUrl:
        return QDesktopServices::openUrl(QUrl(r.target, QUrl::StrictMode));
      // The file manager reports a missing path only in its own window, if
      // at all: such a request is refused here, where it can be told.
      case DesktopRequestKind::OpenFolder:
        return QFileInfo(r.target).isDir() && openLocal(r.target);
      case DesktopRequestKind::ShowFile:
        return QFileInfo(r.target).isFile() &&
               (showItemThroughFileManager1(r.target) || openLocal(QFileInfo(r.target).absolutePath()));
      case DesktopRequestKind::StartProgram:
        // True means the process was started; how it fares afterwards is not known here. The same
        // holds for the two systemctl calls below.
        return QProcess::startDetached(r.target, r.arguments, r.workingFolder);
      case DesktopRequestKind::ShutDown:
        return QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("poweroff")});
      case DesktopRequestKind::Restart:
        return QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("reboot")});
    }
    return false;
  }
};

RealDesktop realDesktop;
std::atomic<DesktopHandler*> installed{nullptr};

bool perform(DesktopRequestKind kind, const QString& target = {}, const QStringList& arguments = {},
             const QString& workingFolder = {}) {
  // Loaded once, so the null test and the call see the same handler even if another thread
  // exchanges it in between.
  DesktopHandler* handler = installed.load();
  return (handler ? handler : &realDesktop)->Perform(DesktopRequest{kind, target, arguments, workingFolder});
}

}  // namespace

bool OpenUrl(const QString& url) { return perform(DesktopRequestKind::OpenUrl, url); }
bool OpenFolder(const QString& folder) { return perform(DesktopRequestKind::OpenFolder, folder); }
bool ShowFileInFolder(const QString& file) { return perform(DesktopRequestKind::ShowFile, file); }
bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) {
  return perform(DesktopRequestKind::StartProgram, program, arguments, workingFolder);
}
bool ShutDownComputer() { return perform(DesktopRequestKind::ShutDown); }
bool RestartComputer() { return perform(DesktopRequestKind::Restart); }

// Null comes back when the real desktop was in use, and passing that null in again restores it.
// Nested installations must be undone in reverse order.
DesktopHandler* SetDesktopHandler(DesktopHandler* handler) { return installed.exchange(handler); }

}  // namespace os
