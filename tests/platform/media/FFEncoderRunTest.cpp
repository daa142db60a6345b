// A batch run: stop, pause, failures, the order and thread of the events.

#include <QCoreApplication>
#include <QDeadlineTimer>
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

#include "tests/platform/media/support/FFEncoderTestSupport.h"
#include "tests/support/EventWait.h"
#include "tests/support/Gate.h"
#include "tests/support/ThreadStates.h"

namespace {


// Drives media::TFFEncoder through short batches and checks when its events arrive, in which order
// and on which thread, and what stopping, pausing, detaching or failing leaves on disk. The
// fixture writes a 250-frame clip, records the events and offers a hook that blocks at a chosen
// picture until gate_ opens, so a test can act while a conversion is known to be under way. A run
// closes with a termination whose TaskIndex is -1, after those of its tasks. Event handlers run on
// the main thread and the hook on another, hence the atomics.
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
    // Several tests act from OnProgress while the hook is held, so reports have to come often
    // enough to reach their limits before the held picture.
    encoder_.SetProgressInterval(1);
  }
  QString out(const char* name) const { return folder_.filePath(QLatin1String(name)); }
  // Holds the conversion at picture `frame` (counted from 1) until gate_
  // opens, so that the test acts in its middle whatever the machine's speed.
  void holdHookAt(int frame) {
    // Replaces the hook, so it is called before StartTask. Only the call whose count equals
    // `frame` blocks; hookCalls_ is not reset, so a later run in the same test passes freely.
    encoder_.OnVideoInputHook = [this, frame](const media::THookInfo&) {
      hookThread_ = testing_threads::CurrentThread();
      // Read on entry, so the picture already in the hook when the pause begins is not counted,
      // although inPause_ is true by the time it leaves the gate.
      const bool paused = inPause_;
      if (++hookCalls_ == frame) {
        // Set before the wait, so a test that sees held_ knows the picture is in the hook; passed_
        // follows only after the gate has opened.
        held_ = true;
        gate_.Wait();
        passed_ = true;
      }
      if (paused) ++callsWhilePaused_;
    };
  }
  // Runs the event loop until `done` holds (false after a minute).
  template <typename Predicate>
  static bool waitFor(Predicate done) {
    return testing_wait::RunEventsUntil(done, 60000, 5);
  }
  QTemporaryDir folder_;
  QString source_;
  media::TFFEncoder encoder_;
  encoder_test::RunRecord record_;
  std::atomic<int> hookCalls_{0};
  std::atomic<bool> held_{false};
  std::atomic<bool> passed_{false};
  std::atomic<bool> inPause_{false};
  std::atomic<int> callsWhilePaused_{0};
  std::atomic<pid_t> hookThread_{0};
  testing_sync::Gate gate_;
};

TEST_F(FFEncoderRunTest, StopInTheMiddleFinishesTheFileAndStartsNoFurtherTask) {
  // Picture 125 has the time 124 * 40000 = 4960000, well past the 2000000 at which the handler
  // stops the run. A fast machine therefore cannot finish the file first.
  holdHookAt(kLongFrames / 2);
  bool stopping = false;
  bool endedInsideStop = false;
  encoder_.OnProgress = [&](const media::TProgressInfo& info) {
    record_.progress.push_back(info);
    // StopTasks(true) delivers the run's events from inside the call, so this handler can be
    // entered again; the flag prevents a second, nested stop.
    if (stopping || info.CurrentDuration < 2000000) return;
    stopping = true;
    // The gate opens before the stop, because the waiting stop returns only when the run has
    // ended, and the run cannot end while the hook is blocked.
    gate_.Open();
    encoder_.StopTasks(true);
    // Taken directly after the call, which shows that the last termination was delivered within it
    // and not later by the event loop.
    endedInsideStop = record_.ended();
  };
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("first.avi"), kAviText), 0);
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("second.avi"), kAviText), 1);
  ASSERT_TRUE(encoder_.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));

  EXPECT_TRUE(endedInsideStop);
  EXPECT_FALSE(encoder_.Working());
  ASSERT_EQ(record_.terminations.size(), 2u);
  EXPECT_EQ(record_.terminations[0].TaskIndex, 0);
  EXPECT_FALSE(record_.terminations[0].Exception) << record_.terminations[0].ExceptionMsg.toStdString();
  // Neither Exception nor Finished is how a stopped task differs from a failed one and from a
  // completed one.
  EXPECT_FALSE(record_.terminations[0].Finished);
  EXPECT_EQ(record_.terminations[1].TaskIndex, -1);
  EXPECT_FALSE(record_.terminations[1].Finished);

  const encoder_test::FileProbe probe = encoder_test::Probe(out("first.avi"));
  ASSERT_TRUE(probe.ok);
  ASSERT_NE(probe.first("video"), nullptr);
  // The stop comes at 2000000 or later, and 2000000 / 40000 = 50 pictures.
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
    // This runs while the last termination is being handled, possibly inside the outer stop. It
    // has to return at once, since waiting for the run's end here would be waiting for itself.
    encoder_.StopTasks(true);
    encoder_.ClearTasks();
  };
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("once.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask());
  encoder_.StopTasks(true);
  EXPECT_TRUE(record_.ended());
  EXPECT_EQ(finals, 1);
  EXPECT_EQ(encoder_.TaskCount(), 0);
  // Whatever is still queued or posted comes now.
  encoder_.DeliverEvents();
  QCoreApplication::sendPostedEvents();
  // A last termination delivered a second time would have raised this to 2.
  EXPECT_EQ(finals, 1);
  EXPECT_FALSE(encoder_.Working());
}

TEST_F(FFEncoderRunTest, PauseHoldsThePositionUntilResumed) {
  const int holdAt = 40;
  holdHookAt(holdAt);
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("paused.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask());
  // Makes sure that picture 40 is inside the hook when the pause is asked for.
  ASSERT_TRUE(waitFor([&] { return held_.load(); }));
  // Paused while a picture is in the hook: that picture finishes, no further
  // one reaches the hook until the resume.
  encoder_.PauseTasks();
  // Set after the pause and before the gate opens, so a picture that enters the hook from then on
  // counts as one that slipped through.
  inPause_ = true;
  gate_.Open();
  // The hook's thread goes on until something blocks it: the pause when it
  // works, an empty queue when it does not.
  ASSERT_TRUE(waitFor([&] { return passed_ && testing_threads::Sleeps(hookThread_); }));
  encoder_.DeliverEvents();
  // Counted once the waiting reports have been delivered; the second DeliverEvents below must add
  // none.
  const std::size_t reports = record_.progress.size();
  EXPECT_TRUE(encoder_.Working());
  EXPECT_TRUE(encoder_.Paused());
  EXPECT_EQ(hookCalls_, holdAt);
  encoder_.DeliverEvents();
  EXPECT_EQ(record_.progress.size(), reports);
  ASSERT_FALSE(record_.progress.empty());
  // Picture 40 has the time 39 * 40000 = 1560000, so a position of 1600000 or more would mean that
  // the run went on past it.
  EXPECT_LT(record_.progress.back().CurrentDuration, holdAt * 40000);
  // Cleared before the resume, or the pictures that rightly follow would be counted as well.
  inPause_ = false;

  encoder_.ResumeTasks();
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));
  EXPECT_EQ(callsWhilePaused_, 0);
  EXPECT_TRUE(record_.terminations[0].Finished);
  // Each picture passes the hook once: the pause neither drops nor repeats any.
  EXPECT_EQ(hookCalls_, kLongFrames);
  const encoder_test::FileProbe probe = encoder_test::Probe(out("paused.avi"));
  ASSERT_NE(probe.first("video"), nullptr);
  EXPECT_EQ(probe.first("video")->frames, kLongFrames);
}

TEST_F(FFEncoderRunTest, WaitingStopDeliversTheRunsEventsButNoOtherEvent) {
  holdHookAt(kLongFrames / 2);
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("waited.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask());
  ASSERT_TRUE(waitFor([&] { return held_.load(); }));
  QObject context;
  bool otherRan = false;
  // A zero timer fires as soon as a general event loop runs. It is queued before the stop, so a
  // stop that pumped all events would set otherRan.
  QTimer::singleShot(0, &context, [&] { otherRan = true; });
  gate_.Open();
  encoder_.StopTasks(true);
  EXPECT_TRUE(record_.ended());
  EXPECT_FALSE(encoder_.Working());
  EXPECT_FALSE(otherRan) << "a window's event was handled inside the stop";
  // Shows that the timer was merely kept waiting, and that the check above did not pass because it
  // could not fire.
  EXPECT_TRUE(waitFor([&] { return otherRan; }));
}

TEST_F(FFEncoderRunTest, StopThenContinuesJustAfterTheLastTerminationIsHandled) {
  std::vector<QString> order;
  encoder_.OnTerminate = [&](const media::TTerminateInfo& info) {
    record_.terminations.push_back(info);
    order.push_back(info.TaskIndex == -1 ? QStringLiteral("last") : QStringLiteral("task %1").arg(info.TaskIndex));
  };
  bool idleCalled = false;
  encoder_.StopTasksThen([&] { idleCalled = true; });
  EXPECT_TRUE(idleCalled) << "nothing runs: at once";

  holdHookAt(kLongFrames / 2);
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("first.avi"), kAviText), 0);
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("second.avi"), kAviText), 1);
  ASSERT_TRUE(encoder_.StartTask());
  ASSERT_TRUE(waitFor([&] { return held_.load(); }));
  encoder_.StopTasksThen([&] { order.push_back(QStringLiteral("then")); });
  // The gate is still closed here, so a call that waited for the run would not return at all.
  EXPECT_TRUE(order.empty()) << "a busy run is not waited for inside the call";
  gate_.Open();
  // After the third entry the events are drained once more, so that a surplus one would show in
  // the comparison. The second task has no entry because it was not started.
  ASSERT_TRUE(waitFor([&] { return order.size() >= 3; }));
  encoder_.DeliverEvents();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(order, (std::vector<QString>{"task 0", "last", "then"}));
  EXPECT_FALSE(encoder_.Working());
  EXPECT_FALSE(QFileInfo::exists(out("second.avi")));

  bool afterCalled = false;
  encoder_.StopTasksThen([&] { afterCalled = true; });
  EXPECT_TRUE(afterCalled) << "the run is over: at once";
}

TEST_F(FFEncoderRunTest, DetachingDropsWhatWaitsForTheEndOfTheRun) {
  holdHookAt(5);
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("dropped.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask());
  ASSERT_TRUE(waitFor([&] { return held_.load(); }));
  bool called = false;
  encoder_.StopTasksThen([&] { called = true; });
  gate_.Open();  // detaching waits for the hook
  encoder_.DetachEvents();
  encoder_.StopTasks(true);
  // Gives a continuation that was only postponed its chance to run, so that `called` staying false
  // means it was dropped.
  QCoreApplication::sendPostedEvents();
  encoder_.DeliverEvents();
  EXPECT_FALSE(encoder_.Working());
  EXPECT_FALSE(called);
}

TEST_F(FFEncoderRunTest, NoHandlerRunsOnceTheEventsAreDetached) {
  holdHookAt(kLongFrames / 2);
  int callsAtDetach = -1;
  encoder_.OnProgress = [&](const media::TProgressInfo& info) {
    // -1 stands for not yet detached. The test on it keeps the handler from detaching twice.
    if (callsAtDetach >= 0 || info.CurrentDuration < 1000000) return;
    // Opened first because DetachEvents waits for a hook call in progress, and picture 125 may be
    // blocked in it.
    gate_.Open();
    encoder_.DetachEvents();
    // Read once DetachEvents has returned. An equal count after the stop shows that no hook call
    // came later.
    callsAtDetach = hookCalls_;
  };
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("detached.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask());
  // The second condition ends the wait if the run is over without the handler having acted; the
  // assertion below then fails at once instead of after a minute.
  ASSERT_TRUE(waitFor([&] { return callsAtDetach >= 0 || !encoder_.Working(); }));
  ASSERT_GE(callsAtDetach, 0);
  encoder_.StopTasks(true);
  EXPECT_EQ(hookCalls_, callsAtDetach);
  // The stop ends the run, but with the events detached not even its last termination reaches a
  // handler.
  EXPECT_TRUE(record_.terminations.empty());
  EXPECT_FALSE(encoder_.Working());
}

TEST_F(FFEncoderRunTest, StopWhilePausedStillFinishesTheFile) {
  holdHookAt(kLongFrames / 2);
  encoder_.OnProgress = [&](const media::TProgressInfo& info) {
    record_.progress.push_back(info);
    // Once paused, later reports only get recorded. The pause comes before the gate opens, so the
    // run is held before picture 125 can move on.
    if (info.CurrentDuration < 1000000 || encoder_.Paused()) return;
    encoder_.PauseTasks();
    gate_.Open();
  };
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("held.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask());
  ASSERT_TRUE(waitFor([&] { return encoder_.Paused() || record_.ended(); }));
  ASSERT_TRUE(encoder_.Paused());
  encoder_.StopTasks(true);
  ASSERT_TRUE(record_.ended());
  EXPECT_FALSE(record_.terminations[0].Exception) << record_.terminations[0].ExceptionMsg.toStdString();
  const encoder_test::FileProbe probe = encoder_test::Probe(out("held.avi"));
  ASSERT_NE(probe.first("video"), nullptr);
  // The pause came at 1000000 or later, and 1000000 / 40000 = 25 pictures.
  EXPECT_GE(probe.first("video")->frames, 25);
  EXPECT_EQ(encoder_test::DecodeErrors(out("held.avi")).toStdString(), "");

  // The next run does not inherit the pause.
  encoder_.ClearTasks();
  // Without this the record would still look ended to the next wait, and entry 0 would belong to
  // the first run.
  record_.terminations.clear();
  // The handler would pause the second run as well, and its gate is already open.
  encoder_.OnProgress = nullptr;
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("next.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask());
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

  // The hook counts the pictures converted while the failure's handler is
  // running (as a message box would be).
  std::atomic<bool> boxUp{false};
  std::atomic<int> picturesWhileBoxUp{0};
  std::atomic<int> lastTask{-1};
  encoder_.OnVideoInputHook = [&](const media::THookInfo& info) {
    if (boxUp) ++picturesWhileBoxUp;
    // Stored for each picture, so it tells which task was the last to convert anything.
    lastTask = info.TaskIndex;
  };
  int taskBeforeBox = -1;
  encoder_.OnTerminate = [&](const media::TTerminateInfo& info) {
    record_.terminations.push_back(info);
    if (!info.Exception) return;
    boxUp = true;
    // Expected to be 0: task 1 failed before any picture of its own, and task 2 has not begun.
    taskBeforeBox = lastTask;
    // The box stays up until the process is quiet: a run that went on
    // would be converting the next file meanwhile.
    EXPECT_TRUE(waitFor([] {
      // Events are processed as a message box would do it, so a run that needs the main thread to
      // go on gets every chance to do so.
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      return testing_threads::OthersSleep();
    }));
    boxUp = false;
  };
  ASSERT_TRUE(encoder_.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));

  EXPECT_EQ(taskBeforeBox, 0);
  EXPECT_EQ(picturesWhileBoxUp, 0);
  EXPECT_EQ(lastTask, 2);
  // Three tasks and the closing report. One failed task is enough to leave the closing one not
  // Finished, though the tasks around it succeeded.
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
    // The run is itself held by this handler, so the stop has to finish without waiting for the
    // handler to return.
    encoder_.StopTasks(true);  // the user cancels while the failure box is up
    endedInsideHandler = record_.ended();
  };
  ASSERT_TRUE(encoder_.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));
  EXPECT_TRUE(endedInsideHandler);
  // The second task was not started and has no report of its own, only the failure and the closing
  // one.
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
  ASSERT_TRUE(encoder_.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));
  ASSERT_EQ(record_.terminations.size(), 2u);
  EXPECT_TRUE(record_.terminations[0].Exception);
  EXPECT_TRUE(record_.terminations[0].ExceptionMsg.contains("already exists"));
  ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
  // Reading the content back shows more than the file's existence would: an emptied or replaced
  // file fails here.
  EXPECT_EQ(existing.readAll(), QByteArray("keep"));
  EXPECT_TRUE(encoder_test::TemporaryFiles(folder_.path()).isEmpty());
}

TEST_F(FFEncoderRunTest, EventsComeOnTheMainThreadInOrderWithTheSourceLength) {
  QThread* main = QThread::currentThread();
  bool offMain = false;
  encoder_.OnProgress = [&](const media::TProgressInfo& info) {
    // Gathered with |= so that one call on another thread is enough to fail the check at the end.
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
  ASSERT_TRUE(encoder_.StartTask());
  EXPECT_TRUE(encoder_.Working());
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));
  EXPECT_FALSE(offMain);
  ASSERT_FALSE(record_.progress.empty());
  // Starts below zero, so that a first report at position 0 passes the check for positions that do
  // not go back.
  std::int64_t last = -1;
  for (const media::TProgressInfo& p : record_.progress) {
    EXPECT_EQ(p.TaskIndex, 0);
    EXPECT_GE(p.CurrentDuration, last);
    // 250 pictures at 25 per second are 10 seconds, or 10e6 microseconds, with a tenth of a second
    // allowed for the container's own figure.
    EXPECT_NEAR(double(p.TotalDuration), 10e6, 0.1e6);
    last = p.CurrentDuration;
  }
  EXPECT_GE(last, 9000000);
  ASSERT_EQ(record_.terminations.size(), 2u);
  EXPECT_TRUE(record_.terminations[1].Finished);
}

TEST_F(FFEncoderRunTest, ThreadPriorityReachesThePipelineThreads) {
  // Outside the nice range of -20 to 19, so a hook that was not called cannot look like a real
  // value.
  std::atomic<int> niceSeen{-100};
  encoder_.OnVideoInputHook = [&](const media::THookInfo&) {
    // On Linux the nice value belongs to the thread, so asking with the thread's id gives that of
    // the hook's thread alone.
    niceSeen = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
  };
  encoder_.SetThreadPriority(0);  // Idle
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("idle.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));
  EXPECT_EQ(niceSeen, media::kThreadPriorityNice[0]);
  // The calling thread keeps its own priority; the value 0 assumes that the tests were started at
  // the normal one.
  EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))), 0);
}

TEST_F(FFEncoderRunTest, StartingWithoutTasksOrTwiceIsRefused) {
  EXPECT_FALSE(encoder_.StartTask());
  EXPECT_FALSE(encoder_.LastError().isEmpty());
  ASSERT_EQ(encoder_test::AddTask(encoder_, source_, out("twice.avi"), kAviText), 0);
  ASSERT_TRUE(encoder_.StartTask());
  EXPECT_FALSE(encoder_.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record_));
  // One task report and one closing report: the refused second start neither added a run nor
  // disturbed the first.
  EXPECT_EQ(record_.terminations.size(), 2u);
}

}  // namespace
