/*
 * Runs gfx::ParallelFor over many counts and grains and checks how the work is split, shared and
 * waited for. The loop callback gets half-open ranges [begin, end) and may run on several threads
 * at once, so the tests gather results in atomics or under a mutex and read them once the call has
 * returned. The thread tests compare thread ids to tell whether a loop stayed on its caller or
 * reached a worker, and are skipped when ParallelThreads() is below 2.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/gfx/ParallelFor.h"

using gfx::ParallelFor;

namespace {

// How often each index of [0, count) was visited.
std::vector<int> Visits(int count, int grain) {
  std::vector<std::atomic<int>> seen(count);
  ParallelFor(count, grain, [&](int32_t begin, int32_t end) {
    // An empty or reversed range fails here, so a count of 0 must not produce a callback with
    // nothing to do.
    EXPECT_LT(begin, end);
    for (int i = begin; i < end; ++i) seen[i].fetch_add(1);
  });
  std::vector<int> out;
  for (auto& s : seen) out.push_back(s.load());
  return out;
}

}  // namespace

TEST(ParallelFor, VisitsEveryIndexExactlyOnce) {
  struct Case {
    int count, grain;
  } cases[] = {{0, 1}, {1, 1}, {2, 1}, {7, 100}, {1080, 11}, {1080, 1}, {100000, 0}, {13, -5}};
  for (const Case& c : cases) EXPECT_EQ(Visits(c.count, c.grain), std::vector<int>(c.count, 1)) << c.count << "/" << c.grain;
}

TEST(ParallelFor, CallersOnSeveralThreadsShareThePool) {
  std::vector<std::thread> callers;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 6; ++t)
    callers.emplace_back([&wrong] {
      // Six callers with 50 rounds each make 300 loops competing for the workers; an index lost or
      // run twice shows up as an entry other than 1.
      for (int round = 0; round < 50; ++round)
        if (Visits(500, 3) != std::vector<int>(500, 1)) ++wrong;
    });
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(ParallelFor, NestedCallsFinish) {
  std::atomic<int> total{0};
  ParallelFor(64, 1, [&](int32_t begin, int32_t end) {
    // The inner ranges add up to 64 for each outer index, so the total is 64 * 64 = 4096 only if
    // no inner call is dropped or waits forever.
    for (int i = begin; i < end; ++i)
      ParallelFor(64, 1, [&](int32_t b, int32_t e) { total += e - b; });
  });
  EXPECT_EQ(total.load(), 64 * 64);
}

TEST(ParallelFor, ASerialScopeKeepsLoopsOnItsThreadUntilItEnds) {
  const auto threadsOf = [] {
    std::mutex lock;
    std::set<std::thread::id> ids;
    gfx::ParallelFor(64, 1, [&](int32_t, int32_t) {
      // Sleeping before taking the lock lets the ranges overlap. Run by one thread, 64 ranges of
      // one index would take at least 12.8 ms, time enough for workers to join.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      std::lock_guard<std::mutex> hold(lock);
      ids.insert(std::this_thread::get_id());
    });
    return ids;
  };
  if (gfx::ParallelThreads() < 2) GTEST_SKIP() << "one core";
  const std::set<std::thread::id> here{std::this_thread::get_id()};
  {
    gfx::SerialScope outer;
    {
      gfx::SerialScope inner;
      EXPECT_EQ(threadsOf(), here);
    }
    EXPECT_EQ(threadsOf(), here) << "the outer scope still holds";
    // Another thread is not held by this thread's scope.
    std::set<std::thread::id> elsewhere;
    // The join comes before the set is read, so the two threads never touch it together.
    std::thread([&] { elsewhere = threadsOf(); }).join();
    EXPECT_GT(elsewhere.size(), 1u);
  }
  EXPECT_GT(threadsOf().size(), 1u);
}

// Idle workers sleep at once; each loop posted after a pause has to wake
// them, every time, or the caller is left to do it all (or waits forever).
TEST(ParallelFor, WorkersAsleepAreWokenForEachNewLoop) {
  if (gfx::ParallelThreads() < 2) GTEST_SKIP() << "one core";
  const std::thread::id caller = std::this_thread::get_id();
  int helped = 0;
  for (int round = 0; round < 20; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::atomic<bool> elsewhere{false};
    std::vector<std::atomic<int>> seen(32);
    ParallelFor(32, 1, [&](int32_t begin, int32_t end) {
      // Alone, the caller would need at least 9.6 ms for the 32 ranges, which leaves a woken
      // worker time to take one.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      if (std::this_thread::get_id() != caller) elsewhere = true;
      for (int i = begin; i < end; ++i) seen[i].fetch_add(1);
    });
    for (auto& s : seen) ASSERT_EQ(s.load(), 1) << "round " << round;
    helped += elsewhere ? 1 : 0;
  }
  EXPECT_GT(helped, 10) << "rounds in which a worker took part, of 20";
}
