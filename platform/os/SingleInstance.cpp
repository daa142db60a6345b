#include "platform/os/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace os {
namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kConnectAttempts = 3;
constexpr int kReceiveTimeoutMs = 2000;
constexpr qsizetype kMaxMessage = 4096;  // a program path and its line feed

QString runtimeFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

QString baseName(const QString& name) {
  return QDir(runtimeFolder()).filePath(name + QLatin1Char('-') + QString::number(getuid()));
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, QString programPath)
    : programPath_(std::move(programPath)),
      lockPath_(baseName(name) + QLatin1String(".lock")),
      socketPath_(baseName(name) + QLatin1String(".socket")),
      lock_(lockPath_) {
  // The first copy may run for days: only a lock whose process is gone is stale.
  lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
  server_.reset();
  lock_.unlock();
}

bool SingleInstance::Acquire() {
  if (lock_.tryLock(0)) {
    listen();
    return true;
  }
  // A lock we cannot even create (no runtime folder, no rights) does not
  // stop the program: only a copy that really runs does.
  if (lock_.error() != QLockFile::LockFailedError) return true;
  handOver();
  return false;
}

void SingleInstance::listen() {
  QLocalServer::removeServer(socketPath_);  // left behind by a copy that crashed
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  server_->listen(socketPath_);
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] { receive(); });
}

void SingleInstance::handOver() const {
  QLocalSocket socket;
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(kConnectTimeoutMs)) break;
    socket.abort();
  }
  if (socket.state() != QLocalSocket::ConnectedState) return;
  socket.write(programPath_.toUtf8() + '\n');
  socket.waitForBytesWritten(kConnectTimeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kConnectTimeoutMs);
}

void SingleInstance::receive() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kReceiveTimeoutMs, socket, [socket] { socket->abort(); });
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxMessage) socket->abort();
        return;
      }
      const QByteArray line = socket->readLine(kMaxMessage).chopped(1);
      socket->disconnectFromServer();
      if (QString::fromUtf8(line) == programPath_ && OnActivation) OnActivation();
    });
  }
}

}  // namespace os
