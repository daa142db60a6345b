// Library messages reach the log event on the main thread, one line each.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/media/AVFunctions.h"
#include "platform/media/FFLogger.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

// The handler only collects, and the tests compare what it collected after running the event loop.
// The lists have no lock because delivery is expected on the main thread alone; offMain_ records a
// breach of that.
class FFLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(encoder_test::LoadLibraries());
    logger_ = std::make_unique<media::TFFLogger>();
    // Set before Attach, so no message can arrive while there is no handler.
    logger_->OnLog = [this](std::uint64_t thread, int level, const QString& message) {
      lines_ << message;
      threads_.push_back(thread);
      levels_.push_back(level);
      offMain_ |= QThread::currentThread() != QCoreApplication::instance()->thread();
    };
    logger_->Attach();
  }
  // Processes events until `count` lines have come (or a while has passed).
  void waitFor(int count) {
    // Events run at least once even if the lines are already there. Running out of the five
    // seconds is no failure here; the caller's comparison then finds too few lines.
    QElapsedTimer timer;
    timer.start();
    do QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (lines_.size() < count && timer.elapsed() < 5000);
  }

  std::unique_ptr<media::TFFLogger> logger_;
  QStringList lines_;
  std::vector<std::uint64_t> threads_;
  std::vector<int> levels_;
  bool offMain_ = false;
};

// The fatal message is sent last, so a warning or information line let through would stand before
// it in the list.
TEST_F(FFLoggerTest, ErrorsAndWorseArriveOneLineEachAndTheRestIsLeftOut) {
  av::av_log(nullptr, AV_LOG_ERROR, "first %d\n", 1);
  av::av_log(nullptr, AV_LOG_WARNING, "only a warning\n");
  av::av_log(nullptr, AV_LOG_INFO, "only information\n");
  av::av_log(nullptr, AV_LOG_FATAL, "second\n");
  waitFor(2);
  EXPECT_EQ(lines_, QStringList({"first 1", "second"}));
  EXPECT_EQ(levels_, std::vector<int>({AV_LOG_ERROR, AV_LOG_FATAL}));
  EXPECT_FALSE(offMain_);
}

TEST_F(FFLoggerTest, ALowerThresholdLetsWarningsThrough) {
  logger_->SetLogLevel(media::TLogLevel::llWarning);
  av::av_log(nullptr, AV_LOG_WARNING, "a warning\n");
  av::av_log(nullptr, AV_LOG_INFO, "information\n");
  waitFor(1);
  EXPECT_EQ(lines_, QStringList({"a warning"}));
}

// The first piece has no line end and must be held until the second supplies one.
TEST_F(FFLoggerTest, PiecesOfOneLineArriveAsOneLine) {
  av::av_log(nullptr, AV_LOG_ERROR, "part one, ");
  av::av_log(nullptr, AV_LOG_ERROR, "part %s\n", "two");
  waitFor(1);
  EXPECT_EQ(lines_, QStringList({"part one, part two"}));
}

// The \r\n counts as one line end, the empty line yields no entry, and "third " stays open until
// the next call completes it. Three entries remain.
TEST_F(FFLoggerTest, EachLineOfAMessageIsALineOfTheLog) {
  av::av_log(nullptr, AV_LOG_ERROR, "first\r\nsecond\n\nthird ");
  av::av_log(nullptr, AV_LOG_ERROR, "ends here\n");
  waitFor(3);
  EXPECT_EQ(lines_, QStringList({"first", "second", "third ends here"}));
}

// The text has already been formatted once when the logger gets it. A second pass would look for
// arguments that aren't there, and %n would even write to memory.
TEST_F(FFLoggerTest, MessageTextIsNeverTakenForAFormat) {
  av::av_log(nullptr, AV_LOG_ERROR, "%s\n", "100%s done %n %x");
  waitFor(1);
  EXPECT_EQ(lines_, QStringList({"100%s done %n %x"}));
}

TEST_F(FFLoggerTest, MessagesOfOtherThreadsAllArriveOnTheMainThreadInTheirOrder) {
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t)
    senders.emplace_back([t] {
      for (int m = 0; m < kEach; ++m) av::av_log(nullptr, AV_LOG_ERROR, "thread %d message %d\n", t, m);
    });
  for (std::thread& s : senders) s.join();
  waitFor(kThreads * kEach);
  ASSERT_EQ(lines_.size(), kThreads * kEach);
  EXPECT_FALSE(offMain_);
  // Threads may interleave freely, so order is checked per thread: next[t] is the number that
  // thread t's next line must carry. A lost, repeated or swapped line breaks the count.
  std::vector<int> next(kThreads, 0);
  for (const QString& line : lines_) {
    const QStringList words = line.split(' ');
    // "thread 2 message 17" gives four words, with the thread in words[1] and the number in
    // words[3].
    ASSERT_EQ(words.size(), 4) << line.toStdString();
    const int t = words[1].toInt();
    EXPECT_EQ(words[3].toInt(), next[t]++) << line.toStdString();
  }
  EXPECT_EQ(QSet<std::uint64_t>(threads_.begin(), threads_.end()).size(), kThreads);
}

// The first message is sent while the logger lives, but no events run before it goes, so a
// delivery still waiting must be dropped too.
TEST_F(FFLoggerTest, NothingArrivesAfterTheLoggerIsGone) {
  av::av_log(nullptr, AV_LOG_ERROR, "queued before the logger went\n");
  logger_.reset();
  av::av_log(nullptr, AV_LOG_ERROR, "too late\n");
  QCoreApplication::processEvents();
  // A second round picks up anything the first one queued.
  QCoreApplication::processEvents();
  EXPECT_TRUE(lines_.isEmpty());
}

}  // namespace
