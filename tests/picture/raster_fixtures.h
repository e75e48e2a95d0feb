// Small rasters for the picture tests: owned by the fixture object, filled by formula or
// pseudo-random bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "picture/raster.h"

// A test run twice: with the AVX2 paths (where the processor has them) and with the portable
// ones.
class VectorOrPortable : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { allowAvx2(GetParam()); }
  void TearDown() override { allowAvx2(true); }
};

struct TestRaster {
  std::vector<BYTE> bytes;
  Raster r;
  TestRaster(int32_t w, int32_t h, int32_t bits, BYTE fill = 0) {
    r.width = w;
    r.height = h;
    r.bitsPerPixel = bits;
    r.bytesPerLine = bytesPerLineFor(w, bits);
    bytes.assign(static_cast<size_t>(r.bytesPerLine) * static_cast<size_t>(h > 0 ? h : 0) + 1, fill);
    r.data = bytes.data();
  }
  TestRaster(const TestRaster& o) : bytes(o.bytes), r(o.r) { r.data = bytes.data(); }
  TestRaster& operator=(const TestRaster&) = delete;
  BYTE* px(int32_t x, int32_t y) { return rowAt(r, y) + x * (r.bitsPerPixel / 8); }
  // Fills every byte (padding included) from a small linear congruential sequence.
  void randomize(uint32_t seed) {
    for (auto& b : bytes) {
      seed = seed * 1664525u + 1013904223u;
      b = static_cast<BYTE>(seed >> 24);
    }
  }
  // Equality of the pixel bytes only; padding is ignored.
  bool samePixels(const TestRaster& o) const {
    const int32_t used = (r.width * r.bitsPerPixel + 7) / 8;
    for (int32_t y = 0; y < r.height; ++y)
      for (int32_t i = 0; i < used; ++i)
        if (bytes[y * r.bytesPerLine + i] != o.bytes[y * o.r.bytesPerLine + i]) return false;
    return true;
  }
};
