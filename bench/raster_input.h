// Generated inputs of the raster benchmarks: a 6000 x 4000 picture with smooth gradients and
// fine detail, the same formula as the comparison script's input.
#pragma once

#include <cstdint>

#include "picture/raster.h"

// Channel c of pixel (x, y) of the generated picture.
inline BYTE generatedChannel(int32_t x, int32_t y, int c) {
  const uint32_t h = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u) ^
                     (static_cast<uint32_t>(c) * 83492791u);
  const int smooth = (c == 0 ? x / 24 : c == 1 ? y / 16 : (x + y) / 40) & 255;
  return static_cast<BYTE>((smooth * 3 + static_cast<int>((h >> 13) & 63)) / 4 + 16);
}

// A raster of the memory manager filled with the generated picture (grey: its green channel).
inline Raster generatedRaster(int32_t w, int32_t h, int32_t bits) {
  Raster r;
  if (!allocRaster(r, w, h, bits, true)) return r;
  for (int32_t y = 0; y < h; ++y) {
    BYTE* row = rowAt(r, y);
    if (bits == 24) {
      for (int32_t x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) row[3 * x + c] = generatedChannel(x, y, c);
    } else {
      for (int32_t x = 0; x < w; ++x) row[x] = generatedChannel(x, y, 1);
    }
  }
  return r;
}

constexpr int32_t kBenchWidth = 6000;
constexpr int32_t kBenchHeight = 4000;
