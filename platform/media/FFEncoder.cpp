/*
 * Keeps a task list behind one mutex and runs it on a worker thread, which copies one task at a
 * time, wires it to a pipeline and queues what happens as numbered events. The owner thread drains
 * that queue and calls the handlers with no lock held. After a file's termination the worker waits
 * until that event's number is handled or a stop is asked. Pause and stop reach the running
 * pipeline through control_, while flags cover the gaps between files. A second mutex guards only
 * the run's own copies of the hook functions.
 */
#include "platform/media/FFEncoder.h"

#include <QFile>
#include <QMetaObject>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <iterator>

#include "platform/media/AVLib.h"
#include "platform/media/LogCapture.h"
#include "platform/media/OptionText.h"
#include "platform/media/PipelineControl.h"
#include "platform/media/PipelineInput.h"
#include "platform/media/PipelineRun.h"

namespace media {
namespace {

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Threads the worker creates (pipeline stages, codec threads) inherit it.
void setThreadNice(int niceValue) {
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), niceValue);
}

}  // namespace

TFFEncoder::TFFEncoder(QObject* parent) : QObject(parent) {}

TFFEncoder::~TFFEncoder() {
  stopRequested_ = true;
  {
    std::lock_guard lock(mutex_);
    // The flag was set before this lock is taken, so a worker about to publish its control either
    // sees the flag or has already set control_ here. The notify wakes a worker that waits for a
    // handler, which could not run while this thread sits in the join.
    if (control_) control_->RequestStop();
    handledChanged_.notify_all();
  }
  joinWorker();
}

bool TFFEncoder::AVLibLoaded() const { return media::AVLibLoaded(); }
bool TFFEncoder::LoadAVLib(const QString& folder) { return media::LoadAVLib(folder); }

// Takes mutex_, which is not recursive, so code already holding it must write lastError_ directly,
// as SetOutput does.
void TFFEncoder::setError(const QString& text) {
  std::lock_guard lock(mutex_);
  lastError_ = text;
}

QString TFFEncoder::LastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

int TFFEncoder::AddTask(const TInputOptions& input) {
  if (!AVLibLoaded()) {
    setError(QStringLiteral("The FFmpeg libraries are not loaded"));
    return -1;
  }
  Task task;
  task.input = input;
  task.inputPath = localPath(input.FileName);
  std::string error;
  if (!ParseInputOptions(input.Options.toStdString(), task.inputSettings, error)) {
    setError(QString::fromStdString(error));
    return -1;
  }
  PipelineInput probe;
  LogCapture log;
  LogCapture::Scope logged(log);
  // Opened without mutex_ held, so reading a slow source blocks neither the worker nor the other
  // calls. Only the source description outlives the probe.
  if (!probe.Open(task.inputPath, task.inputSettings.ForcedFormat, error)) {
    setError(QString::fromStdString(WithReason(error, log)));
    return -1;
  }
  task.source = probe.Source();
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  return static_cast<int>(tasks_.size()) - 1;
}

int TFFEncoder::SetOutput(int index, const TOutputOptions& output) {
  SourceInfo source;
  {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(tasks_.size())) {
      lastError_ = QStringLiteral("No task %1").arg(index);
      return -1;
    }
    source = tasks_[index].source;
  }
  if (output.VideoInputHook && output.VideoHookBitsPixel != 24 && output.VideoHookBitsPixel != 32) {
    setError(QStringLiteral("The frame hook takes 24 or 32 bits per pixel, not %1").arg(output.VideoHookBitsPixel));
    return -1;
  }
  EncodeSettings settings;
  std::string error;
  if (!ParseOutputOptions(output.Options.toStdString(), localPath(output.FileName), source, settings, error)) {
    setError(QString::fromStdString(error));
    return -1;
  }
  std::lock_guard lock(mutex_);
  // The lock was released while the options were parsed, and ClearTasks may have emptied the list
  // since, so the index is checked again. Nothing in the task changes until every check has
  // passed.
  if (index >= static_cast<int>(tasks_.size())) {
    lastError_ = QStringLiteral("No task %1").arg(index);
    return -1;
  }
  Task& task = tasks_[index];
  task.output = output;
  task.settings = std::move(settings);
  task.hasOutput = true;
  return index;
}

TOutputOptions TFFEncoder::GetOutputOptions(int index) const {
  std::lock_guard lock(mutex_);
  // A bad index gives default options and leaves LastError alone.
  if (index < 0 || index >= static_cast<int>(tasks_.size())) return {};
  return tasks_[index].output;
}

int TFFEncoder::TaskCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(tasks_.size());
}

void TFFEncoder::ClearTasks() {
  std::lock_guard lock(mutex_);
  tasks_.clear();
}

void TFFEncoder::SetThreadPriority(int priority) { threadPriority_ = priority; }

void TFFEncoder::SetProgressInterval(int milliseconds) { progressInterval_ = milliseconds; }

bool TFFEncoder::StartTask() {
  if (working_) {
    setError(QStringLiteral("The encoder is already working"));
    return false;
  }
  if (TaskCount() == 0) {
    setError(QStringLiteral("There is no task to convert"));
    return false;
  }
  // The previous worker clears working_ before its thread has ended, and assigning to a
  // std::thread that is still joinable terminates the program.
  joinWorker();
  {
    std::lock_guard lock(mutex_);
    paused_ = false;  // a pause ends with its run
  }
  {
    std::lock_guard lock(hookMutex_);
    // The run calls these copies, so assigning the public members later affects only the next run.
    runHook_ = OnVideoInputHook ? std::make_shared<const HookHandler>(OnVideoInputHook) : nullptr;
    runHookWanted_ = OnVideoInputHookWanted ? std::make_shared<const HookWanted>(OnVideoInputHookWanted) : nullptr;
    runHookRegion_ = OnVideoInputHookRegion ? std::make_shared<const HookRegion>(OnVideoInputHookRegion) : nullptr;
    runHookStill_ = OnVideoInputHookStill ? std::make_shared<const HookStill>(OnVideoInputHookStill) : nullptr;
  }
  runProgressInterval_ = std::max(1, progressInterval_);
  // Counts runs whose final event is undelivered, so it can reach 2: a run ends, its final event
  // is still queued, and a new run starts.
  ++openRuns_;
  // Must be cleared before the thread starts, or a stop left from the last run would end the loop
  // at once.
  stopRequested_ = false;
  working_ = true;
  workerDone_ = false;
  // Out-of-range values go to the nearest end: 9 becomes 5 (nice -10), -3 becomes 0 (nice 19).
  const int priority = std::clamp(threadPriority_, 0, static_cast<int>(std::size(kThreadPriorityNice)) - 1);
  worker_ = std::thread(&TFFEncoder::runWorker, this, kThreadPriorityNice[priority]);
  return true;
}

void TFFEncoder::PauseTasks() {
  std::lock_guard lock(mutex_);
  // Remembered as well as passed on, so a pause that falls between two files still holds the next
  // one.
  paused_ = true;
  if (control_) control_->SetPaused(true);
}

void TFFEncoder::ResumeTasks() {
  std::lock_guard lock(mutex_);
  paused_ = false;
  if (control_) control_->SetPaused(false);
}

bool TFFEncoder::Paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

void TFFEncoder::StopTasks(bool wait) {
  {
    std::lock_guard lock(mutex_);
    if (working_) stopRequested_ = true;
    if (control_) control_->RequestStop();
    handledChanged_.notify_all();
  }
  if (!wait) return;
  // Once a stop is asked the worker waits for no handler, so it ends on its own.
  joinWorker();
  // The joined worker has queued its final event by now. Wake-ups still in the event loop later
  // find the queue empty and return.
  DeliverEvents();
}

void TFFEncoder::StopTasksThen(std::function<void()> then) {
  StopTasks(false);
  if (!then) return;
  // Tests openRuns_, not working_, because working_ turns false before the final event has reached
  // its handler.
  if (openRuns_ > 0)
    whenOver_.push_back(std::move(then));
  else
    then();
}

void TFFEncoder::DetachEvents() {
  OnVideoInputHook = nullptr;
  OnVideoInputHookWanted = nullptr;
  OnVideoInputHookRegion = nullptr;
  OnVideoInputHookStill = nullptr;
  OnProgress = nullptr;
  OnTerminate = nullptr;
  whenOver_.clear();
  // Waits for a hook call in progress, as the hook runs with this mutex held. For the same reason
  // this must not be called from inside the hook.
  std::lock_guard lock(hookMutex_);
  runHook_.reset();
  runHookWanted_.reset();
  runHookRegion_.reset();
  runHookStill_.reset();
}

void TFFEncoder::joinWorker() {
  // The thread check keeps the worker from joining itself. After a join the thread is no longer
  // joinable, so repeated calls do nothing.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

std::uint64_t TFFEncoder::post(Event event) {
  std::uint64_t sequence = 0;
  {
    std::lock_guard lock(mutex_);
    // Numbered under the same lock as the push, so queue order and number order agree. Numbers
    // start at 1, above the initial handled_ of 0.
    sequence = event.sequence = ++posted_;
    events_.push_back(std::move(event));
  }
  QMetaObject::invokeMethod(this, &TFFEncoder::DeliverEvents, Qt::QueuedConnection);
  return sequence;
}

void TFFEncoder::postTermination(const TTerminateInfo& info, bool waitForHandler) {
  Event event;
  event.terminate = true;
  event.termination = info;
  const std::uint64_t mine = post(std::move(event));
  if (!waitForHandler) return;
  // The run holds until the handler has returned (a failure box stays up
  // before the next file starts), unless a stop asks to finish.
  std::unique_lock lock(mutex_);
  // If this event is number 7, the wait ends once handled_ reaches 7, which implies the events
  // before it were taken too.
  handledChanged_.wait(lock, [&] { return handled_ >= mine || stopRequested_; });
}

void TFFEncoder::DeliverEvents() {
  for (;;) {
    Event event;
    {
      std::lock_guard lock(mutex_);
      if (events_.empty()) return;
      event = std::move(events_.front());
      events_.pop_front();
    }
    if (event.terminate) {
      if (OnTerminate) OnTerminate(event.termination);
    } else if (OnProgress) {
      OnProgress(event.progress);
    }
    {
      std::lock_guard lock(mutex_);
      // A handler may deliver later events itself, for example through StopTasks(true). If the
      // handler of 4 delivers 5, handled_ must stay at 5 when 4 returns.
      if (event.sequence > handled_) handled_ = event.sequence;
      handledChanged_.notify_all();
    }
    // An event counts as handled even with no handler bound, so the worker never hangs on an
    // unbound OnTerminate and the run is still closed.
    if (event.terminate && event.termination.TaskIndex == -1) runOver();
  }
}

void TFFEncoder::runOver() {
  if (openRuns_ > 0) --openRuns_;
  if (openRuns_ > 0) return;
  // Taken first: a continuation may start the next run or ask again.
  std::vector<std::function<void()>> waiting;
  waiting.swap(whenOver_);
  for (const std::function<void()>& then : waiting) then();
}

void TFFEncoder::runWorker(int niceValue) {
  setThreadNice(niceValue);
  bool anyFailed = false;
  for (int index = 0; !stopRequested_; ++index)
    if (!runOne(index, anyFailed)) break;
  const bool stopped = stopRequested_;
  // Cleared before the final event is posted, so its handler sees Working() false and may call
  // StartTask.
  working_ = false;
  TTerminateInfo last;
  last.TaskIndex = -1;
  last.Finished = !stopped && !anyFailed;
  // Must not wait: a handler that starts the next run joins this thread, and each would then wait
  // for the other.
  postTermination(last, false);
  workerDone_ = true;
}

bool TFFEncoder::runOne(int index, bool& anyFailed) {
  Task task;
  {
    std::lock_guard lock(mutex_);
    if (index >= static_cast<int>(tasks_.size())) return false;
    // A copy, so ClearTasks or SetOutput during the conversion cannot disturb it.
    task = tasks_[index];
  }
  TTerminateInfo done;
  done.TaskIndex = index;
  if (!task.hasOutput) {
    // Reported like a failed conversion: the run goes on to the next task, but its final event
    // will not say Finished.
    done.Exception = true;
    done.ExceptionMsg = QStringLiteral("No output is set for %1").arg(task.input.FileName);
  } else {
    PipelineTask pipeline;
    pipeline.inputFile = task.inputPath;
    pipeline.input = task.inputSettings;
    pipeline.output = task.settings;
    pipeline.videoHook = task.output.VideoInputHook;
    pipeline.hookBitsPerPixel = task.output.VideoHookBitsPixel;
    pipeline.hook = [this, index](QImage& bitmap, std::int64_t time) {
      std::lock_guard lock(hookMutex_);
      if (runHook_) (*runHook_)(THookInfo{index, &bitmap, time});
    };
    // The region function decides when set; otherwise the wanted function picks between nothing
    // and the full frame. With neither, a 640 x 360 picture gives one 640 x 360 rectangle.
    pipeline.hookRegion = [this, index](std::int64_t time, QSize size) -> std::vector<QRect> {
      std::lock_guard lock(hookMutex_);
      if (!runHook_) return {};
      if (runHookRegion_) return (*runHookRegion_)(index, time, size.width(), size.height());
      if (runHookWanted_ && !(*runHookWanted_)(index, time)) return {};
      return {QRect(QPoint(0, 0), size)};
    };
    pipeline.hookStill = [this, index](std::int64_t from, std::int64_t to) {
      std::lock_guard lock(hookMutex_);
      return runHook_ && runHookRegion_ && runHookStill_ && (*runHookStill_)(index, from, to);
    };
    // Shared, so copies of the progress function throttle against one time. A fresh one per file
    // lets the first report of each file through at once.
    auto last = std::make_shared<std::chrono::steady_clock::time_point>();
    const auto interval = std::chrono::milliseconds(runProgressInterval_);
    pipeline.progress = [this, index, last, interval](std::int64_t position, std::int64_t total) {
      const auto now = std::chrono::steady_clock::now();
      // With an interval of 500 ms, reports at 0, 300 and 500 ms after the first send the first
      // and the last.
      if (*last != std::chrono::steady_clock::time_point() && now - *last < interval) return;
      *last = now;
      Event event;
      event.progress = TProgressInfo{index, position, total};
      post(std::move(event));
    };
    PipelineControl control;
    {
      std::lock_guard lock(mutex_);
      // Publishing the control and copying the flags under one lock means a pause or stop is
      // either already in the flags or arrives through control_.
      control_ = &control;
      control.SetPaused(paused_);
      if (stopRequested_) control.RequestStop();
    }
    const PipelineResult result = RunPipeline(pipeline, control);
    {
      std::lock_guard lock(mutex_);
      // The control lives on this stack frame, so the pointer is withdrawn under the lock before
      // it goes out of scope.
      control_ = nullptr;
    }
    done.Finished = result.finished;
    done.Exception = result.error;
    done.ExceptionMsg = QString::fromStdString(result.message);
  }
  if (done.Exception) anyFailed = true;
  postTermination(done, true);
  return true;
}

}  // namespace media
