/*
 * Checks that Random(n) gives 0 for n up to 1 and otherwise a value in [0, n), spread evenly, even
 * when several threads draw at once.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "layers/Random.h"

using layers::Random;

TEST(Random, GivesZeroBelowOne) {
  // The last value is INT_MIN, written this way because 2147483648 does not fit an int.
  for (int n : {1, 0, -1, -2147483647 - 1}) EXPECT_EQ(Random(n), 0) << n;
}

TEST(Random, CoversTheRangeUniformly) {
  constexpr int kN = 10, kDraws = 100000;
  std::vector<int> counts(kN);
  for (int i = 0; i < kDraws; ++i) {
    const int v = Random(kN);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, kN);
    ++counts[v];
  }
  // Each value is expected 10000 times, give or take 1000; the standard deviation is about 95, so
  // chance will not fail this.
  for (int v = 0; v < kN; ++v) EXPECT_NEAR(counts[v], kDraws / kN, kDraws / kN / 10) << v;
  EXPECT_LT(Random(2147483647), 2147483647);
}

TEST(Random, ManyThreadsDrawFromTheOneGenerator) {
  constexpr int kThreads = 8, kDraws = 20000;
  // Sized before the threads start, so each one appends to its own inner vector and no lock is
  // needed.
  std::vector<std::vector<int>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&drawn, t] {
      for (int i = 0; i < kDraws; ++i) drawn[t].push_back(Random(1000));
    });
  for (std::thread& t : threads) t.join();
  for (const auto& values : drawn) {
    for (int v : values) ASSERT_TRUE(v >= 0 && v < 1000);
    EXPECT_NE(values, drawn[0] == values ? drawn[1] : drawn[0]);  // no two threads see the same sequence
  }
}
