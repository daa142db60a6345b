#pragma once
// What the stages of one conversion share: the pause gate, the stop and
// failure flags and the first failure's message.

#include <condition_variable>
#include <mutex>
#include <string>

namespace media {

class PipelineControl {
 public:
  // Blocks while paused; returns at once when stopped or failed.
  void WaitWhilePaused() {
    std::unique_lock lock(mutex_);
    resumed_.wait(lock, [&] { return !paused_ || stopRequested_ || failed_; });
  }

  void SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
    resumed_.notify_all();
  }

  void RequestStop() {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    resumed_.notify_all();
  }
  bool StopRequested() const {
    std::lock_guard lock(mutex_);
    return stopRequested_;
  }

  // Keeps the first message: later failures are usually its consequences.
  void Fail(const std::string& message) {
    std::lock_guard lock(mutex_);
    if (!failed_) error_ = message;
    failed_ = true;
    resumed_.notify_all();
  }
  bool Failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
  }
  std::string Error() const {
    std::lock_guard lock(mutex_);
    return error_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable resumed_;
  bool paused_ = false;
  bool stopRequested_ = false;
  bool failed_ = false;
  std::string error_;
};

}  // namespace media
