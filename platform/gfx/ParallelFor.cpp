#include "platform/gfx/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace gfx {
namespace {

// A waiting caller watches for a short while before it sleeps: the last
// ranges usually end within microseconds of its own, and a sleeping thread
// takes tens of microseconds to wake. Idle workers do not watch: beside
// codecs that keep every core busy, a worker spinning between frame
// routines takes that time from them, so workers sleep as soon as the queue
// is empty and are woken one per range posted.
constexpr auto kWatchTime = std::chrono::microseconds(10);

inline void Relax() { __builtin_ia32_pause(); }

template <typename Ready>
bool WatchFor(Ready&& ready) {
  const auto until = std::chrono::steady_clock::now() + kWatchTime;
  do {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
      Relax();
    }
  } while (std::chrono::steady_clock::now() < until);
  return ready();
}

// One ParallelFor call: ranges are claimed through an atomic counter by
// whichever thread gets there first.
struct Job {
  const std::function<void(int32_t, int32_t)>* Body = nullptr;
  int32_t Count = 0;
  int32_t Chunks = 0;
  std::atomic<int32_t> Next{0};
  std::atomic<int32_t> Done{0};
  std::mutex Lock;
  std::condition_variable Finished;

  void Work() {
    for (;;) {
      const int32_t k = Next.fetch_add(1, std::memory_order_relaxed);
      if (k >= Chunks) return;
      const int32_t begin = static_cast<int32_t>(static_cast<int64_t>(Count) * k / Chunks);
      const int32_t end = static_cast<int32_t>(static_cast<int64_t>(Count) * (k + 1) / Chunks);
      (*Body)(begin, end);
      if (Done.fetch_add(1, std::memory_order_acq_rel) + 1 == Chunks) {
        std::lock_guard<std::mutex> hold(Lock);
        Finished.notify_all();
      }
    }
  }

  void Wait() {
    if (WatchFor([this] { return Done.load(std::memory_order_acquire) == Chunks; })) return;
    std::unique_lock<std::mutex> hold(Lock);
    Finished.wait(hold, [this] { return Done.load(std::memory_order_acquire) == Chunks; });
  }
};

class WorkerPool {
 public:
  explicit WorkerPool(int32_t threads) {
    for (int32_t i = 1; i < threads; ++i) workers_.emplace_back([this] { Run(); });
  }
  ~WorkerPool() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }
  int32_t Size() const { return static_cast<int32_t>(workers_.size()); }

  void Post(const std::shared_ptr<Job>& job, int32_t helpers) {
    int32_t sleeping;
    {
      std::lock_guard<std::mutex> hold(lock_);
      for (int32_t i = 0; i < helpers; ++i) queue_.push_back(job);
      sleeping = sleeping_;
    }
    // Wake only as many as there is work for; the others keep sleeping.
    for (int32_t i = 0; i < std::min(helpers, sleeping); ++i) wake_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock<std::mutex> hold(lock_);
        if (queue_.empty() && !stopping_) {
          ++sleeping_;
          wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
          --sleeping_;
        }
        if (stopping_) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      job->Work();
    }
  }

  std::vector<std::thread> workers_;
  std::deque<std::shared_ptr<Job>> queue_;
  std::mutex lock_;
  std::condition_variable wake_;
  int32_t sleeping_ = 0;  // guarded by lock_
  bool stopping_ = false;
};

std::atomic<int32_t> chosenThreads{0};

// Set while a SerialScope lives on this thread.
thread_local bool serialHere = false;

WorkerPool& Pool() {
  static WorkerPool pool([] {
    const int32_t chosen = chosenThreads.load();
    return chosen > 0 ? chosen : static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  }());
  return pool;
}

}  // namespace

void ParallelFor(int32_t count, int32_t grain, const std::function<void(int32_t, int32_t)>& body) {
  if (count <= 0) return;
  if (serialHere) {
    body(0, count);
    return;
  }
  WorkerPool& pool = Pool();
  const int32_t threads = pool.Size() + 1;
  const int32_t byGrain = std::max<int32_t>(1, count / std::max<int32_t>(grain, 1));
  // Several ranges per thread, so that a thread the system holds back delays
  // little: the others take the ranges it has not started.
  const int32_t chunks = std::min({byGrain, count, threads * 8});
  if (chunks <= 1 || threads == 1) {
    body(0, count);
    return;
  }
  auto job = std::make_shared<Job>();
  job->Body = &body;
  job->Count = count;
  job->Chunks = chunks;
  pool.Post(job, std::min(chunks - 1, pool.Size()));
  job->Work();
  job->Wait();
}

SerialScope::SerialScope() : outer_(serialHere) { serialHere = true; }
SerialScope::~SerialScope() { serialHere = outer_; }

int32_t ParallelThreads() { return Pool().Size() + 1; }

int32_t ChooseParallelThreads(int32_t threads) {
  chosenThreads.store(std::max(1, threads));
  return ParallelThreads();
}

}  // namespace gfx
