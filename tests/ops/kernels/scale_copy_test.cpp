/*
 * Checks scaling and offset copying of rasters. Random pictures are scaled and each result pixel
 * is compared with boxAveragePixel, the rule for a single pixel, on each processor path. The other
 * tests fix small cases by hand: truncation, refused depth pairs, palette indices and copies
 * shifted or cut by margins.
 */
#include <gtest/gtest.h>

#include "kernel_paths.h"
#include "ops/kernels/copy_raster.h"
#include "ops/kernels/scale.h"
#include "picture/raster_fixtures.h"

class ScalePaths : public KernelPaths {};
VIREL_KERNEL_PATHS(ScalePaths);

// Random sizes, and every third round an exact halving (the halving rows) of rows up to
// several vector blocks long.
TEST_P(ScalePaths, BoxPathMatchesPerPixelRuleOnRandomSizes) {
  uint32_t seed = 11;
  auto next = [&](int n) { seed = seed * 1103515245u + 12345u; return (int)((seed >> 16) % (uint32_t)n); };
  ColorValue pal[256];
  for (int i = 0; i < 256; ++i) pal[i] = makeColor(i, 255 - i, (i * 7) & 255);
  for (int round = 0; round < 120; ++round) {
    const int kind = next(4);
    // Four pairs are covered: grey to grey, true colour to true colour, one bit to grey, and 8-bit
    // indices through a palette to true colour.
    const int sbits = kind == 0 ? 8 : kind == 1 ? 24 : kind == 2 ? 1 : 8;
    const int dbits = kind == 0 ? 8 : kind == 1 ? 24 : kind == 2 ? 8 : 24;
    const ColorValue* p = kind == 3 ? pal : nullptr;
    const bool halve = round % 3 == 0 && kind < 2;
    // In a halving round the width halves exactly, but the height may be odd: 5 rows become 2 at a
    // ratio of 2.5.
    const int sw = halve ? 2 * (1 + next(100)) : 1 + next(40),
              sh = halve ? 2 * (1 + next(6)) + next(2) : 1 + next(30);
    TestRaster s(sw, sh, sbits),
        d(halve ? sw / 2 : 1 + next(40), halve ? sh / 2 : 1 + next(30), dbits);
    s.randomize(round);
    ASSERT_EQ(scaleRaster(s.r, d.r, p), 1);
    const double rx = double(s.r.width) / d.r.width, ry = double(s.r.height) / d.r.height;
    // On an enlarged axis the box is one pixel at trunc(j * r): the nearest pixel.
    for (int i = 0; i < d.r.height; ++i)
      for (int j = 0; j < d.r.width; ++j) {
        BYTE want[3];
        boxAveragePixel(i, j, rx, ry, s.r, p, want);
        const BYTE* got = rowAt(d.r, i) + j * (dbits / 8);
        if (dbits == 8) ASSERT_EQ(got[0], want[2]) << round << " " << i << "," << j;
        else for (int c = 0; c < 3; ++c) ASSERT_EQ(got[c], want[c]) << round << " " << i << "," << j;
      }
  }
}

TEST(Scale, Rules) {
  TestRaster s(2, 2, 8), d(1, 1, 8);
  s.bytes[0] = 1; s.bytes[1] = 2; s.bytes[4] = 2; s.bytes[5] = 2;
  ASSERT_EQ(scaleRaster(s.r, d.r, nullptr), 1);
  EXPECT_EQ(d.bytes[0], 1);  // row quotients 1 and 2, then 3 / 2
  TestRaster same(5, 3, 24), out(5, 3, 24);
  same.randomize(4);
  scaleRaster(same.r, out.r, nullptr);
  EXPECT_TRUE(out.samePixels(same));
  // Empty source, unsupported pairs, empty destination.
  Raster empty = s.r;
  empty.width = 0;
  EXPECT_EQ(scaleRaster(empty, d.r, nullptr), 0);
  TestRaster one(4, 4, 1), one2(2, 2, 1), d24(2, 2, 24);
  EXPECT_EQ(scaleRaster(one.r, one2.r, nullptr), 0);
  EXPECT_EQ(scaleRaster(s.r, d24.r, nullptr), 0);
  Raster none{nullptr, 0, 5, 0, 8};
  // Nothing to fill counts as success, while an empty source is an error.
  EXPECT_EQ(scaleRaster(s.r, none, nullptr), 1);
  // Palette indices are never averaged: 8 -> 8 with a palette takes the nearest pixel.
  ColorValue pal[256] = {};
  // Nearest gives index 10; averaging would give (10 + 200) / 2 = 105, an unrelated palette entry.
  TestRaster idx(2, 1, 8), di(1, 1, 8);
  idx.bytes[0] = 10;
  idx.bytes[1] = 200;
  ASSERT_EQ(scaleRaster(idx.r, di.r, pal), 1);
  EXPECT_EQ(di.bytes[0], 10);
  scaleRaster(idx.r, di.r, nullptr);
  EXPECT_EQ(di.bytes[0], 105);
}

TEST(CopyRaster, Margins) {
  TestRaster s(4, 8, 8), d(14, 8, 8, 99);
  for (int y = 0; y < 8; ++y) std::fill_n(s.px(0, y), 4, (BYTE)y);
  // Row 0 is the lowest, so cutting 5 from the top leaves source rows 0 to 2 in place.
  ASSERT_EQ(copyRasterAtOffset(s.r, d.r, -5, 10, 0, 0), 1);
  EXPECT_EQ(*d.px(10, 0), 0);
  EXPECT_EQ(*d.px(13, 2), 2);
  EXPECT_EQ(*d.px(10, 3), 99);  // top 5 rows cut
  EXPECT_EQ(*d.px(9, 0), 99);
  TestRaster e(4, 8, 8, 7);
  ASSERT_EQ(copyRasterAtOffset(s.r, e.r, 0, 0, 0, 0), 1);
  EXPECT_TRUE(e.samePixels(s));
  TestRaster f(4, 8, 8, 7);
  // Moving by the full width of 4 leaves nothing to copy; that is still a success.
  EXPECT_EQ(copyRasterAtOffset(s.r, f.r, 0, -4, 0, 0), 1);
  EXPECT_EQ(*f.px(0, 0), 7);
}
