/*
 * Exercises the os functions that write, copy, create files and flush folders under conditions
 * that ordinary disk files rarely produce. A signalling thread and a slowly drained one-page pipe
 * force short and interrupted calls, and one test first proves that they do. The remaining tests
 * use a full device, occupied paths, failing fill callbacks and missing folders, and check errno
 * as well as the result.
 */
#include "platform/os/DurableWrite.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/UniqueFd.h"

namespace {

using namespace std::chrono_literals;

// The bytes repeat only every 251 positions, which divides neither 512 nor 4096, so a lost or
// doubled block of such a size shows up in the comparison.
QByteArray pattern(int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = char((i * 31) % 251);
  return bytes;
}

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// The marker keeps a file that cannot be opened distinct from an empty one.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Signals the constructing thread again and again, with a handler installed
// without SA_RESTART, so that its blocking reads and writes return early:
// cut short after some bytes, or failing with EINTR.
class Interrupter {
 public:
  // Must be built on the thread that does the blocking calls, since that thread becomes the
  // target.
  Interrupter() : target_(::pthread_self()) {
    struct sigaction quiet {};
    // An empty handler is needed: an ignored signal would not interrupt a call, and the default
    // action would end the process.
    quiet.sa_handler = [](int) {};
    sigemptyset(&quiet.sa_mask);
    ::sigaction(SIGUSR1, &quiet, &previous_);
    poker_ = std::thread([this] {
      while (!stop_) {
        ::pthread_kill(target_, SIGUSR1);
        std::this_thread::sleep_for(50us);
      }
    });
  }
  ~Interrupter() {
    // The old action comes back only after the join; a signal arriving after an earlier restore
    // could meet the default action and end the process.
    stop_ = true;
    poker_.join();  // the last signal is handled while the join waits
    ::sigaction(SIGUSR1, &previous_, nullptr);
  }

 private:
  pthread_t target_;
  struct sigaction previous_ {};
  std::atomic<bool> stop_{false};
  std::thread poker_;
};

// A pipe of one page that a slow reader drains, so that a large write
// blocks many times.
class SlowPipe {
 public:
  SlowPipe() {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    read_.reset(ends[0]);
    write_.reset(ends[1]);
    ::fcntl(write_.get(), F_SETPIPE_SZ, 4096);
    reader_ = std::thread([this] {
      char chunk[512];
      // Only 0, meaning the writing end is closed and the pipe drained, ends the loop; an error is
      // retried after the pause.
      for (ssize_t n; (n = ::read(read_.get(), chunk, sizeof chunk)) != 0;) {
        if (n > 0) received_.append(chunk, int(n));
        std::this_thread::sleep_for(20us);
      }
    });
  }
  // Closes and joins even when a test never asked for the data, because destroying a joinable
  // thread terminates the program.
  ~SlowPipe() { Received(); }
  int WriteEnd() const { return write_.get(); }
  // Everything read once the writing end is closed.
  const QByteArray& Received() {
    // Closing comes before joining, or the reader would wait forever for the end. The join also
    // makes `received_` ready to read without a lock, and a second call just returns the same
    // bytes.
    write_.reset();
    if (reader_.joinable()) reader_.join();
    return received_;
  }

 private:
  os::UniqueFd read_, write_;
  QByteArray received_;
  std::thread reader_;
};

// 1 MiB is 256 times the pipe's 4096 bytes, so a write of it has to wait for the reader.
const QByteArray kLarge = pattern(1 << 20);

TEST(DurableWriteTest, PlainWriteIsCutShortByTheFixture) {
  // Shows the fixture provokes what WriteAll must survive.
  SlowPipe pipe;
  ssize_t n = 0;
  {
    // The inner scope stops the signals before the result is checked.
    Interrupter interrupting;
    n = ::write(pipe.WriteEnd(), kLarge.constData(), size_t(kLarge.size()));
  }
  // A write interrupted before it moved a byte returns -1, which passes as well.
  EXPECT_LT(n, kLarge.size());
}

TEST(DurableWriteTest, WriteAllDeliversEveryByteThroughInterruptedAndShortWrites) {
  SlowPipe pipe;
  bool written = false;
  {
    Interrupter interrupting;
    written = os::WriteAll(pipe.WriteEnd(), kLarge.constData(), size_t(kLarge.size()));
  }
  EXPECT_TRUE(written);
  EXPECT_TRUE(pipe.Received() == kLarge);
}

TEST(DurableWriteTest, CopyAllReadsToTheEndThroughInterruptedReads) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  os::UniqueFd from(ends[0]), feed(ends[1]);
  const QByteArray data = pattern(200000);
  std::thread feeder([&] {
    // 200 pieces of 1000 bytes with a pause after each keep the copy waiting for at least 40 ms,
    // long enough for many signals.
    for (int at = 0; at < data.size(); at += 1000) {
      os::WriteAll(feed.get(), data.constData() + at, size_t(std::min(1000, int(data.size()) - at)));
      std::this_thread::sleep_for(200us);  // the copy waits on an empty pipe most of the time
    }
    // Closing the writing end is the end of file that CopyAll reads up to.
    feed.reset();
  });
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("copy"));
  os::UniqueFd to(::open(native(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
  bool copied = false;
  {
    Interrupter interrupting;
    copied = os::CopyAll(from.get(), to.get());
  }
  // A copy that gave up early must not leave the feeder blocked on a full pipe.
  char rest[4096];
  // After a full copy this sees the end at once; otherwise it drains until the feeder closes its
  // end, so the join below can finish.
  while (::read(from.get(), rest, sizeof rest) > 0) {
  }
  feeder.join();
  EXPECT_TRUE(copied);
  EXPECT_TRUE(readFile(path) == data);
}

TEST(DurableWriteTest, WriteAllReportsTheReasonOfAFailedWrite) {
  const os::UniqueFd full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(full);
  // Cleared first so that a leftover value cannot pass for the reported reason.
  errno = 0;
  EXPECT_FALSE(os::WriteAll(full.get(), "x", 1));
  EXPECT_EQ(errno, ENOSPC);
}

// GoogleTest builds the fixture anew for each test, so every test starts with an empty folder.
class WriteNewFileTest : public ::testing::Test {
 protected:
  QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
  QTemporaryDir dir_;
};

TEST_F(WriteNewFileTest, WritesTheContentWithTheModeAndLeavesNothingElse) {
  const QByteArray data = pattern(70000);
  ASSERT_TRUE(os::WriteNewFile(native(path("file")).constData(), data.constData(), size_t(data.size()), 0751));
  EXPECT_TRUE(readFile(path("file")) == data);
  struct stat st {};
  ASSERT_EQ(::stat(native(path("file")).constData(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  // Hidden entries are included so that a leftover temporary file with a dot name would be
  // noticed.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("file")});
}

TEST_F(WriteNewFileTest, NeverWritesThroughWhatIsAlreadyThere) {
  struct Case {
    const char* what;
    bool dangling;
  };
  for (const Case& c : {Case{"a link to a file", false}, Case{"a link to nothing", true}}) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString aim = dir.filePath(QStringLiteral("aim")), link = dir.filePath(QStringLiteral("link"));
    if (!c.dangling) {
      QFile f(aim);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("kept");
    }
    ASSERT_EQ(::symlink(native(aim).constData(), native(link).constData()), 0);
    errno = 0;
    EXPECT_FALSE(os::WriteNewFile(native(link).constData(), "new", 3, 0644));
    EXPECT_EQ(errno, EEXIST);
    // A plain create would follow the dangling link and make its target, so the target must still
    // be absent there.
    EXPECT_EQ(QFile::exists(aim), !c.dangling);
    if (!c.dangling) {
      EXPECT_EQ(readFile(aim), QByteArray("kept"));
    }
  }
  QFile f(path("file"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("kept");
  f.close();
  EXPECT_FALSE(os::WriteNewFile(native(path("file")).constData(), "new", 3, 0644));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(readFile(path("file")), QByteArray("kept"));
}

TEST_F(WriteNewFileTest, AFailedFillRemovesTheFileAndKeepsItsReason) {
  struct Case {
    int fillErrno;
    int reported;
  };
  // A fill that fails with errno 0 gives no reason, and EIO is reported in its place. Both passes
  // use the same path, so the second can only create its file because the first removed its own.
  for (const Case& c : {Case{ENOSPC, ENOSPC}, Case{0, EIO}}) {
    SCOPED_TRACE(c.fillErrno);
    const bool written = os::WriteNewFile(native(path("file")).constData(), 0644, [&](int fd) {
      os::WriteAll(fd, "part", 4);
      errno = c.fillErrno;
      return false;
    });
    EXPECT_FALSE(written);
    // The fill's errno has to survive the closing and removal of the file.
    EXPECT_EQ(errno, c.reported);
    EXPECT_FALSE(QFile::exists(path("file")));
  }
}

using SyncFolderOfTest = WriteNewFileTest;

TEST_F(SyncFolderOfTest, FindsTheFolderOfEachKindOfPath) {
  QFile plain(path("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  struct Case {
    QByteArray path;
    int failure;  // 0: flushed
  };
  // The file itself need not exist, as only its folder counts. A bare name means the working
  // folder and a single leading slash the root; a regular file in the folder's place gives
  // ENOTDIR, a missing folder ENOENT.
  const Case cases[] = {
      {native(path("file")), 0},          {"file-in-the-working-folder", 0},
      {"/file-at-the-root", 0},           {native(path("missing/file")), ENOENT},
      {native(path("plain/file")), ENOTDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.constData());
    errno = 0;
    EXPECT_EQ(os::SyncFolderOf(c.path.constData()), c.failure == 0);
    if (c.failure) {
      EXPECT_EQ(errno, c.failure);
    }
  }
}

}  // namespace
