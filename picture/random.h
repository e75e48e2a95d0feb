// The program's pseudo-random generator: seed * 1103515245 + 12345 in 32 bits, each draw
// returning bits 16 to 30 (0 .. 32767). Its own, so that patterns do not depend on the C
// library. One shared generator, seeded like srand.
#pragma once

#include <cstdint>

constexpr int32_t kProgramRandMax = 32767;

struct ProgramRandom {
  uint32_t state = 1;
  void seed(uint32_t s) { state = s; }
  int32_t next() {
    state = state * 1103515245u + 12345u;
    return static_cast<int32_t>((state >> 16) & 0x7FFF);
  }
};

ProgramRandom& programRandom();
inline void programSrand(uint32_t seed) { programRandom().seed(seed); }
inline int32_t programRand() { return programRandom().next(); }
