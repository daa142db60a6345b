/*
 * Runs the HTTP download against a local server that misbehaves on demand, and checks the address
 * rule and the response-head parser directly. fetch() takes a request to its end and hands back
 * the error with the bytes that reached the sink, so a case needs only a route, limits and the
 * expected error. HttpGet reports through callbacks while the event loop runs, so the sink is
 * opened and the callbacks are set before Start(). The cancel test drives HttpGet itself because
 * it needs the head and progress callbacks.
 */
#include "app/UpdateDownload.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <optional>

#include "tests/app/support/LocalHttpServer.h"
#include "tests/support/EventWait.h"

using namespace update;
using app_test::HttpRoute;

namespace {

// The values are the byte cap, the time-out for the head, the read time-out and the deadline for
// the whole request, with times in milliseconds. A body that stalls thus ends after 300 ms, well
// before the deadline at 5000 ms.
TransferLimits shortLimits(qint64 maxBytes = 1024 * 1024) { return {maxBytes, 2000, 300, 5000}; }

struct Fetched {
  TransferError error = TransferError::None;
  QByteArray body;  // what arrived, also when the request failed
};

// One request into memory, run to its end. Every request ends by its own
// time-outs; the wait's limit only keeps a faulty build from hanging.
Fetched fetch(const QUrl& url, const TransferLimits& limits) {
  Fetched result;
  // The buffer writes straight into result.body, so bytes that came before a failure stay readable
  // there. sink and finished are declared before get, which is therefore destroyed first and does
  // not outlive what it points to.
  QBuffer sink(&result.body);
  sink.open(QIODevice::WriteOnly);
  // Empty until OnFinished runs. An error value could not mark that state, since None is itself a
  // valid ending.
  std::optional<TransferError> finished;
  HttpGet get(url, &sink, limits);
  get.OnFinished = [&](TransferError error) { finished = error; };
  get.Start();
  if (!testing_wait::RunEventsUntil([&] { return finished.has_value(); }, 20000)) {
    ADD_FAILURE() << "the request did not end";
    // No caller of fetch() expects Cancelled, so a request that hangs fails the caller's
    // comparison too.
    result.error = TransferError::Cancelled;
    return result;
  }
  result.error = *finished;
  return result;
}

// announced is the Content-Length to claim; callers pass it only together with Length::Announced.
HttpRoute route(int status, const QByteArray& body, HttpRoute::Length length = HttpRoute::Length::Exact,
                qint64 announced = 0) {
  HttpRoute r;
  r.status = status;
  r.body = body;
  r.length = length;
  r.announced = announced;
  return r;
}

}  // namespace

TEST(UpdateDownload, AcceptsOnlyWhatArrivesAsAnnounced) {
  app_test::LocalHttpServer server;
  ASSERT_TRUE(server.Listening());
  const QByteArray body = "3.1\nNews\n<download>\n<end>\n";
  // 4 of the 26 body bytes go out before the server falls quiet; the silent route below sends none
  // of them.
  HttpRoute stalled = route(200, body);
  stalled.stall = true;
  stalled.stallAfter = 4;
  HttpRoute silent = route(200, body);
  silent.stall = true;
  silent.stallAfter = 0;
  // The whole body, then the connection stays open: read time-outs far
  // beyond the deadline, so only ending at once gets it through.
  HttpRoute keptOpen = route(200, body);
  keptOpen.stall = true;
  // Its case sets a deadline of 3000 ms, so a client that waited for the server to close would end
  // with DeadlinePassed instead of None.
  keptOpen.stallAfter = body.size();
  // A byte every 20 ms: each read comes well within the read time-out, but
  // the whole reply would take seconds.
  HttpRoute drippedBody = route(200, QByteArray(400, 'd'));
  drippedBody.dripMs = 20;
  HttpRoute drippedHead = route(200, body);
  drippedHead.dripMs = 20;
  drippedHead.dripHead = true;
  // With the other time-outs at 30 s only the 400 ms deadline can fire: 400 body bytes at 20 ms
  // each would need 8 s. slowHead turns this round, so that the head has to be complete within 300
  // ms, which is about 15 bytes at this pace.
  const TransferLimits patient{1 << 20, 30000, 30000, 400};
  const TransferLimits slowHead{1 << 20, 300, 30000, 30000};
  // A case without limits of its own takes shortLimits() with its cap of 1 MiB. The mismatch cases
  // announce 21 and 31 for a body of 26 bytes. The TooLarge case announces 2 MiB but sends only
  // those 26 bytes, so the cap has to be applied to the announced length.
  const struct Case {
    const char* name;
    HttpRoute route;
    TransferError error;
    TransferLimits limits = shortLimits();
  } cases[] = {
      {"whole body", route(200, body), TransferError::None},
      {"another 2xx", route(203, body), TransferError::None},
      {"404 with a body", route(404, "<html>gone</html>"), TransferError::HttpStatus},
      {"redirect", route(302, "moved"), TransferError::HttpStatus},
      {"no Content-Length", route(200, body, HttpRoute::Length::Missing), TransferError::NoLength},
      {"zero Content-Length", route(200, "", HttpRoute::Length::Exact), TransferError::NoLength},
      {"body longer than announced", route(200, body, HttpRoute::Length::Announced, body.size() - 5),
       TransferError::LengthMismatch},
      {"body shorter than announced", route(200, body, HttpRoute::Length::Announced, body.size() + 5),
       TransferError::LengthMismatch},
      {"announced above the cap", route(200, body, HttpRoute::Length::Announced, 2 * 1024 * 1024),
       TransferError::TooLarge},
      {"stalled in the body", stalled, TransferError::TimedOut},
      {"stalled after the head", silent, TransferError::TimedOut},
      {"kept open after the whole body", keptOpen, TransferError::None, {1 << 20, 30000, 30000, 3000}},
      {"body dripped past the deadline", drippedBody, TransferError::DeadlinePassed, patient},
      {"head dripped past the deadline", drippedHead, TransferError::DeadlinePassed, patient},
      {"head dripped past its time-out", drippedHead, TransferError::TimedOut, slowHead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Serve(QStringLiteral("/up.txt"), c.route);
    const Fetched result = fetch(QUrl(server.Url(QStringLiteral("/up.txt"))), c.limits);
    EXPECT_EQ(result.error, c.error);
    // A failed request may leave part of the body in the sink, so the bytes are compared only on
    // success.
    if (c.error == TransferError::None) {
      EXPECT_EQ(result.body, body);
    }
  }
}

TEST(UpdateDownload, SendsTheProgramNameAndAsksTheServerToClose) {
  app_test::LocalHttpServer server;
  server.Serve(QStringLiteral("/update/vestrel/up.txt"), QByteArray("1.0\n"));
  const Fetched result = fetch(QUrl(server.Url(QStringLiteral("/update/vestrel/up.txt"))), shortLimits());
  EXPECT_EQ(result.error, TransferError::None);
  // A repeated request would show up as a second head. The check also has to come before front(),
  // which needs a list that is not empty.
  ASSERT_EQ(server.Heads.size(), 1);
  const QByteArray head = server.Heads.front();
  EXPECT_TRUE(head.startsWith("GET /update/vestrel/up.txt HTTP/1.1\r\n")) << head.constData();
  // The line ends on both sides pin the whole field value. The Connection check asks for none
  // after the value, so that field may be the last one in the recorded head.
  EXPECT_TRUE(head.contains("\r\nUser-Agent: " + UserAgent() + "\r\n")) << head.constData();
  EXPECT_TRUE(head.contains("\r\nConnection: close")) << head.constData();
}

TEST(UpdateDownload, PlainHttpGoesOnlyToLoopback) {
  // Plain http passes for 127.x.x.x, ::1 and localhost, with or without a port. 127.0.0.1.example
  // begins like a loopback address but is a host name, so comparing prefixes would not be enough.
  // Other schemes are refused even for loopback, and https still needs a host.
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://update.example/up.txt", true},       {"http://127.0.0.1:8080/up.txt", true},
      {"http://127.1.2.3/up.txt", true},             {"http://localhost/up.txt", true},
      {"http://[::1]:81/up.txt", true},              {"http://update.example/up.txt", false},
      {"http://10.0.0.1/up.txt", false},             {"http://127.0.0.1.example/up.txt", false},
      {"ftp://127.0.0.1/up.txt", false},             {"file:///etc/passwd", false},
      {"https:///up.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(AddressAllowed(QUrl(QString::fromLatin1(c.url))), c.allowed);
  }
  // Refused before any connection is tried.
  EXPECT_EQ(fetch(QUrl(QStringLiteral("http://update.example/up.txt")), shortLimits()).error,
            TransferError::AddressRefused);
}

TEST(UpdateDownload, ReportsProgressAndACancel) {
  app_test::LocalHttpServer server;
  // Only 400 of the announced 1000 bytes are sent, and the read time-out of 10 s outlasts the 5 s
  // wait below, so it cannot end the request before Cancel() does.
  HttpRoute stalled = route(200, QByteArray(1000, 'z'));
  stalled.stall = true;
  stalled.stallAfter = 400;
  server.Serve(QStringLiteral("/big"), stalled);

  QByteArray data;
  QBuffer sink(&data);
  sink.open(QIODevice::WriteOnly);
  HttpGet get(QUrl(server.Url(QStringLiteral("/big"))), &sink, {1 << 20, 2000, 10000});
  // No head can announce -1, so the value would show that OnHead never ran.
  qint64 announced = -1;
  qint64 lastReceived = 0;
  std::optional<TransferError> finished;
  get.OnHead = [&](qint64 length) { announced = length; };
  get.OnProgress = [&](qint64 received, qint64) {
    lastReceived = received;
    // The bytes may come in several pieces, so the cancel waits for all 400. It is called from
    // inside one of HttpGet's own callbacks, and OnFinished must still report it.
    if (received >= 400) get.Cancel();
  };
  get.OnFinished = [&](TransferError error) { finished = error; };
  get.Start();
  ASSERT_TRUE(testing_wait::RunEventsUntil([&] { return finished.has_value(); }, 5000));
  EXPECT_EQ(*finished, TransferError::Cancelled);
  EXPECT_EQ(announced, 1000);
  EXPECT_EQ(lastReceived, 400);
  EXPECT_EQ(data, QByteArray(400, 'z'));
}

TEST(UpdateDownload, ReadsTheResponseHead) {
  // Every error in the table leaves the length at -1, even where the field itself reads, as with
  // the 404. The status survives a bad header field but is 0 when the status line is refused, as
  // for the four digits of 2000. The heads lack their final newline and often keep its CR, which
  // must not spoil the last value.
  const struct {
    const char* head;
    TransferError error;
    int status;
    qint64 length;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 42\r", TransferError::None, 200, 42},
      {"HTTP/1.0 200 OK\r\ncontent-length:7", TransferError::None, 200, 7},
      {"HTTP/1.1 206 Partial\r\nContent-Length:  9 \r", TransferError::None, 206, 9},
      {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r", TransferError::HttpStatus, 404, -1},
      {"HTTP/1.1 301 Moved\r\nLocation: http://elsewhere/\r\nContent-Length: 0\r", TransferError::HttpStatus, 301, -1},
      {"HTTP/1.1 200 OK\r\n", TransferError::NoLength, 200, -1},
      {"HTTP/1.1 200 OK\r\nContent-Length: 0\r", TransferError::NoLength, 200, -1},
      {"HTTP/1.1 200 OK\r\nContent-Length: -5\r", TransferError::NoLength, 200, -1},
      {"HTTP/1.1 200 OK\r\nContent-Length: +5\r", TransferError::NoLength, 200, -1},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5x\r", TransferError::NoLength, 200, -1},
      {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r", TransferError::NoLength, 200, -1},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r", TransferError::NoLength, 200, -1},
      // Counted whether or not the value reads, and also when both agree.
      {"HTTP/1.1 200 OK\r\nContent-Length: x\r\nContent-Length: 5\r", TransferError::NoLength, 200, -1},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\ncontent-length: 5\r", TransferError::NoLength, 200, -1},
      // No blank between a field name and its colon, nor before the name.
      {"HTTP/1.1 200 OK\r\nContent-Length : 5\r", TransferError::BadResponse, 200, -1},
      {"HTTP/1.1 200 OK\r\nContent-Length\t: 5\r", TransferError::BadResponse, 200, -1},
      {"HTTP/1.1 200 OK\r\nServer: x\r\n Content-Length: 5\r", TransferError::BadResponse, 200, -1},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent Length: 5\r", TransferError::BadResponse, 200, -1},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r", TransferError::NoLength, 200, -1},
      {"HTTP/2 200\r\nContent-Length: 5\r", TransferError::BadResponse, 0, -1},
      {"ICY 200 OK\r\nContent-Length: 5\r", TransferError::BadResponse, 0, -1},
      {"HTTP/1.1 2000 OK\r\nContent-Length: 5\r", TransferError::BadResponse, 0, -1},
      {"HTTP/1.1\r\nContent-Length: 5\r", TransferError::BadResponse, 0, -1},
      {"", TransferError::BadResponse, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.head);
    const ResponseHead head = ReadResponseHead(QByteArray(c.head));
    EXPECT_EQ(head.error, c.error);
    EXPECT_EQ(head.status, c.status);
    EXPECT_EQ(head.contentLength, c.length);
  }
  // A NUL is no token character either.
  const char withNul[] = "HTTP/1.1 200 OK\r\nServer: x\r\nX\0Y: 1\r\nContent-Length: 5\r";
  // The size is passed because a plain char pointer would end the array at the NUL; the 1 taken
  // off is the terminator that sizeof counts.
  EXPECT_EQ(ReadResponseHead(QByteArray(withNul, sizeof withNul - 1)).error, TransferError::BadResponse);
}
