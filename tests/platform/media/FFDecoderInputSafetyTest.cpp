// A file name is only ever a local file, and nothing inside a file makes the
// decoder open a network address.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/media/AVLib.h"
#include "platform/media/FFDecoder.h"
#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/support/TestPaths.h"

namespace {

// A listening socket on 127.0.0.1 that tells whether anyone connected.
class Listener {
 public:
  // Binds with port 0, so the kernel picks a free port, and getsockname then reads back which one.
  // If any call fails, port_ stays 0, which the test rejects before it builds a URL.
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
  }
  ~Listener() {
    if (fd_ >= 0) close(fd_);
  }
  int Port() const { return port_; }
  // Waits up to 200 ms for a pending connection. The kernel completes a connection into the listen
  // backlog by itself, so no accept call or second thread is needed to notice one.
  bool SomeoneConnected() const {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 200) > 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class FFDecoderInputSafety : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir())) << media::LastLoadError().toStdString(); }
  QTemporaryDir dir_;
};

TEST_F(FFDecoderInputSafety, PlaylistsInsideAFileReachNoNetwork) {
  Listener server;
  ASSERT_GT(server.Port(), 0);
  const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.Port()) + "/segment.ts";
  const QString playlist = dir_.filePath(QStringLiteral("list.m3u8"));
  QFile f(playlist);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + url + "\n#EXT-X-ENDLIST\n");
  f.close();

  media::TFFDecoder d;
  // The results of loading and decoding are ignored: the playlist may be refused or opened, and
  // only a connection to the listener counts.
  d.LoadFile(playlist);
  d.DecodeFrame();
  EXPECT_FALSE(server.SomeoneConnected());
}

TEST_F(FFDecoderInputSafety, ANameThatLooksLikeAProtocolIsAFileName) {
  clips::ClipRecipe recipe;
  recipe.WithAudio = false;
  recipe.FrameCount = 3;
  const QString path = dir_.filePath(QStringLiteral("pipe:0"));
  // The clip is written under a plain name and renamed afterwards, so the name with the colon is
  // first put to use by the decoder.
  ASSERT_EQ(clips::WriteClip(dir_.filePath(QStringLiteral("clip.mp4")).toStdString(), recipe), "");
  ASSERT_TRUE(QFile::rename(dir_.filePath(QStringLiteral("clip.mp4")), path));

  const QString previous = QDir::currentPath();
  // The bare name finds the clip only from inside its folder. Both results are stored so that the
  // old folder is restored before an expectation is checked.
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  media::TFFDecoder d;
  const bool opened = d.LoadFile(QStringLiteral("pipe:0"));
  const bool decoded = opened && d.DecodeFrame();
  QDir::setCurrent(previous);
  EXPECT_TRUE(opened) << "the file named pipe:0 in the current folder, not standard input";
  EXPECT_TRUE(decoded);
}

}  // namespace
