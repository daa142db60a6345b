#pragma once
// What the processor offers the hand-written vector paths. All false in a
// build without CPU dispatch, so that such a build runs the portable loops.

namespace gfx {

struct TCpuFeatures {
  bool Avx2 = false;
  bool Avx512F = false;
  bool Avx512Bw = false;
  bool Avx512Dq = false;
  bool Avx512Vl = false;
  bool Avx512Vbmi = false;
  bool Avx512Vnni = false;
};

// Read once, on first use.
const TCpuFeatures& Cpu();

}  // namespace gfx
