#pragma once
// Whether another thread could take a lock right now: a test checks that a
// lock is held (or let go) without taking it on its own thread.

#include <mutex>
#include <thread>

namespace test_support {

inline bool LockIsFree(std::mutex& lock) {
  bool free = false;
  std::thread probe([&] {
    if (lock.try_lock()) {
      free = true;
      lock.unlock();
    }
  });
  probe.join();
  return free;
}

}  // namespace test_support
