/*
 * Checks the dithering of true colour rows to the 216 colour cube, a seeded random generator and
 * the gamma tables, mostly against values worked out by hand. Dithered rows go to a block of the
 * caller or to the shared display buffer, which one test creates, grows and releases again. The
 * last test works out the index of every pixel of a block from kDitherTable.
 */
#include <gtest/gtest.h>

#include "base/memory.h"
#include "picture/dither.h"
#include "picture/gamma.h"
#include "picture/random.h"
#include "raster_fixtures.h"

TEST(Dither, CubeIndices) {
  BYTE src[24 * 8], dst[8];
  for (int i = 0; i < 8; ++i) { src[3 * i] = 0; src[3 * i + 1] = 0; src[3 * i + 2] = 255; }
  ASSERT_EQ(ditherRow(src, 0, 0, 24, dst, 0, 0, 8, 8, 1, 0, 0), 1);
  // Pixels are stored blue, green, red, so byte 2 is red: level 5 gives 36 x 5 = 180.
  for (BYTE d : dst) EXPECT_EQ(d, 180);
  std::fill_n(src, 24, 128);
  ditherRow(src, 0, 0, 24, dst, 0, 0, 8, 8, 1, 0, 0);
  // 128 / 51 is about 2.5, so the pattern position picks level 2 or 3: 43 x 2 = 86 or 43 x 3 =
  // 129, where 43 is 36 + 6 + 1.
  EXPECT_EQ(std::vector<int>(dst, dst + 8), (std::vector<int>{86, 129, 86, 129, 86, 129, 86, 129}));
  EXPECT_EQ(kDitherTable[0][0][250], 4);  // M = 0 < 7
  EXPECT_EQ(kDitherTable[0][1][250], 5);  // M = 32
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      EXPECT_EQ(kDitherTable[r][c][255], 5);
      EXPECT_EQ(kDitherTable[r][c][0], 0);
    }
  ColorValue pal[256];
  EXPECT_EQ(buildCubePalette(pal), 216);
}

TEST(Dither, SharedBufferGrowth) {
  ASSERT_TRUE(createDisplayDitherBuffer());
  std::vector<BYTE> src(100 * 3 * 50, 255);
  EXPECT_EQ(ditherRows(src.data(), 0, 0, 300, 100, 50, 0, 0), 50);
  EXPECT_EQ(displayDitherBuffer().cx, 101);
  EXPECT_EQ(displayDitherBuffer().cy, 51);
  EXPECT_EQ(displayDitherBuffer().pixels[0], 215);
  // Zoomed: width 3 by 2 gives six output pixels per row from columns 0, 0, 1, 1, 2, 2.
  BYTE row[12] = {0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0};
  EXPECT_EQ(ditherRowsZoomed(row, 0, 0, 12, 3, 1, 2.0), 2);
  const BYTE* p = displayDitherBuffer().pixels;
  EXPECT_EQ(std::vector<int>(p, p + 6), (std::vector<int>{0, 0, 180, 180, 215, 215}));
  // A buffer that cannot grow stays as it was and nothing is painted.
  rawFailureHook = [](size_t size) { return size > 1000000; };
  memoryHooks().showOutOfMemory = [] {};
  BYTE* before = displayDitherBuffer().pixels;
  // 2000 x 1000 pixels need 2,000,000 bytes, more than the hook lets through.
  std::vector<BYTE> wide(3 * 2000 * 1000);
  EXPECT_EQ(ditherRows(wide.data(), 0, 0, 6000, 2000, 1000, 0, 0), 0);
  EXPECT_EQ(displayDitherBuffer().pixels, before);
  // Both hooks outlive the test and would act on later ones if left set.
  rawFailureHook = nullptr;
  memoryHooks().showOutOfMemory = nullptr;
  releaseDisplayDitherBuffer();
}

TEST(Random, GeneratorSequence) {
  ProgramRandom r;
  r.seed(1);
  EXPECT_EQ(r.next(), 16838);  // (1103515245 + 12345) >> 16 & 0x7fff
  // The generator goes on from its full state, not from the 15 bits it returned.
  EXPECT_EQ(r.next(), 5758);
  EXPECT_EQ(r.next(), 10113);
}

TEST(Gamma, Tables) {
  BYTE t[256];
  ASSERT_EQ(buildGammaTable(t, 256, 1.0), 256);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i);
  buildGammaTable(t, 256, 2.0);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[255], 255);
  // 255 x sqrt(64 / 255) = 127.75, so entries are rounded to the nearest value and not cut.
  EXPECT_EQ(t[64], 128);
  EXPECT_EQ(t[128], 181);
  buildGammaTable(t, 256, 0.5);
  EXPECT_EQ(t[128], 64);
}

TEST(Gamma, ApplyWithMask) {
  BYTE t[256];
  for (int i = 0; i < 256; ++i) t[i] = 200;
  TestRaster r(3, 1, 24, 100), m(3, 1, 8, 0);
  m.bytes[1] = 128;
  m.bytes[2] = 255;
  ASSERT_EQ(applyLookupTable(t, 256, r.r, &m.r), 1);
  EXPECT_EQ(*r.px(0, 0), 100);
  // A mask value of 128 lets through 128 / 255 of the change: 100 + 100 x 128 / 255 = 150.
  EXPECT_EQ(*r.px(1, 0), 150);
  EXPECT_EQ(*r.px(2, 0), 200);
  EXPECT_EQ(applyLookupTable(t, 100, r.r, nullptr), 0);
  TestRaster wrong(2, 1, 8, 0), g(3, 1, 8, 100);
  ASSERT_EQ(applyLookupTable(t, 256, g.r, &wrong.r), 1);  // a mask of another size is ignored
  EXPECT_EQ(g.bytes[0], 200);
  TestRaster bw(8, 1, 1);
  EXPECT_EQ(applyGammaToRaster(2.0, bw.r), 0);
  ColorValue c = makeColor(1, 2, 3);
  applyLookupTableToColors(t, &c, 1);
  EXPECT_EQ(c, makeColor(200, 200, 200));
}

// Every pixel of a block at an offset, against the definition: 36 R + 6 G + B of the table
// levels at the pattern position of the source pixel plus the offset.
TEST(OrderedDither, EveryPixelIsTheCubeIndexOfItsPatternPosition) {
  // The spare byte makes a row 112 bytes long, so a routine that took 3 * w for it would drift
  // from row to row.
  const int32_t w = 37, h = 9, bpl = 3 * w + 1;
  std::vector<BYTE> src(static_cast<size_t>(bpl) * h);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<BYTE>(i * 97 + (i >> 3) * 13);
  std::vector<BYTE> dst(static_cast<size_t>(w) * h);
  const int32_t sx = 2, sy = 1, width = w - 5, height = h - 2, dx = 5, dy = 3;
  ASSERT_EQ(ditherRow(src.data(), sx, sy, bpl, dst.data(), 1, 1, w, width, height, dx, dy), height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const BYTE* p = &src[static_cast<size_t>(sy + y) * bpl + 3 * (sx + x)];
      // The first pixel has r = (1 + 0 + 3) & 7 = 4 and c = (2 + 0 + 5) & 7 = 7; the column after
      // it wraps to 0.
      const int r = (sy + y + dy) & 7, c = (sx + x + dx) & 7;
      const int want = 36 * kDitherTable[r][c][p[2]] + 6 * kDitherTable[r][c][p[1]] + kDitherTable[r][c][p[0]];
      EXPECT_EQ(dst[static_cast<size_t>(1 + y) * w + 1 + x], want) << x << "," << y;
    }
}
