#include "picture/stretch.h"

#include <gtest/gtest.h>

#include "raster_fixtures.h"

namespace {
std::vector<int> columnsTaken(int dw) {
  TestRaster s(4, 1, 8), d(dw, 1, 8);
  for (int i = 0; i < 4; ++i) s.bytes[i] = (BYTE)i;
  EXPECT_EQ(stretchCopy(&s.r, RECTL{0, 0, 4, 1}, &d.r, RECTL{0, 0, dw, 1}), 1);
  return std::vector<int>(d.bytes.begin(), d.bytes.begin() + dw);
}
}  // namespace

TEST(Stretch, NearestColumns) {
  EXPECT_EQ(columnsTaken(2), (std::vector<int>{0, 2}));
  EXPECT_EQ(columnsTaken(3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(columnsTaken(8), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
}

TEST(Stretch, DepthsAndTable) {
  TestRaster red(1, 1, 24), blue(1, 1, 24), g(1, 1, 8);
  red.bytes[2] = 255;
  blue.bytes[0] = 255;
  const RECTL one{0, 0, 1, 1};
  stretchCopy(&red.r, one, &g.r, one);
  EXPECT_EQ(g.bytes[0], 54);
  stretchCopy(&blue.r, one, &g.r, one);
  EXPECT_EQ(g.bytes[0], 18);
  ColorValue table[256];
  for (int v = 0; v < 256; ++v) table[v] = makeColor(255 - v, v, 7);
  TestRaster s8(1, 1, 8, 10), d24(1, 1, 24);
  stretchCopyLut(&s8.r, one, &d24.r, one, table);
  EXPECT_EQ(d24.bytes[0], 7);
  EXPECT_EQ(d24.bytes[1], 10);
  EXPECT_EQ(d24.bytes[2], 245);
  TestRaster s24(1, 1, 24), e24(1, 1, 24);
  s24.bytes[0] = 1; s24.bytes[1] = 2; s24.bytes[2] = 3;
  stretchCopyLut(&s24.r, one, &e24.r, one, table);  // channel by channel
  EXPECT_EQ(e24.bytes[0], 7);
  EXPECT_EQ(e24.bytes[1], 2);
  EXPECT_EQ(e24.bytes[2], 252);
  TestRaster bw(1, 1, 1);
  EXPECT_EQ(stretchCopy(&bw.r, one, &g.r, one), 0);
}

TEST(Stretch, IntegerEnlargeAndReduce) {
  TestRaster bw(2, 1, 1), d(6, 3, 8, 9);
  bw.bytes[0] = 0x80;
  ASSERT_EQ(enlargeInteger(&bw.r, RECTL{0, 0, 2, 1}, &d.r, RECTL{0, 0, 6, 3}, 3), 1);
  for (int y = 0; y < 3; ++y)
    EXPECT_EQ(std::vector<int>(d.px(0, y), d.px(0, y) + 6), (std::vector<int>{1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(enlargeInteger(&bw.r, RECTL{0, 0, 2, 1}, &d.r, RECTL{0, 0, 7, 3}, 3), 0);
  Raster none = bw.r;
  none.data = nullptr;
  EXPECT_EQ(enlargeInteger(&none, RECTL{0, 0, 2, 1}, &d.r, RECTL{0, 0, 6, 3}, 3), 0);
  TestRaster s(4, 4, 24), r(2, 2, 24);
  s.randomize(3);
  TestRaster copy(4, 4, 24);
  ASSERT_EQ(enlargeInteger(&s.r, RECTL{0, 0, 4, 4}, &copy.r, RECTL{0, 0, 4, 4}, 1), 1);
  EXPECT_TRUE(copy.samePixels(s));
  ASSERT_EQ(reduceInteger(&s.r, RECTL{0, 0, 4, 4}, &r.r, RECTL{0, 0, 2, 2}, 2), 1);
  EXPECT_EQ(0, std::memcmp(r.px(1, 1), s.px(2, 2), 3));
  EXPECT_EQ(reduceInteger(&s.r, RECTL{0, 0, 4, 4}, &r.r, RECTL{0, 0, 2, 2}, 1), 0);
}

TEST(Stretch, MaskOverlay) {
  TestRaster pic(2, 2, 24, 255), mask(2, 2, 8, 0), d(1, 1, 24);
  const ColorValue red = makeColor(255, 0, 0);
  ASSERT_EQ(reduceWithMaskOverlay(&pic.r, &mask.r, &red, RECTL{0, 0, 2, 2}, &d.r, RECTL{0, 0, 1, 1}, 2, 10), 1);
  EXPECT_EQ(d.bytes[0], 204);
  EXPECT_EQ(d.bytes[1], 204);
  EXPECT_EQ(d.bytes[2], 255);
  const ColorValue green = makeColor(0, 255, 0);
  TestRaster e(2, 2, 24);
  ASSERT_EQ(enlargeWithMaskOverlay(&pic.r, &mask.r, &green, RECTL{0, 0, 1, 1}, &e.r, RECTL{0, 0, 2, 2}, 2, 150), 1);
  EXPECT_EQ(e.bytes[0], 0);
  EXPECT_EQ(e.bytes[1], 255);
  EXPECT_EQ(e.bytes[2], 0);
  // Mask alone: white where it lets through, the mask colour where it protects.
  mask.bytes[0] = 255;
  TestRaster f(2, 1, 24);
  ASSERT_EQ(enlargeWithMaskOverlay(nullptr, &mask.r, &green, RECTL{0, 0, 2, 1}, &f.r, RECTL{0, 0, 2, 1}, 1, 50), 1);
  EXPECT_EQ(f.bytes[0], 255);
  EXPECT_EQ(f.bytes[3], 0);
  EXPECT_EQ(f.bytes[4], 255);
  // Neither: white. A rectangle outside a lone mask is refused.
  TestRaster w(1, 1, 24, 0);
  ASSERT_EQ(enlargeWithMaskOverlay(nullptr, nullptr, nullptr, RECTL{0, 0, 1, 1}, &w.r, RECTL{0, 0, 1, 1}, 1, 50), 1);
  EXPECT_EQ(w.bytes[1], 255);
  EXPECT_EQ(enlargeWithMaskOverlay(nullptr, &mask.r, nullptr, RECTL{1, 1, 3, 3}, &e.r, RECTL{0, 0, 2, 2}, 1, 50), 0);
  TestRaster bw(2, 2, 1);
  EXPECT_EQ(enlargeWithMaskOverlay(&bw.r, nullptr, nullptr, RECTL{0, 0, 1, 1}, &e.r, RECTL{0, 0, 1, 1}, 1, 50), 0);
}
