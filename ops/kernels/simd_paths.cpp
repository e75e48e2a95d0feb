/*
 * Reports whether the AVX-512 byte-permute paths may run. The processor query is made once and
 * cached, while the switch and the AVX2 check are read on every call.
 */
#include "ops/kernels/simd_paths.h"

#include "picture/raster.h"

namespace {
bool gAvx512Allowed = true;
}

bool cpuHasAvx512Vbmi() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool yes = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vl") &&
                          __builtin_cpu_supports("avx512vbmi");
  return yes && gAvx512Allowed && cpuHasAvx2();
#else
  return false;
#endif
}

void allowAvx512(bool allowed) { gAvx512Allowed = allowed; }
