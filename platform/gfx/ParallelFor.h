#pragma once
// Splits independent row loops over the cores.

#include <cstdint>
#include <functional>

namespace gfx {

// Runs body(begin, end) over consecutive ranges covering [0, count), each of
// at least `grain` items where possible, on a shared worker pool and on the
// calling thread; returns when every range is done. The calling thread takes
// ranges itself, so a busy pool only costs speed.
void ParallelFor(int32_t count, int32_t grain, const std::function<void(int32_t, int32_t)>& body);

// While one lives, the ParallelFor calls made on its thread run on that
// thread alone: for a burst of work too small to be worth waking the pool,
// beside codecs that already keep every core busy. Scopes nest.
class SerialScope {
 public:
  SerialScope();
  ~SerialScope();
  SerialScope(const SerialScope&) = delete;
  SerialScope& operator=(const SerialScope&) = delete;

 private:
  bool outer_;
};

// The threads ParallelFor runs a loop on: the pool's workers and the caller;
// one a core unless chosen below.
int32_t ParallelThreads();
// Chooses that number (at least 1) when called before the pool's first use,
// as a benchmark does to compare at a given thread count; afterwards it
// changes nothing. Returns the number in use.
int32_t ChooseParallelThreads(int32_t threads);

}  // namespace gfx
