#pragma once
// A small HTTP server on 127.0.0.1 for the update tests: each path answers
// with a status, a body and a Content-Length that may be missing, wrong, or
// followed by a stall; the reply may come one byte at a time.

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>
#include <vector>

namespace app_test {

struct HttpRoute {
  enum class Length { Exact, Missing, Announced };
  int status = 200;
  QByteArray body;
  Length length = Length::Exact;
  qint64 announced = 0;  // with Length::Announced
  // Sends the head and the first `stallAfter` body bytes, then nothing,
  // keeping the connection open.
  bool stall = false;
  qint64 stallAfter = 0;
  // Sends one byte every `dripMs` ms: the body after the whole head, or with
  // `dripHead` the head too. Closes at the end unless `stall` is set.
  int dripMs = 0;
  bool dripHead = false;
};

class LocalHttpServer : public QObject {
 public:
  LocalHttpServer() {
    connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
    // Port 0 lets the system pick a free port; BaseUrl reads it back.
    server_.listen(QHostAddress::LocalHost, 0);
  }
  ~LocalHttpServer() override {
    // Stalled connections are still open at this point. Sockets already deleted have turned their
    // QPointer null and are skipped.
    for (const QPointer<QTcpSocket>& socket : open_)
      if (socket) socket->abort();
  }

  bool Listening() const { return server_.isListening(); }
  QString BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  QString Url(const QString& path) const { return BaseUrl() + path; }

  void Serve(const QString& path, HttpRoute route) { routes_[path] = std::move(route); }
  void Serve(const QString& path, const QByteArray& body) {
    HttpRoute route;
    route.body = body;
    routes_[path] = route;
  }
  void Remove(const QString& path) { routes_.remove(path); }
  // Sends what the stalled replies held back, and closes them.
  void ReleaseStalled() {
    for (auto& [socket, rest] : stalled_)
      if (socket) {
        socket->write(rest);
        socket->disconnectFromHost();
      }
    stalled_.clear();
  }

  QStringList Requested;  // request paths in arrival order
  QList<QByteArray> Heads;  // the request heads

 private:
  void Accept() {
    // One signal can stand for several waiting connections, so all of them are taken.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      open_.push_back(socket);
      // The head may arrive in pieces, so the buffer has to outlive a single readyRead. It belongs
      // to the connection and is freed when the socket disconnects.
      auto* buffer = new QByteArray;
      connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        // The blank line ends the head. Until it has arrived nothing is answered, and bytes behind
        // it are dropped.
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray head = buffer->left(end);
        buffer->clear();
        Respond(socket, head);
      });
      connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
        delete buffer;
        socket->deleteLater();
      });
    }
  }

  void Respond(QTcpSocket* socket, const QByteArray& head) {
    Heads << head;
    const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
    const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
    Requested << path;
    HttpRoute route;
    if (routes_.contains(path)) {
      route = routes_[path];
    } else {
      route.status = 404;
      route.body = "<html>Not Found</html>";
    }
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(route.status) + " Status\r\n";
    if (route.length == HttpRoute::Length::Exact)
      reply += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
    else if (route.length == HttpRoute::Length::Announced)
      reply += "Content-Length: " + QByteArray::number(route.announced) + "\r\n";
    reply += "Connection: close\r\n\r\n";
    if (route.dripMs > 0) {
      Drip(socket, route, reply);
      return;
    }
    if (route.stall) {
      socket->write(reply + route.body.left(route.stallAfter));
      socket->flush();
      stalled_.emplace_back(socket, route.body.mid(route.stallAfter));
      return;
    }
    socket->write(reply + route.body);
    socket->disconnectFromHost();
  }

  void Drip(QTcpSocket* socket, const HttpRoute& route, const QByteArray& head) {
    QByteArray rest = route.body;
    if (route.dripHead)
      rest.prepend(head);
    else
      socket->write(head);
    auto* timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket, timer, rest, keepOpen = route.stall, sent = qsizetype(0)]() mutable {
      if (sent < rest.size()) {
        socket->write(rest.mid(sent++, 1));
        return;
      }
      timer->stop();
      if (!keepOpen) socket->disconnectFromHost();
    });
    timer->start(route.dripMs);
  }

  QTcpServer server_;
  QMap<QString, HttpRoute> routes_;
  std::vector<QPointer<QTcpSocket>> open_;
  std::vector<std::pair<QPointer<QTcpSocket>, QByteArray>> stalled_;
};

}  // namespace app_test
