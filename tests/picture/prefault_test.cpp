#include "picture/prefault.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

BYTE byteAt(int32_t y, size_t x) { return static_cast<BYTE>((y * 7 + x * 13) & 255); }

// The rows written while the pages are being faulted in, last row first as a decoder writes a
// bottom-up picture, and some of them before the thread has started, are all kept.
TEST(RasterPrefault, RowsWrittenMeanwhileAreKept) {
  Raster r;
  ASSERT_TRUE(allocRaster(r, 3000, 2500, 24, false));  // 22.5 MB
  const size_t line = static_cast<size_t>(r.bytesPerLine);
  std::memset(rowAt(r, r.height - 1), 0x5A, line);
  {
    RasterPrefault prefault(r);
    for (int32_t y = r.height - 2; y >= 0; --y) {
      BYTE* row = rowAt(r, y);
      for (size_t x = 0; x < line; ++x) row[x] = byteAt(y, x);
    }
  }
  const BYTE* top = rowAt(r, r.height - 1);
  EXPECT_EQ(top[0], 0x5A);
  EXPECT_EQ(top[line - 1], 0x5A);
  int wrong = 0;
  for (int32_t y = 0; y < r.height - 1; ++y) {
    const BYTE* row = rowAt(r, y);
    for (size_t x = 0; x < line; ++x) wrong += row[x] != byteAt(y, x);
  }
  EXPECT_EQ(wrong, 0);
  releaseRaster(r);
}

}  // namespace
