// Kernel tests run on each processor path: AVX-512 (where the processor has it), AVX2 and the
// portable code. A path the processor lacks falls back to the next, so every run is valid.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ops/kernels/simd_paths.h"
#include "picture/raster.h"

class KernelPaths : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    allowAvx512(GetParam() == 0);
    allowAvx2(GetParam() <= 1);
  }
  void TearDown() override {
    allowAvx512(true);
    allowAvx2(true);
  }
};

inline std::string kernelPathName(const ::testing::TestParamInfo<int>& info) {
  return info.param == 0 ? "Avx512" : info.param == 1 ? "Avx2" : "Portable";
}

// A small congruential sequence for the tables of random cases: next(n) is 0 .. n - 1.
struct TestSequence {
  uint32_t seed;
  int operator()(int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  }
};

#define VIREL_KERNEL_PATHS(suite) \
  INSTANTIATE_TEST_SUITE_P(Paths, suite, ::testing::Values(0, 1, 2), kernelPathName)
