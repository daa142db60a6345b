// A batch run: stop, pause, failures, the order and thread of the events.

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

constexpr const char* kAviText =
    " -b:v 1200k -b:a 128k -ac 2 -c:a libmp3lame -c:v mpeg4 -tag:v DIVX -vstrict unofficial";
constexpr int kLongFrames = 250;  // ten seconds at 25 per second

class FFEncoderRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(encoder_test::LoadLibraries());
    clips::ClipRecipe recipe;
    recipe.FrameCount = kLongFrames;
    source_ = encoder_test::WriteSource(folder_.path(), "long.mkv", recipe);
    ASSERT_FALSE(source_.isEmpty());
    encoder_test::Record(encoder_, record_);
    encoder_.ProgressInterval = 1;
  }
  QString out(const char* name) const { return folder_.filePath(QLatin1String(name)); }
  // Slows the conversion down enough to act in its middle.
  void slowHook() {
    encoder_.OnVideoInputHook = [this](const media::THookInfo&) {
      ++hookCalls_;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
  }
  static void pump(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }

  QTemporaryDir folder_;
  QString source_;
  media::TFFEncoder encoder_;
  encoder_test::RunRecord record_;
  std::atomic<int> hookCalls_{0};
};

TEST_F(FFEncoderRunTest, StopInTheMiddleFinishesTheFileAndStartsNoFurtherTask) {
  slowHook();
  bool stopping = false;
  bool endedInsideStop = false;
  encoder_.OnProgress = [&](const media::TProgressInfo& info) {
    record_.progress.push_back(info);
    if (stopping || info.CurrentDuration < 2000000) return;
    stopping = true;
    encoder_.StopTasks(true);
    endedInsideStop = record_.ended();
  };
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("first.avi"), kAviText), 0);
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("second.avi"), kAviText), 1);
  ASSERT_TRUE(encoder_.StartTask(1));
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));

  EXPECT_TRUE(endedInsideStop);
  EXPECT_FALSE(encoder_.Working());
  ASSERT_EQ(record_.terminations.size(), 2u);
  EXPECT_EQ(record_.terminations[0].TaskIndex, 0);
  EXPECT_FALSE(record_.terminations[0].Exception) << record_.terminations[0].ExceptionMsg.toStdString();
  EXPECT_FALSE(record_.terminations[0].Finished);
  EXPECT_EQ(record_.terminations[1].TaskIndex, -1);
  EXPECT_FALSE(record_.terminations[1].Finished);

  const encoder_test::FileProbe probe = encoder_test::Probe(out("first.avi"));
  ASSERT_TRUE(probe.ok);
  ASSERT_NE(probe.first("video"), nullptr);
  EXPECT_GE(probe.first("video")->frames, 50);
  EXPECT_LT(probe.first("video")->frames, kLongFrames);
  EXPECT_EQ(encoder_test::DecodeErrors(out("first.avi")).toStdString(), "");
  EXPECT_FALSE(QFileInfo::exists(out("second.avi")));
  EXPECT_TRUE(encoder_test::TemporaryFiles(folder_.path()).isEmpty());
}

TEST_F(FFEncoderRunTest, StopCalledAgainFromTheLastTerminationReturns) {
  int finals = 0;
  encoder_.OnTerminate = [&](const media::TTerminateInfo& info) {
    record_.terminations.push_back(info);
    if (info.TaskIndex != -1) return;
    ++finals;
    encoder_.StopTasks(true);
    encoder_.ClearTasks();
  };
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("once.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask(1));
  encoder_.StopTasks(true);
  EXPECT_TRUE(record_.ended());
  EXPECT_EQ(finals, 1);
  EXPECT_EQ(encoder_.TaskCount(), 0);
  pump(50);
  EXPECT_EQ(finals, 1);
  EXPECT_FALSE(encoder_.Working());
}

TEST_F(FFEncoderRunTest, PauseHoldsThePositionUntilResumed) {
  slowHook();
  bool paused = false;
  encoder_.OnProgress = [&](const media::TProgressInfo& info) {
    record_.progress.push_back(info);
    if (paused || info.CurrentDuration < 1000000) return;
    paused = true;
    encoder_.PauseTasks();
  };
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("paused.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask(1));
  while (!paused && !record_.ended()) pump(5);
  ASSERT_TRUE(paused);
  pump(200);  // what was under way when the pause came settles
  const int calls = hookCalls_;
  const std::size_t reports = record_.progress.size();
  pump(500);
  EXPECT_TRUE(encoder_.Working());
  EXPECT_TRUE(encoder_.Paused());
  EXPECT_EQ(hookCalls_, calls);
  EXPECT_EQ(record_.progress.size(), reports);
  EXPECT_LT(calls, kLongFrames);

  encoder_.ResumeTasks();
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));
  EXPECT_TRUE(record_.terminations[0].Finished);
  EXPECT_EQ(hookCalls_, kLongFrames);
  const encoder_test::FileProbe probe = encoder_test::Probe(out("paused.avi"));
  ASSERT_NE(probe.first("video"), nullptr);
  EXPECT_EQ(probe.first("video")->frames, kLongFrames);
}

TEST_F(FFEncoderRunTest, NoHandlerRunsOnceTheEventsAreDetached) {
  slowHook();
  int callsAtDetach = -1;
  encoder_.OnProgress = [&](const media::TProgressInfo& info) {
    if (callsAtDetach >= 0 || info.CurrentDuration < 1000000) return;
    encoder_.DetachEvents();
    callsAtDetach = hookCalls_;
  };
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("detached.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask(1));
  while (callsAtDetach < 0 && encoder_.Working()) pump(5);
  ASSERT_GE(callsAtDetach, 0);
  encoder_.StopTasks(true);
  EXPECT_EQ(hookCalls_, callsAtDetach);
  EXPECT_TRUE(record_.terminations.empty());
  EXPECT_FALSE(encoder_.Working());
}

TEST_F(FFEncoderRunTest, StopWhilePausedStillFinishesTheFile) {
  slowHook();
  encoder_.OnProgress = [&](const media::TProgressInfo& info) {
    record_.progress.push_back(info);
    if (info.CurrentDuration >= 1000000 && !encoder_.Paused()) encoder_.PauseTasks();
  };
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("held.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask(1));
  while (!encoder_.Paused() && !record_.ended()) pump(5);
  ASSERT_TRUE(encoder_.Paused());
  encoder_.StopTasks(true);
  ASSERT_TRUE(record_.ended());
  EXPECT_FALSE(record_.terminations[0].Exception) << record_.terminations[0].ExceptionMsg.toStdString();
  const encoder_test::FileProbe probe = encoder_test::Probe(out("held.avi"));
  ASSERT_NE(probe.first("video"), nullptr);
  EXPECT_GE(probe.first("video")->frames, 25);
  EXPECT_EQ(encoder_test::DecodeErrors(out("held.avi")).toStdString(), "");

  // The next run does not inherit the pause.
  encoder_.ClearTasks();
  record_.terminations.clear();
  encoder_.OnProgress = nullptr;
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("next.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask(1));
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));
  EXPECT_TRUE(record_.terminations[0].Finished);
}

TEST_F(FFEncoderRunTest, FailedTaskIsReportedAndHoldsTheRunWhileItsHandlerRuns) {
  clips::ClipRecipe recipe;
  const QString doomed = encoder_test::WriteSource(folder_.path(), "doomed.mkv", recipe);
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("a.avi"), kAviText), 0);
  ASSERT_EQ(encoder_test::AddTask(encoder_, doomed, out("b.avi"), kAviText), 1);
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("c.avi"), kAviText), 2);
  ASSERT_TRUE(QFile::remove(doomed));  // the source vanishes after it was listed

  std::atomic<int> currentTask{-1};
  encoder_.OnVideoInputHook = [&](const media::THookInfo& info) { currentTask = info.TaskIndex; };
  int taskSeenDuringBox = -1;
  encoder_.OnTerminate = [&](const media::TTerminateInfo& info) {
    record_.terminations.push_back(info);
    if (!info.Exception) return;
    currentTask = -1;
    pump(300);  // as a message box would
    taskSeenDuringBox = currentTask;
  };
  ASSERT_TRUE(encoder_.StartTask(1));
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));

  EXPECT_EQ(taskSeenDuringBox, -1);
  ASSERT_EQ(record_.terminations.size(), 4u);
  EXPECT_TRUE(record_.terminations[0].Finished);
  EXPECT_EQ(record_.terminations[1].TaskIndex, 1);
  EXPECT_TRUE(record_.terminations[1].Exception);
  EXPECT_TRUE(record_.terminations[1].ExceptionMsg.contains("doomed.mkv"))
      << record_.terminations[1].ExceptionMsg.toStdString();
  EXPECT_TRUE(record_.terminations[2].Finished);
  EXPECT_EQ(record_.terminations[3].TaskIndex, -1);
  EXPECT_FALSE(record_.terminations[3].Finished);
  EXPECT_TRUE(QFileInfo::exists(out("a.avi")));
  EXPECT_FALSE(QFileInfo::exists(out("b.avi")));
  EXPECT_TRUE(QFileInfo::exists(out("c.avi")));
  EXPECT_TRUE(encoder_test::TemporaryFiles(folder_.path()).isEmpty());
}

TEST_F(FFEncoderRunTest, StopFromAFailureHandlerEndsTheRunInsideIt) {
  clips::ClipRecipe recipe;
  const QString doomed = encoder_test::WriteSource(folder_.path(), "doomed.mkv", recipe);
  ASSERT_EQ(encoder_test::AddTask(encoder_, doomed, out("a.avi"), kAviText), 0);
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("b.avi"), kAviText), 1);
  ASSERT_TRUE(QFile::remove(doomed));
  bool endedInsideHandler = false;
  encoder_.OnTerminate = [&](const media::TTerminateInfo& info) {
    record_.terminations.push_back(info);
    if (!info.Exception) return;
    encoder_.StopTasks(true);  // the user cancels while the failure box is up
    endedInsideHandler = record_.ended();
  };
  ASSERT_TRUE(encoder_.StartTask(1));
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));
  EXPECT_TRUE(endedInsideHandler);
  ASSERT_EQ(record_.terminations.size(), 2u);
  EXPECT_EQ(record_.terminations[0].TaskIndex, 0);
  EXPECT_EQ(record_.terminations[1].TaskIndex, -1);
  EXPECT_FALSE(QFileInfo::exists(out("b.avi")));
}

TEST_F(FFEncoderRunTest, ExistingOutputIsNeverOverwritten) {
  QFile existing(out("taken.avi"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("keep");
  existing.close();
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("taken.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask(1));
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));
  ASSERT_EQ(record_.terminations.size(), 2u);
  EXPECT_TRUE(record_.terminations[0].Exception);
  EXPECT_TRUE(record_.terminations[0].ExceptionMsg.contains("already exists"));
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  EXPECT_EQ(existing.readAll(), QByteArray("keep"));
  EXPECT_TRUE(encoder_test::TemporaryFiles(folder_.path()).isEmpty());
}

TEST_F(FFEncoderRunTest, EventsComeOnTheMainThreadInOrderWithTheSourceLength) {
  QThread* main = QThread::currentThread();
  bool offMain = false;
  encoder_.OnProgress = [&](const media::TProgressInfo& info) {
    offMain |= QThread::currentThread() != main;
    record_.progress.push_back(info);
  };
  encoder_.OnTerminate = [&](const media::TTerminateInfo& info) {
    offMain |= QThread::currentThread() != main;
    // Nothing of this task may arrive after its termination.
    for (const media::TTerminateInfo& earlier : record_.terminations) EXPECT_NE(earlier.TaskIndex, -1);
    record_.terminations.push_back(info);
  };
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("events.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask(1));
  EXPECT_TRUE(encoder_.Working());
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));
  EXPECT_FALSE(offMain);
  ASSERT_FALSE(record_.progress.empty());
  std::int64_t last = -1;
  for (const media::TProgressInfo& p : record_.progress) {
    EXPECT_EQ(p.TaskIndex, 0);
    EXPECT_GE(p.CurrentDuration, last);
    EXPECT_NEAR(double(p.TotalDuration), 10e6, 0.1e6);
    last = p.CurrentDuration;
  }
  EXPECT_GE(last, 9000000);
  ASSERT_EQ(record_.terminations.size(), 2u);
  EXPECT_TRUE(record_.terminations[1].Finished);
}

TEST_F(FFEncoderRunTest, ThreadPriorityReachesThePipelineThreads) {
  std::atomic<int> niceSeen{-100};
  encoder_.OnVideoInputHook = [&](const media::THookInfo&) {
    niceSeen = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
  };
  encoder_.ThreadPriority = 0;  // Idle
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("idle.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask(1));
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));
  EXPECT_EQ(niceSeen, media::kThreadPriorityNice[0]);
  EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))), 0);
}

TEST_F(FFEncoderRunTest, StartingWithoutTasksTwiceOrWithMoreWorkersIsRefused) {
  EXPECT_FALSE(encoder_.StartTask(1));
  EXPECT_FALSE(encoder_.LastError().isEmpty());
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("twice.avi"), kAviText), 0);
  EXPECT_FALSE(encoder_.StartTask(2));
  ASSERT_TRUE(encoder_.StartTask(1));
  EXPECT_FALSE(encoder_.StartTask(1));
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));
  EXPECT_EQ(record_.terminations.size(), 2u);
}

}  // namespace
