#pragma once
// One running copy of the program per user. The first copy holds a lock file
// and listens on a local socket, both in the user's runtime folder; a later
// copy finds the lock held, sends its own program path over the socket and
// is told to end. The first copy calls OnActivation only when the path it
// receives is its own program path (exact, case-sensitive), so a copy
// installed elsewhere still ends without bringing anything forward.

#include <QLockFile>
#include <QLocalServer>
#include <QString>

#include <functional>
#include <memory>

namespace os {

// The main program's instance name (its lock and socket).
inline constexpr const char* kVestrelInstanceName = "Vestrel_Software";

class SingleInstance {
 public:
  // `name` names the lock and the socket (with the user id appended);
  // `programPath` is this copy's program file.
  SingleInstance(const QString& name, QString programPath);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this is the first copy: it keeps the lock and listens until it
  // is destroyed. False when another copy runs; that copy has been handed
  // this copy's program path (when it could be reached).
  bool Acquire();

  // Runs on the event loop of the first copy.
  std::function<void()> OnActivation;

  QString LockPath() const { return lockPath_; }
  QString SocketPath() const { return socketPath_; }

 private:
  void listen();
  void handOver() const;
  void receive();

  QString programPath_;
  QString lockPath_;
  QString socketPath_;
  QLockFile lock_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace os
