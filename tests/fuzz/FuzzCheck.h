#pragma once
// What must hold for every input: a fuzz entry that finds it broken aborts,
// so the fuzzer reports a crash and the corpus replay fails.

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz
