/*
 * Queries the processor once through the compiler's built-ins and hands out the same constant
 * record from then on.
 */
#include "platform/gfx/CpuFeatures.h"

namespace gfx {

// A local static is initialised once even if several threads arrive together, so callers need no
// lock.
const TCpuFeatures& Cpu() {
  static const TCpuFeatures features = [] {
    TCpuFeatures f;
#ifndef VESTREL_NO_CPU_DISPATCH
    __builtin_cpu_init();  // callers may run before the constructors that do it
    f.Avx2 = __builtin_cpu_supports("avx2");
    f.Avx512F = __builtin_cpu_supports("avx512f");
    f.Avx512Bw = __builtin_cpu_supports("avx512bw");
    f.Avx512Dq = __builtin_cpu_supports("avx512dq");
    f.Avx512Vl = __builtin_cpu_supports("avx512vl");
    f.Avx512Vbmi = __builtin_cpu_supports("avx512vbmi");
    f.Avx512Vnni = __builtin_cpu_supports("avx512vnni");
#endif
    return f;
  }();
  return features;
}

}  // namespace gfx
