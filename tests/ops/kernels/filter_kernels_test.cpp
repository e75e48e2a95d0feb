/*
 * Checks the neighbourhood filters on small rasters. One test runs the convolution kernel against
 * a slow per-value reference on random pictures and tables, once per processor path; the others
 * check fixed results: uniform areas, untouched borders, masks, the seeded effects and the 8-bit
 * convolution that treats the surround as white. A table is one array of n * n weights followed by
 * divisor, offset and clamp flag. The generators start from fixed seeds, so a failure repeats.
 */
#include "ops/kernels/filter_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "kernel_paths.h"
#include "picture/random.h"
#include "picture/raster_fixtures.h"

namespace {

// The convolution rule written out per value, reading an unchanged copy.
void referenceConvolve(TestRaster& t, const int32_t* table, int n) {
  const TestRaster src(t);
  const int h = n / 2, bpp = t.r.bitsPerPixel / 8;
  // The made-up tables can hold 0 at index n * n, so the divisor comes through kernelDivisor and
  // is not read from the table directly.
  const int32_t div = kernelDivisor(table, n), off = table[n * n + 1], clamp = table[n * n + 2];
  if (t.r.width < n || t.r.height < n) return;
  for (int y = h; y < t.r.height - h; ++y)
    for (int x = h; x < t.r.width - h; ++x)
      for (int ch = 0; ch < bpp; ++ch) {
        int32_t sum = 0;
        for (int r = 0; r < n; ++r)
          for (int c = 0; c < n; ++c)
            sum += table[n * r + c] * rowAt(src.r, y + r - h)[(x + c - h) * bpp + ch];
        int32_t v = sum / div + off;
        // A clamp flag of 1 saturates; otherwise the low eight bits are kept, so 300 becomes 44
        // and -1 becomes 255.
        v = clamp == 1 ? std::min(255, std::max(0, v)) : (v & 255);
        rowAt(t.r, y)[x * bpp + ch] = (BYTE)v;
      }
}

// The test draws an index with next(11), so the number of entries and that argument must change
// together.
const int32_t* const kTables5[] = {kKernelSharpen2, kKernelSmooth2, kKernelBlackLight1, kKernelBlackLight2,
                                   kKernelFractal1, kKernelFractal2, kKernelHipHop1, kKernelHipHop2,
                                   kKernelUv, kKernelTextSoft, kKernelTextLight};

// With n + 2 pixels a side the pixel read is the centre, (3, 3) of 7 x 7 for n = 5, and its window
// lies wholly inside.
int uniformResult(const int32_t* table, int n, BYTE p) {
  TestRaster t(n + 2, n + 2, 8, p);
  EXPECT_EQ(convolveRaster(t.r, table, n, nullptr, 0), 1);
  return *t.px(n / 2 + 1, n / 2 + 1);
}

}  // namespace

class FiltersPaths : public KernelPaths {};
VIREL_KERNEL_PATHS(FiltersPaths);

TEST_P(FiltersPaths, FastPathMatchesReference) {
  uint32_t seed = 3;
  auto next = [&](int m) { seed = seed * 1103515245u + 12345u; return (int)((seed >> 16) % (uint32_t)m); };
  for (int round = 0; round < 150; ++round) {
    const int bits = next(2) ? 24 : 8;
    TestRaster a(1 + next(19), 1 + next(13), bits);
    a.randomize(round);
    TestRaster b(a);
    const bool three = round % 4 == 0;
    const int32_t* table = three ? (next(2) ? kKernelSharpen1 : kKernelSmooth1) : kTables5[next(11)];
    const int n = three ? 3 : 5;
    // Every third round a made-up table: any divisor, offset and clamp, small or large weights.
    int32_t made[28];
    if (round % 3 == 1) {
      const int span = next(2) ? 5 : 60;
      for (int k = 0; k < n * n; ++k) made[k] = next(2 * span + 1) - span;
      made[n * n] = next(601) - 300;
      made[n * n + 1] = next(601) - 300;
      made[n * n + 2] = next(2);
      table = made;
    }
    ASSERT_EQ(convolveRaster(a.r, table, n, nullptr, 0), 1);
    referenceConvolve(b, table, n);
    ASSERT_TRUE(a.samePixels(b)) << round;
  }
}

TEST(Filters, UniformAreas) {
  for (BYTE p : {0, 90, 200}) {
    EXPECT_EQ(uniformResult(kKernelSharpen1, 3, p), p);
    EXPECT_EQ(uniformResult(kKernelSmooth1, 3, p), p);
    EXPECT_EQ(uniformResult(kKernelSharpen2, 5, p), p);
    EXPECT_EQ(uniformResult(kKernelSmooth2, 5, p), p);
    EXPECT_EQ(uniformResult(kKernelHipHop1, 5, p), p);
    EXPECT_EQ(uniformResult(kKernelBlackLight1, 5, p), std::min(255, p + 32));
    EXPECT_EQ(uniformResult(kKernelBlackLight2, 5, p), 0);
    EXPECT_EQ(uniformResult(kKernelUv, 5, p), std::min(255, 3 * p));
  }
  EXPECT_EQ(uniformResult(kKernelFractal1, 5, 255), 154);
  EXPECT_EQ(uniformResult(kKernelFractal2, 5, 255), 246);
}

TEST(Filters, BordersSmallPicturesAndMask) {
  // A 5 x 5 raster holds one full window, at (2, 2). The random value there may already equal the
  // result, so one change is the upper limit.
  TestRaster t(5, 5, 8);
  t.randomize(1);
  TestRaster before(t);
  convolveRaster(t.r, kKernelSmooth2, 5, nullptr, 0);
  int changed = 0;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) changed += *t.px(x, y) != *before.px(x, y);
  EXPECT_LE(changed, 1);
  TestRaster narrow(4, 100, 24);
  narrow.randomize(2);
  TestRaster n0(narrow);
  EXPECT_EQ(convolveRaster(narrow.r, kKernelSmooth2, 5, nullptr, 0), 1);
  EXPECT_TRUE(narrow.samePixels(n0));
  // Mask 0 keeps the value exactly, 255 takes the result.
  TestRaster g(7, 7, 24, 100), m(7, 7, 8, 255);
  *m.px(3, 3) = 0;
  g.bytes[3 * 7 + 3 * 3 + 3 * 32] = 0;  // a dark pixel near the centre changes its neighbours
  TestRaster g0(g);
  convolveRaster(g.r, kKernelBlackLight1, 5, &m.r, 0);
  EXPECT_EQ(0, std::memcmp(g.px(3, 3), g0.px(3, 3), 3));
  TestRaster g2(g0);
  convolveRaster(g2.r, kKernelBlackLight1, 5, nullptr, 0);
  EXPECT_EQ(0, std::memcmp(g.px(2, 3), g2.px(2, 3), 3));
}

TEST(Filters, Effects) {
  TestRaster t(9, 9, 24, 77);
  ASSERT_EQ(applyEffectRaster(t.r, EFFECT_RELIEF, nullptr, 0, 1), 1);
  EXPECT_EQ(*t.px(4, 4), 128);
  EXPECT_EQ(*t.px(1, 1), 77);
  // Noise: one draw per pixel from the seeded generator, the same for every channel.
  TestRaster u(6, 5, 24, 100);
  applyEffectRaster(u.r, EFFECT_NOISE, nullptr, 0, 42);
  ProgramRandom r;
  r.seed(42);
  // On 6 x 5 with a border of two, (2, 2) and (3, 2) are the inner pixels, drawn from left to
  // right. The offsets run from -32 to 31, so 100 stays within a byte.
  for (int x = 2; x < 4; ++x) {
    const int d = (r.next() & 63) - 32;
    EXPECT_EQ(*u.px(x, 2), 100 + d);
    EXPECT_EQ(u.px(x, 2)[2], 100 + d);
  }
  // Stripes: the same offset all the way up a column.
  TestRaster v(8, 9, 8, 100);
  applyEffectRaster(v.r, EFFECT_STRIPES, nullptr, 0, 7);
  r.seed(7);
  const int first = r.next() & 127;
  for (int y = 2; y < 7; ++y) EXPECT_EQ(*v.px(2, y), 100 + first - 64);
  EXPECT_EQ(applyEffectRaster(v.r, 3, nullptr, 0, 1), 0);
}

TEST(Filters, RasterConvolutionWithWhiteSurround) {
  for (int w : {5, 6, 8}) {
    TestRaster t(w, 6, 8, 0);
    ASSERT_EQ(convolve5x5Raster(t.r, kKernelSmooth2), 1);
    // At a corner 16 of the 25 window positions fall outside and count as white, which lifts a
    // black picture to 172.
    EXPECT_EQ(*t.px(0, 0), 172);
    EXPECT_EQ(*t.px(w - 1, 5), 172);
    EXPECT_EQ(*t.px(2, 2), 0);  // the whole window inside the raster
    for (int x = w; x < t.r.bytesPerLine; ++x) EXPECT_EQ(rowAt(t.r, 0)[x], 0);
  }
  // A single row is still processed here, while convolveRaster leaves pictures below the window
  // size unchanged.
  TestRaster row(7, 1, 8, 255);
  ASSERT_EQ(convolve5x5Raster(row.r, kKernelTextSoft), 1);
  EXPECT_EQ(*row.px(3, 0), 255);
  TestRaster c24(5, 5, 24);
  EXPECT_EQ(convolve5x5Raster(c24.r, kKernelSmooth2), 0);
  EXPECT_EQ(convolve5x5Raster(row.r, nullptr), 0);
}
