/*
 * Exercises the raster helpers with small pictures built by hand and compares return values and
 * raw bytes. Conversions, inversion and pixel reads answer 1 when done and 0 when they refuse, and
 * a refusal must leave the output as it was. In 24-bit rows the bytes lie blue, green, red, while
 * makeColor takes red, green, blue, so expected byte triples look reversed. Rasters from
 * allocRaster are given back with releaseRaster; TestRaster owns its bytes itself.
 */
#include "picture/raster.h"

#include <gtest/gtest.h>

#include "base/memory.h"
#include "raster_fixtures.h"

// Rows are padded to a multiple of 4 bytes: one 24-bit pixel takes 3 bytes and gives 4, and 33
// one-bit pixels take 5 bytes and give 8.
TEST(Raster, BytesPerLineRule) {
  EXPECT_EQ(bytesPerLineFor(1, 24), 4);
  EXPECT_EQ(bytesPerLineFor(3, 8), 4);
  EXPECT_EQ(bytesPerLineFor(33, 1), 8);
  EXPECT_EQ(bytesPerLineFor(30000, 24), 90000);
  // Width times bits past 2^31 (an unchecked file header) is counted in 64 bits.
  EXPECT_EQ(bytesPerLineFor(100000000, 24), 300000000);
  // 0 is the refusal value: this row would need 6,000,000,000 bytes, which a 32-bit length cannot
  // hold.
  EXPECT_EQ(bytesPerLineFor(2000000000, 24), 0);
  EXPECT_EQ(bytesPerLineFor(-1, 8), 0);
  EXPECT_EQ(bytesPerLineFor(0x7fffffff, 24), 0);  // a row that does not fit 32 bits
}

TEST(Raster, AllocRefusesOversizeAndKeepsSizesIn64Bits) {
  Raster r;
  // 30001 is one past the widest accepted picture; the next two calls fail on a height of 0 and a
  // depth of 33 bits.
  EXPECT_FALSE(allocRaster(r, 30001, 10, 8, false));
  EXPECT_FALSE(allocRaster(r, 10, 0, 8, false));
  EXPECT_FALSE(allocRaster(r, 10, 10, 33, false));
  // No memory stands behind this descriptor; the size comes from its fields alone. 90000 * 30000
  // is above 2,147,483,647, so a signed 32-bit product would wrap.
  Raster big{nullptr, 30000, 30000, bytesPerLineFor(30000, 24), 24};
  EXPECT_EQ(rasterByteSize(big), size_t{2700000000u});
  ASSERT_TRUE(allocRaster(r, 10, 3, 1, true));
  EXPECT_EQ(r.bytesPerLine, 4);
  releaseRaster(r);
  EXPECT_EQ(r.data, nullptr);
}

// The largest picture is asked for whole (2.7 GB, past 31 bits); when the heap cannot give it,
// the user is told, and the descriptor stays empty. The heap's answer is simulated.
TEST(Raster, LargestTrueColourRasterIsAskedForAndAShortageIsShown) {
  // Static, so that the lambdas below can reach them without a capture; set to 0 by hand because
  // statics keep their values if the test is repeated in one process.
  static size_t asked;
  static int shown;
  asked = 0;
  shown = 0;
  // The hooks are shared by the whole process. The copy is put back right after the call under
  // test, so that later tests do not meet the simulated shortage.
  const MemoryHooks saved = memoryHooks();
  memoryHooks().showOutOfMemory = [] { ++shown; };
  // Returning true makes the request fail. Requests under 1 GiB pass through, so other allocations
  // made meanwhile still work and do not overwrite the recorded size.
  rawFailureHook = [](size_t n) {
    if (n < (size_t{1} << 30)) return false;
    asked = n;
    return true;
  };
  Raster r;
  const bool got = allocRaster(r, 30000, 30000, 24, true);
  rawFailureHook = nullptr;
  memoryHooks() = saved;
  EXPECT_FALSE(got);
  EXPECT_EQ(asked, size_t{90000} * 30000);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(r.data, nullptr);
  EXPECT_EQ(r.width, 0);
}

TEST(Raster, DefaultPalettes) {
  ColorValue pal[256];
  // The return value is the number of palette entries in use. In the two-colour palette entry 0 is
  // white and entry 1 black, so a set bit means black.
  EXPECT_EQ(setDefaultPalette(pal, PIC_KIND_BW), 2);
  EXPECT_EQ(pal[0], 0xFFFFFFu & 0xFFFFFF);
  EXPECT_EQ(pal[1], 0u);
  EXPECT_EQ(setDefaultPalette(pal, PIC_KIND_COLOR8), 216);
  // The 216 colours form a 6 x 6 x 6 cube with red changing slowest: full red with no green or
  // blue is 5 * 36 = 180.
  EXPECT_EQ(pal[180], makeColor(255, 0, 0));
  EXPECT_EQ(pal[215], makeColor(255, 255, 255));
  // The array starts uninitialised, so this 0 shows that entries past the colours in use are
  // written too.
  EXPECT_EQ(pal[216], 0u);
  EXPECT_EQ(setDefaultPalette(pal, PIC_KIND_GRAY8), 256);
  EXPECT_EQ(pal[77], makeColor(77, 77, 77));
  EXPECT_EQ(setDefaultPalette(pal, PIC_KIND_COLOR24), 0);
}

TEST(Raster, NearestPaletteIndex) {
  ColorValue pal[256];
  setDefaultPalette(pal, PIC_KIND_GRAY8);
  for (int v : {0, 1, 127, 200, 255}) EXPECT_EQ(nearestPaletteIndex(makeColor(v, v, v), pal, 256), v);
  setDefaultPalette(pal, PIC_KIND_COLOR8);
  EXPECT_EQ(nearestPaletteIndex(makeColor(255, 0, 0), pal, 216), 180);
  // With equal distances the lower index stays, because a later entry has to be strictly nearer to
  // replace it.
  const ColorValue same[2] = {makeColor(9, 9, 9), makeColor(9, 9, 9)};
  EXPECT_EQ(nearestPaletteIndex(makeColor(0, 0, 0), same, 2), 0);
  EXPECT_EQ(nearestPaletteIndex(0, pal, 0), -1);
  EXPECT_EQ(nearestPaletteIndex(0, nullptr, 5), -1);
  // Kept best is truncated: 5.7 kept as 5, so a later 5.5 loses and 4.9 wins.
  const ColorValue c = makeColor(100, 100, 100);
  // The distances are sqrt(25) and sqrt(9 + 16), both exactly 5, so the first entry is kept.
  const ColorValue t1[2] = {makeColor(100, 100, 105) /*5.0*/, makeColor(100, 103, 104) /*5.0*/};
  EXPECT_EQ(nearestPaletteIndex(c, t1, 2), 0);
  const ColorValue t2[2] = {makeColor(100, 102, 105) /*5.39 -> 5*/, makeColor(100, 100, 104.0) /*4*/};
  EXPECT_EQ(nearestPaletteIndex(c, t2, 2), 1);
  // The second entry is truly nearer, but sqrt(4 + 25) = 5.39 was kept as 5 and 5.0 is not below
  // 5, so index 0 stays.
  const ColorValue t3[2] = {makeColor(100, 102, 105) /*5.39 -> 5*/, makeColor(100, 103, 104) /*5.0*/};
  EXPECT_EQ(nearestPaletteIndex(c, t3, 2), 0);
}

TEST(Raster, ConversionsRefuseMissingMismatchedOrEmpty) {
  // The destinations are filled with 7 so that any byte written by a refused call shows up in the
  // loops at the end.
  TestRaster s24(4, 2, 24), d8(4, 2, 8, 7), d8tall(4, 3, 8), s8(4, 2, 8), d24(4, 2, 24, 7);
  TestRaster s1(4, 2, 1), d1(4, 2, 1, 7);
  // Same size and depth as d8, so the missing data is the only reason left to refuse it.
  Raster empty = d8.r;
  empty.data = nullptr;
  EXPECT_EQ(convertRgbToGray(&s24.r, &d8tall.r), 0);
  EXPECT_EQ(convertRgbToGray(nullptr, &d8.r), 0);
  EXPECT_EQ(convertRgbToGray(&s24.r, &empty), 0);
  EXPECT_EQ(convertBwTo8(&s1.r, &d24.r, nullptr), 0);
  EXPECT_EQ(convertBwTo24(&s1.r, nullptr, nullptr), 0);
  EXPECT_EQ(convert8ToBw(&s8.r, &d8.r, nullptr, 0, 128), 0);
  EXPECT_EQ(convert24ToBw(&s8.r, &d1.r, 128), 0);
  // The last two refuse a missing raster and null data too.
  EXPECT_EQ(convert8To24(nullptr, &d24.r, nullptr, 0), 0);
  EXPECT_EQ(convert8To24(&s8.r, &empty, nullptr, 0), 0);
  EXPECT_EQ(convert8ToGray(&s8.r, nullptr, nullptr, 0), 0);
  Raster s8empty = s8.r;
  s8empty.data = nullptr;
  EXPECT_EQ(convert8ToGray(&s8empty, &d8.r, nullptr, 0), 0);
  for (BYTE b : d8.bytes) EXPECT_EQ(b, 7);
  for (BYTE b : d24.bytes) EXPECT_EQ(b, 7);
  for (BYTE b : d1.bytes) EXPECT_EQ(b, 7);
}

TEST(Raster, ThresholdConversions) {
  // Grey 127 and 128 in a 24-bit raster: luminance 127 gives black, 128 white.
  TestRaster s(10, 1, 24), d(10, 1, 1, 0xAA);
  for (int x = 0; x < 10; ++x) std::fill_n(s.px(x, 0), 3, static_cast<BYTE>(x < 5 ? 127 : 128));
  ASSERT_EQ(convert24ToBw(&s.r, &d.r, 128), 1);
  // The leftmost pixel is the highest bit and a set bit is black: five black pixels give 11111000.
  EXPECT_EQ(d.bytes[0], 0xF8);  // pixels 0..4 black
  EXPECT_EQ(d.bytes[1], 0x00);  // width 10: only two top bits used, the rest 0
  EXPECT_EQ(d.bytes[2], 0xAA);  // padding untouched
  // A pixel is black when its luminance is below the threshold, and nothing is below 0.
  ASSERT_EQ(convert24ToBw(&s.r, &d.r, 0), 1);
  EXPECT_EQ(d.bytes[0], 0x00);  // T = 0: all white
  TestRaster g(10, 1, 8), e(10, 1, 1);
  for (int x = 0; x < 10; ++x) g.bytes[x] = static_cast<BYTE>(x < 5 ? 127 : 128);
  // Had 200 been used, 127 and 128 would both be black and the byte would be 0xFF.
  ASSERT_EQ(convert8ToBw(&g.r, &e.r, nullptr, 0, 200), 1);  // grey: fixed 128, not T
  EXPECT_EQ(e.bytes[0], 0xF8);
  // With a palette: by the entry's luminance; an index past the count counts as grey.
  ColorValue pal[2] = {makeColor(255, 0, 0) /*L 54*/, makeColor(255, 255, 255)};
  g.bytes[0] = 0;
  g.bytes[1] = 1;
  g.bytes[2] = 200;
  g.bytes[3] = 100;
  ASSERT_EQ(convert8ToBw(&g.r, &e.r, pal, 2, 128), 1);
  // Only the four pixels set above are compared; the mask drops pixel 4, which still holds 127
  // from the earlier loop.
  EXPECT_EQ(e.bytes[0] & 0xF0, 0x90);  // 0 black, 1 white, 200 white, 100 black
}

TEST(Raster, PaletteConversions) {
  TestRaster s(3, 2, 8), d24(3, 2, 24), d8(3, 2, 8);
  const ColorValue pal[2] = {makeColor(255, 0, 0), makeColor(1, 2, 3)};
  s.bytes[0] = 0;
  s.bytes[1] = 1;
  // Index 9 lies past the two palette entries, so it is taken as the grey value 9 in both
  // conversions.
  s.bytes[2] = 9;
  ASSERT_EQ(convert8To24(&s.r, &d24.r, pal, 2), 1);
  EXPECT_EQ(std::vector<BYTE>(d24.bytes.begin(), d24.bytes.begin() + 9),
            (std::vector<BYTE>{0, 0, 255, 3, 2, 1, 9, 9, 9}));
  ASSERT_EQ(convert8ToGray(&s.r, &d8.r, pal, 2), 1);
  EXPECT_EQ(d8.bytes[0], 54);
  EXPECT_EQ(d8.bytes[2], 9);
  TestRaster b(9, 1, 1), b8(9, 1, 8), b24(9, 1, 24);
  // Pixels 0 and 8 are set; the ninth pixel makes the conversion step into a second source byte.
  b.bytes[0] = 0x80;
  b.bytes[1] = 0x80;
  // Without a palette a set bit becomes 0 and a clear bit 255.
  ASSERT_EQ(convertBwTo8(&b.r, &b8.r, nullptr), 1);
  EXPECT_EQ(b8.bytes[0], 0);
  EXPECT_EQ(b8.bytes[1], 255);
  EXPECT_EQ(b8.bytes[8], 0);
  ASSERT_EQ(convertBwTo24(&b.r, &b24.r, pal), 1);
  EXPECT_EQ(b24.bytes[0], 3);   // set bit: entry 1
  EXPECT_EQ(b24.bytes[5], 255);  // clear bit: entry 0 red
  TestRaster c(1, 1, 24), c8(1, 1, 8), c24(1, 1, 24);
  c.bytes[0] = 0; c.bytes[1] = 0; c.bytes[2] = 255;
  ASSERT_EQ(convertRgbToGray(&c.r, &c8.r), 1);
  EXPECT_EQ(c8.bytes[0], 54);
  ASSERT_EQ(convertRgbToGray(&c.r, &c24.r), 1);
  EXPECT_EQ(c24.bytes[2], 54);
}

TEST(Raster, InvertRect) {
  TestRaster m(2, 2, 8, 10);
  // The rectangle is clipped in place to the raster, with right and top exclusive, so the caller
  // can read back the area that was changed.
  RECTL r{-5, -5, 3, 2};
  ASSERT_EQ(invertRect8(m.r, &r), 1);
  EXPECT_EQ(r.xLeft, 0); EXPECT_EQ(r.yBottom, 0); EXPECT_EQ(r.xRight, 2); EXPECT_EQ(r.yTop, 2);
  EXPECT_EQ(*m.px(1, 1), 245);
  // Left is beyond right, so nothing is inverted, yet the call succeeds. A second inversion would
  // have turned 245 back into 10.
  RECTL none{5, 0, 1, 1};
  ASSERT_EQ(invertRect8(m.r, &none), 1);
  EXPECT_EQ(*m.px(0, 0), 245);
  TestRaster t(2, 2, 24);
  EXPECT_EQ(invertRect8(t.r, nullptr), 0);
}

TEST(ReadRasterPixel, ColoursGreyAndPaletteBytesInPlace) {
  TestRaster c(4, 3, 24), g(4, 3, 8);
  BYTE* p = c.px(3, 2);
  p[0] = 10;  // blue
  p[1] = 20;
  p[2] = 30;
  *g.px(1, 0) = 77;
  ColorValue v = 0xDEADu;
  ASSERT_EQ(readPixel(&v, POINTL{3, 2}, &c.r), 1);
  EXPECT_EQ(v, makeColor(30, 20, 10));
  ASSERT_EQ(readPixel(&v, POINTL{1, 0}, &g.r), 1);
  EXPECT_EQ(v, makeColor(77, 77, 77));
  // Through a palette each byte is looked up and the entry's byte of the same place taken.
  ColorValue palette[256] = {};
  palette[77] = makeColor(1, 2, 3);
  palette[10] = makeColor(100, 101, 102);  // blue byte 102 comes from here
  palette[20] = makeColor(110, 111, 112);  // green byte 111
  palette[30] = makeColor(120, 121, 122);  // red byte 120
  // A grey pixel supplies 77 for all three channels, so the result is entry 77 whole.
  ASSERT_EQ(readRasterPixel(&v, POINTL{1, 0}, &g.r, palette), 1);
  EXPECT_EQ(v, makeColor(1, 2, 3));
  ASSERT_EQ(readRasterPixel(&v, POINTL{3, 2}, &c.r, palette), 1);
  EXPECT_EQ(v, makeColor(120, 111, 102));
}

TEST(ReadRasterPixel, OutsideOrUnreadableLeavesTheColour) {
  TestRaster c(4, 3, 24), bw(8, 2, 1);
  // Each point is just past one edge: the valid range is 0..3 across and 0..2 up.
  const POINTL outside[] = {{4, 0}, {0, 3}, {-1, 0}, {0, -1}};
  for (const POINTL& at : outside) {
    ColorValue v = 0x123456u;
    EXPECT_EQ(readPixel(&v, at, &c.r), 0);
    EXPECT_EQ(v, 0x123456u);
  }
  ColorValue v = 0x123456u;
  EXPECT_EQ(readPixel(&v, POINTL{0, 0}, &bw.r), 0);
  EXPECT_EQ(readPixel(&v, POINTL{0, 0}, nullptr), 0);
  Raster empty;
  EXPECT_EQ(readPixel(&v, POINTL{0, 0}, &empty), 0);
  EXPECT_EQ(v, 0x123456u);
}
