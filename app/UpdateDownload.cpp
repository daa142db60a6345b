#include "app/UpdateDownload.h"

#include <cstring>

#include <QCoreApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>

namespace update {
namespace {

constexpr qsizetype kMaxHeadBytes = 16 * 1024;

bool isLoopbackHost(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

quint16 portOf(const QUrl& url) {
  const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  return static_cast<quint16>(url.port(secure ? 443 : 80));
}

// A field name is a token (RFC 9110): no blank before its colon, none at
// the line's start (an obsolete folded line).
bool isToken(const QByteArray& name) {
  static constexpr char kSpecials[] = "!#$%&'*+-.^_`|~";
  if (name.isEmpty()) return false;
  for (const char c : name) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum && (c == '\0' || !std::strchr(kSpecials, c))) return false;  // strchr finds the terminator
  }
  return true;
}

bool parseLength(const QByteArray& text, qint64& value) {
  const QByteArray trimmed = text.trimmed();
  if (trimmed.isEmpty()) return false;
  // toLongLong alone would accept a sign, so the digits are checked first; a number too big for
  // qint64 still fails there.
  for (char c : trimmed)
    if (c < '0' || c > '9') return false;
  bool ok = false;
  value = trimmed.toLongLong(&ok);
  return ok;
}

}  // namespace

ResponseHead ReadResponseHead(const QByteArray& head) {
  ResponseHead result;
  const QList<QByteArray> lines = head.split('\n');
  const QList<QByteArray> statusParts = lines.front().trimmed().split(' ');
  bool ok = false;
  if (statusParts.size() >= 2 && statusParts[0].startsWith("HTTP/1.") && statusParts[1].size() == 3)
    result.status = statusParts[1].toInt(&ok);
  if (!ok) {
    result.error = TransferError::BadResponse;
    return result;
  }
  if (result.status < 200 || result.status > 299) {
    result.error = TransferError::HttpStatus;
    return result;
  }
  int lengthHeaders = 0;
  bool encoded = false;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon < 0) continue;
    const QByteArray name = lines[i].left(colon).toLower();
    if (!isToken(name)) {
      result.error = TransferError::BadResponse;
      result.contentLength = -1;
      return result;
    }
    if (name == "content-length") {
      ++lengthHeaders;
      if (!parseLength(lines[i].mid(colon + 1), result.contentLength)) result.contentLength = -1;
    } else if (name == "transfer-encoding") {
      encoded = true;  // a chunked body's length is only known at its end
    }
  }
  if (lengthHeaders != 1 || result.contentLength <= 0 || encoded) {
    result.error = TransferError::NoLength;
    result.contentLength = -1;
  }
  return result;
}

bool AddressAllowed(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

QByteArray UserAgent() {
  const QString path = QCoreApplication::applicationFilePath();
  const QString name = path.isEmpty() ? QStringLiteral("Vestrel") : QFileInfo(path).fileName();
  return name.toUtf8();
}

HttpGet::HttpGet(QUrl url, QIODevice* sink, TransferLimits limits, QObject* parent)
    : QObject(parent), url_(std::move(url)), sink_(sink), limits_(limits) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &HttpGet::TimerFired);
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, &HttpGet::DeadlineFired);
}

// The signals are cut before the abort, so the socket cannot call back into an object being
// destroyed. OnFinished is not run.
HttpGet::~HttpGet() {
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
  }
}

void HttpGet::Start() {
  if (!AddressAllowed(url_)) {
    Finish(TransferError::AddressRefused);
    return;
  }
  const bool secure = url_.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  if (secure) {
    auto* ssl = new QSslSocket;
    socket_.reset(ssl);
    // The default configuration verifies the peer against the system's
    // certificates and the host name.
    connect(ssl, &QSslSocket::encrypted, this, &HttpGet::Connected);
    connect(ssl, &QSslSocket::sslErrors, this, [this] { Finish(TransferError::Network); });
  } else {
    socket_ = std::make_unique<QTcpSocket>();
    connect(socket_.get(), &QTcpSocket::connected, this, &HttpGet::Connected);
  }
  connect(socket_.get(), &QTcpSocket::readyRead, this, &HttpGet::ReadyRead);
  connect(socket_.get(), &QTcpSocket::disconnected, this, &HttpGet::Disconnected);
  connect(socket_.get(), &QTcpSocket::errorOccurred, this, &HttpGet::SocketFailed);
  timer_.start(limits_.connectTimeoutMs);
  deadline_.start(limits_.totalTimeoutMs);
  if (secure)
    static_cast<QSslSocket*>(socket_.get())->connectToHostEncrypted(url_.host(), portOf(url_));
  else
    socket_->connectToHost(url_.host(), portOf(url_));
}

void HttpGet::Cancel() { Finish(TransferError::Cancelled); }

void HttpGet::Connected() {
  QByteArray path = url_.path(QUrl::FullyEncoded).toLatin1();
  if (path.isEmpty()) path = "/";
  if (url_.hasQuery()) path += '?' + url_.query(QUrl::FullyEncoded).toLatin1();
  QByteArray host = url_.host(QUrl::FullyEncoded).toLatin1();
  // An IPv6 literal needs brackets in the Host header, or its colons would run into the port.
  if (host.contains(':')) host = '[' + host + ']';
  if (url_.port() != -1) host += ':' + QByteArray::number(url_.port());
  // Identity encoding keeps the bytes received comparable with the announced length, and
  // Connection: close lets the disconnect mark the end.
  socket_->write("GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: " + UserAgent() +
                 "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n");
}

void HttpGet::ReadyRead() {
  if (finished_) return;
  QByteArray bytes = socket_->readAll();
  if (bytes.isEmpty()) return;
  // The head's time-out runs from the start; only body reads restart it.
  if (headDone_) {
    timer_.start(limits_.readTimeoutMs);
  } else {
    head_ += bytes;
    const qsizetype end = head_.indexOf("\r\n\r\n");
    if (end < 0) {
      if (head_.size() > kMaxHeadBytes) Finish(TransferError::BadResponse);
      return;
    }
    bytes = head_.mid(end + 4);
    head_.truncate(end);
    headDone_ = true;
    if (!TakeHead()) return;
    timer_.start(limits_.readTimeoutMs);
  }
  if (!bytes.isEmpty()) TakeBody(bytes);
}

bool HttpGet::TakeHead() {
  const ResponseHead head = ReadResponseHead(head_);
  status_ = head.status;
  if (head.error != TransferError::None) {
    Finish(head.error);
    return false;
  }
  contentLength_ = head.contentLength;
  if (contentLength_ > limits_.maxBytes) {
    Finish(TransferError::TooLarge);
    return false;
  }
  if (OnHead) OnHead(contentLength_);
  // OnHead may have called Cancel, and then no body may be taken.
  return !finished_;
}

bool HttpGet::TakeBody(const QByteArray& bytes) {
  if (received_ + bytes.size() > contentLength_) {
    Finish(TransferError::LengthMismatch);
    return false;
  }
  if (sink_->write(bytes) != bytes.size()) {
    Finish(TransferError::WriteFailed);
    return false;
  }
  received_ += bytes.size();
  if (OnProgress) OnProgress(received_, contentLength_);
  if (finished_) return false;
  // Complete: a server that keeps the connection open costs no wait.
  if (received_ == contentLength_) Finish(TransferError::None);
  return !finished_;
}

void HttpGet::Disconnected() {
  if (finished_) return;
  // Bytes still waiting in the socket are taken first, or a complete body could be judged short.
  ReadyRead();
  if (finished_) return;
  if (!headDone_)
    Finish(TransferError::Network);
  else
    Finish(received_ == contentLength_ ? TransferError::None : TransferError::LengthMismatch);
}

void HttpGet::SocketFailed() {
  if (finished_) return;
  // A close by the server is the normal end here, so the byte count decides the outcome.
  if (socket_->error() == QAbstractSocket::RemoteHostClosedError) {
    Disconnected();
    return;
  }
  Finish(TransferError::Network);
}

void HttpGet::TimerFired() { Finish(TransferError::TimedOut); }

void HttpGet::DeadlineFired() { Finish(TransferError::DeadlinePassed); }

void HttpGet::Finish(TransferError error) {
  if (finished_) return;
  finished_ = true;
  timer_.stop();
  deadline_.stop();
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
  }
  // The handler may drop or replace the callbacks, or schedule this
  // object's deletion; it runs from a copy of its own.
  const auto handler = std::move(OnFinished);
  OnFinished = nullptr;
  if (handler) handler(error);
}

}  // namespace update
