#pragma once
// The program-wide pseudo-random generator: one generator behind a lock, so
// any thread may draw from it.

#include <cstdint>

namespace layers {

// Uniform integer in 0..n - 1; 0 when n < 1.
int32_t Random(int32_t n);
// 64 uniform bits from the same generator, to seed a routine's own streams.
uint64_t RandomBits();

}  // namespace layers
