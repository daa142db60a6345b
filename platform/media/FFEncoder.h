#pragma once
// The batch encoder: a list of tasks (a source file with its input options
// and an output with its FFmpeg option text) converted one after another on
// a worker thread. The video input hook runs on a pipeline thread; progress
// and termination events arrive on the thread that owns the encoder, first
// in first out, the last termination carrying task index -1.

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/EncodeSettings.h"

namespace media {

class PipelineControl;

struct TInputOptions {
  QString FileName;
  QString Options;  // " -f avi" or empty
};

struct TOutputOptions {
  QString FileName;
  QString Options;              // FFmpeg option text
  bool VideoInputHook = false;  // every decoded picture goes to OnVideoInputHook
  int VideoHookBitsPixel = 24;  // 24 or 32
};

struct THookInfo {
  int TaskIndex = 0;
  QImage* Bitmap = nullptr;     // the frame itself: paint on it in place
  std::int64_t FrameTime = 0;   // microseconds since the video stream's start
};

struct TProgressInfo {
  int TaskIndex = 0;
  std::int64_t CurrentDuration = 0;  // microseconds reached
  std::int64_t TotalDuration = 0;    // microseconds of the source; 0 unknown
};

struct TTerminateInfo {
  int TaskIndex = -1;  // -1: the run is over
  bool Finished = false;
  bool Exception = false;
  QString ExceptionMsg;
};

// Windows' six priority classes as nice values, Idle first.
inline constexpr int kThreadPriorityNice[] = {19, 10, 5, 0, -5, -10};

class TFFEncoder : public QObject {
 public:
  explicit TFFEncoder(QObject* parent = nullptr);
  ~TFFEncoder() override;  // stops and waits; pending events are dropped
  TFFEncoder(const TFFEncoder&) = delete;
  TFFEncoder& operator=(const TFFEncoder&) = delete;

  bool AVLibLoaded() const;
  bool LoadAVLib(const QString& folder);

  // Opens the source to check it; the new task's index, or -1 (LastError).
  int AddTask(const TInputOptions& input);
  // Reads the option text against the task's source; the index, or -1.
  int SetOutput(int index, const TOutputOptions& output);
  TOutputOptions GetOutputOptions(int index) const;
  int TaskCount() const;
  // Removes every task (the one being converted runs to its end).
  void ClearTasks();

  // Converts the tasks one after another on one worker; false (LastError)
  // when working already or when there is nothing to convert.
  bool StartTask();
  void PauseTasks();
  void ResumeTasks();
  // The file being converted is completed and kept; no further task starts.
  // With `wait`, returns when the run is over and its last events have been
  // delivered to the handlers, from inside this call; no other event of the
  // thread is processed meanwhile, so the window is not re-entered.
  void StopTasks(bool wait);
  // Stops like StopTasks(false) and calls `then` on this thread once the run
  // is over: just after the handler of its last termination has returned, or
  // at once when no run is under way. DetachEvents drops it.
  void StopTasksThen(std::function<void()> then);

  bool Working() const { return working_.load(); }
  bool Paused() const;
  QString LastError() const;

  // Both are read by the next StartTask; a run under way keeps its own.
  void SetThreadPriority(int priority);       // 0 Idle .. 5 Highest (kThreadPriorityNice); default 3
  void SetProgressInterval(int milliseconds); // between progress events; default 500

  // Runs on a pipeline thread; the one set at StartTask serves that run
  // until DetachEvents.
  std::function<void(const THookInfo&)> OnVideoInputHook;
  // Optional, on the same thread just before: false when the hook would
  // leave this frame as it is, so the frame skips the bitmap round trip.
  std::function<bool(int TaskIndex, std::int64_t FrameTime)> OnVideoInputHookWanted;
  // Optional, in place of OnVideoInputHookWanted: the parts of the Width x
  // Height frame the hook may change (none: the frame skips the hook). Only
  // those parts of the bitmap are converted for the hook; its other pixels
  // may be stale, and paint outside the parts is not kept.
  std::function<std::vector<QRect>(int TaskIndex, std::int64_t FrameTime, int Width, int Height)>
      OnVideoInputHookRegion;
  // Optional, with a region: true when the hook draws at time To exactly
  // what it drew at time From onto the same pixels (nothing in it moves).
  // A frame whose region holds the same samples as the frame before it is
  // then handed on with that frame's drawn region, and the hook is not called.
  std::function<bool(int TaskIndex, std::int64_t From, std::int64_t To)> OnVideoInputHookStill;
  std::function<void(const TProgressInfo&)> OnProgress;
  std::function<void(const TTerminateInfo&)> OnTerminate;

  // Unbinds every event, the hook of a run under way included: no handler
  // is called after this returns.
  void DetachEvents();

  // Delivers the events queued so far (the event loop does this by itself).
  void DeliverEvents();

 private:
  struct Task {
    TInputOptions input;
    InputSettings inputSettings;
    std::string inputPath;
    SourceInfo source;
    bool hasOutput = false;
    TOutputOptions output;
    EncodeSettings settings;
  };
  struct Event {
    bool terminate = false;
    TProgressInfo progress;
    TTerminateInfo termination;
    std::uint64_t sequence = 0;
  };

  void runWorker(int niceValue);
  bool runOne(int index, bool& anyFailed);
  std::uint64_t post(Event event);
  void postTermination(const TTerminateInfo& info, bool waitForHandler);
  void setError(const QString& text);
  void joinWorker();
  void runOver();

  mutable std::mutex mutex_;  // tasks_, lastError_, control_, paused_, events_
  std::vector<Task> tasks_;
  QString lastError_;
  PipelineControl* control_ = nullptr;
  bool paused_ = false;
  std::deque<Event> events_;
  std::uint64_t posted_ = 0;
  std::uint64_t handled_ = 0;
  std::condition_variable handledChanged_;
  // This thread only: runs started whose last termination is undelivered,
  // and what waits for that delivery.
  int openRuns_ = 0;
  std::vector<std::function<void()>> whenOver_;

  using HookHandler = std::function<void(const THookInfo&)>;
  std::mutex hookMutex_;  // held while the hook runs, so detaching waits for it
  std::shared_ptr<const HookHandler> runHook_;
  using HookWanted = std::function<bool(int, std::int64_t)>;
  std::shared_ptr<const HookWanted> runHookWanted_;
  using HookRegion = std::function<std::vector<QRect>(int, std::int64_t, int, int)>;
  std::shared_ptr<const HookRegion> runHookRegion_;
  using HookStill = std::function<bool(int, std::int64_t, std::int64_t)>;
  std::shared_ptr<const HookStill> runHookStill_;
  int threadPriority_ = 3;
  int progressInterval_ = 500;
  int runProgressInterval_ = 500;

  std::atomic<bool> working_{false};
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> workerDone_{true};
  std::thread worker_;
};

}  // namespace media
