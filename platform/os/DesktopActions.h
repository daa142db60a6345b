#pragma once
// What the program asks of the desktop: opening web pages, folders and
// files, showing a file in the file manager, starting another program, and
// shutting the machine down or restarting it.
//
// Tests install a DesktopRecorder, so nothing real is opened, started or
// powered off while it is installed.

#include <QString>
#include <QStringList>

#include <vector>

namespace os {

enum class DesktopRequestKind { OpenUrl, OpenFolder, ShowFile, StartProgram, ShutDown, Restart };

struct DesktopRequest {
  DesktopRequestKind kind;
  QString target;  // address, folder, file or program; empty for power
  QStringList arguments;
  QString workingFolder;
};

class DesktopHandler {
 public:
  virtual ~DesktopHandler() = default;
  // True when the desktop accepted the request.
  virtual bool Perform(const DesktopRequest& request) = 0;
};

// Opens an http(s) or mailto address in the user's browser or mail program.
bool OpenUrl(const QString& url);
// Opens a folder in the file manager.
bool OpenFolder(const QString& folder);
// Shows the folder holding `file` with the file selected, where the file
// manager supports it; otherwise opens the folder.
bool ShowFileInFolder(const QString& file);
// Starts `program` (an absolute path) detached, in `workingFolder`.
bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder);
bool ShutDownComputer();
bool RestartComputer();

// Installs `handler` (nullptr: the real desktop again); returns the one it
// replaces.
DesktopHandler* SetDesktopHandler(DesktopHandler* handler);

// Keeps every request made while it is installed and answers `Accept`.
class DesktopRecorder : public DesktopHandler {
 public:
  DesktopRecorder() : previous_(SetDesktopHandler(this)) {}
  ~DesktopRecorder() override { SetDesktopHandler(previous_); }
  DesktopRecorder(const DesktopRecorder&) = delete;
  DesktopRecorder& operator=(const DesktopRecorder&) = delete;

  bool Perform(const DesktopRequest& request) override {
    Requests.push_back(request);
    return Accept;
  }

  std::vector<DesktopRequest> Requests;
  bool Accept = true;

 private:
  DesktopHandler* previous_;
};

}  // namespace os
