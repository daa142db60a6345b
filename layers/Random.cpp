/*
 * Hands out random numbers from one engine, created and seeded on first use and locked for each
 * draw.
 */
#include "layers/Random.h"

#include <mutex>
#include <random>

namespace layers {
namespace {

struct LockedGenerator {
  std::mutex Lock;
  std::mt19937_64 Engine{std::random_device{}()};
};

LockedGenerator& Generator() {
  static LockedGenerator generator;
  return generator;
}

}  // namespace

int32_t Random(int32_t n) {
  if (n < 1) return 0;
  // Both ends are inclusive, hence n - 1: for n = 6 the results are 0 to 5.
  std::uniform_int_distribution<int32_t> range(0, n - 1);
  LockedGenerator& g = Generator();
  std::lock_guard<std::mutex> hold(g.Lock);
  return range(g.Engine);
}

uint64_t RandomBits() {
  LockedGenerator& g = Generator();
  std::lock_guard<std::mutex> hold(g.Lock);
  return g.Engine();
}

}  // namespace layers
