#pragma once
// One HTTP GET of an update address into a device, with the checks an
// update download needs: https with verified certificates (plain http only
// to a loopback address), no redirects, a 2xx status, a Content-Length that
// is present, within a cap and equal to what arrives, time-outs for the
// head and for every read of the body, and a deadline for the whole request.

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QIODevice;
class QTcpSocket;

namespace update {

struct TransferLimits {
  qint64 maxBytes = 0;           // a longer announced body is refused
  int connectTimeoutMs = 15000;  // from the start until the response's head has arrived
  int readTimeoutMs = 30000;     // between two reads of the body
  int totalTimeoutMs = 60000;    // the whole request, head and body
};

enum class TransferError {
  None,
  AddressRefused,  // not https, nor http to a loopback address
  Network,         // no connection, TLS failure, or the connection broke
  BadResponse,     // not HTTP, or a head too long to be one
  HttpStatus,      // not 2xx
  NoLength,        // no usable Content-Length
  TooLarge,        // Content-Length above the cap
  LengthMismatch,  // the body is longer or shorter than announced
  TimedOut,        // no head in time, or a read of the body waited too long
  DeadlinePassed,  // the whole request took longer than allowed
  WriteFailed,
  Cancelled,
};

// What a response head (up to, not including, its blank line) says.
struct ResponseHead {
  TransferError error = TransferError::None;  // BadResponse, HttpStatus or NoLength
  int status = 0;
  qint64 contentLength = -1;
};

// Reads a head: "HTTP/1.x", a 2xx status, field names without blanks
// before their colon, and exactly one decimal Content-Length above 0,
// without Transfer-Encoding.
ResponseHead ReadResponseHead(const QByteArray& head);

// https, or http to 127.0.0.0/8, ::1 or "localhost".
bool AddressAllowed(const QUrl& url);

class HttpGet : public QObject {
 public:
  HttpGet(QUrl url, QIODevice* sink, TransferLimits limits, QObject* parent = nullptr);
  ~HttpGet() override;

  // Starts the request; OnFinished is called once, also when the address is
  // refused at once. The request ends as soon as the announced length has
  // arrived, whether or not the server closes the connection.
  void Start();
  // Stops at once and reports Cancelled.
  void Cancel();

  qint64 ContentLength() const { return contentLength_; }
  qint64 Received() const { return received_; }
  int Status() const { return status_; }

  std::function<void(qint64 contentLength)> OnHead;  // a 2xx head with its length
  std::function<void(qint64 received, qint64 contentLength)> OnProgress;
  std::function<void(TransferError)> OnFinished;

 private:
  void Connected();
  void ReadyRead();
  void Disconnected();
  void SocketFailed();
  void TimerFired();
  void DeadlineFired();
  bool TakeHead();
  bool TakeBody(const QByteArray& bytes);
  void Finish(TransferError error);

  QUrl url_;
  QIODevice* sink_;
  TransferLimits limits_;
  std::unique_ptr<QTcpSocket> socket_;
  QTimer timer_;     // the head's time-out, then each read's
  QTimer deadline_;  // the whole request's
  QByteArray head_;
  bool headDone_ = false;
  bool finished_ = false;
  int status_ = 0;
  qint64 contentLength_ = -1;
  qint64 received_ = 0;
};

// The User-Agent the requests send: the program's own file name.
QByteArray UserAgent();

}  // namespace update
